#pragma once

// One incoming frame of the online protocol, checked before anything reads it.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/content.h"

namespace corvane {

inline constexpr std::size_t kMaxFrameBytes = 64 * 1024;
// The protocol's frames nest three levels; a little room, and no parser recursion to exploit.
inline constexpr int kMaxFrameNesting = 16;

struct ParsedFrame {
  std::string command;
  // The whole object; readers name their members as JSON pointers under `source`.
  engine::ContentNode node;
};

// Throws engine::ContentError naming `source` when the text is over kMaxFrameBytes, nests deeper
// than kMaxFrameNesting, is not JSON, is not an object or has no text member "command".
ParsedFrame ParseFrame(std::string text, const std::string& source);

}  // namespace corvane
