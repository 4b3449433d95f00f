#pragma once

#include <iosfwd>
#include <string>

namespace corvane {

// Exit statuses of a replay.
inline constexpr int kReplayFinished = 0;
inline constexpr int kReplayUnfinished = 1;
inline constexpr int kReplayBadInput = 2;

// Plays one scripted duel headless and fast-forwarded through the real duel scene and turn
// routine. Writes one JSON line per turn and a final outcome line to `out`; bad input gets one
// line on `err`. `assets_folder` holds enemies.json. The format is described in
// tools/duel_replay/README.md.
int RunDuelReplay(const std::string& scenario_text, const std::string& assets_folder,
                  std::ostream& out, std::ostream& err);

}  // namespace corvane
