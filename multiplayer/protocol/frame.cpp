/*
 * Turns raw frame text into a command name and a checked JSON object, with the size and nesting
 * limits applied before the parser runs.
 */
#include "multiplayer/protocol/frame.h"

#include "multiplayer/protocol/multiplayer_commands.h"
#include "services/json_utils.h"

namespace corvane {

ParsedFrame ParseFrame(std::string text, const std::string& source) {
  if (text.size() > kMaxFrameBytes) {
    throw engine::ContentError(source, "", "is " + std::to_string(text.size()) +
                                               " bytes, over the cap of " +
                                               std::to_string(kMaxFrameBytes));
  }
  if (!JsonUtils::NestingWithin(text, kMaxFrameNesting)) {
    throw engine::ContentError(source, "",
                               "nests deeper than " + std::to_string(kMaxFrameNesting) + " levels");
  }
  engine::ContentNode node = engine::ParseContent(std::move(text), source);
  if (!node.is_object()) node.Fail("must be a JSON object, not " + node.Quoted());
  // The command is copied out while `node` is still whole; the return below moves the node away,
  // so this read must come first.
  std::string command = node.Get<std::string>(command::kCommandMember);
  return {std::move(command), std::move(node)};
}

}  // namespace corvane
