// The records a peer sends of itself (a player's configuration, a match's start, the match record
// "ecsettings" handed to the duel), read as the client reads them. A ContentError is the reader
// doing its job; a record it takes must write back to the same record, and its name must come out
// of the filter and the cut as printable text no longer than a name.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "engine/content.h"
#include "engine/log.h"
#include "multiplayer/multiplayer_content.h"
#include "multiplayer/names/player_name.h"
#include "multiplayer/protocol/multiplayer_records.h"

namespace {

const corvane::MultiplayerNameChecker& Checker() {
  static const std::shared_ptr<const corvane::MultiplayerNameChecker> checker =
      corvane::LoadWords(std::string(CORVANE_ASSETS_DIR) + "/" +
                         corvane::MultiplayerContent::kWordsFile);
  return *checker;
}

void CheckName(const std::string& name) {
  const std::string shown = corvane::PeerDisplayName(name, Checker());
  if (!corvane::IsPrintableUtf8(shown) || corvane::CutName(shown) != shown) std::abort();
}

void CheckPlayer(const corvane::MultiplayerPlayerConfig& player) {
  const engine::ContentNode written =
      engine::ParseContent(corvane::PlayerConfigJson(player).dump(), "written");
  if (!(corvane::ReadPlayerConfig(written) == player)) std::abort();
  CheckName(player.name);
}

template <class Read>
void Try(const engine::ContentNode& node, Read read) {
  try {
    read(node);
  } catch (const engine::ContentError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetConsoleEnabled(false);
  Checker();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::optional<engine::ContentNode> node;
  try {
    node = engine::ParseContent(std::string(reinterpret_cast<const char*>(data), size), "peer");
  } catch (const engine::ContentError&) {
    return 0;
  }
  Try(*node, [](const engine::ContentNode& each) { CheckPlayer(corvane::ReadPlayerConfig(each)); });
  Try(*node, [](const engine::ContentNode& each) {
    for (const auto& user : corvane::ReadGameStartData(each).users) CheckPlayer(user);
  });
  Try(*node, [](const engine::ContentNode& each) {
    const corvane::MultiplayerEncounterData record = corvane::ReadEncounterData(each);
    nlohmann::json stored = record;
    if (!(stored.get<corvane::MultiplayerEncounterData>() == record)) std::abort();
  });
  return 0;
}
