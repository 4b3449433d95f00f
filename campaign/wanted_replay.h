#pragma once

#include <iosfwd>
#include <string>

namespace corvane {

// Plays a whole wanted run headless and fast-forwarded through the real run controller and its
// scenes: one JSON line per encounter start and end and a final line with the run's outcome. The
// scenario names the wanted in place of one enemy; the format is in tools/duel_replay/README.md.
// Exit statuses as for a single duel (kReplayFinished, kReplayUnfinished, kReplayBadInput).
int RunWantedReplay(const std::string& scenario_text, const std::string& assets_folder,
                    std::ostream& out, std::ostream& err);

// The replay of any scenario: a whole run when it names a wanted, else one duel (RunDuelReplay).
int RunScenarioReplay(const std::string& scenario_text, const std::string& assets_folder,
                      std::ostream& out, std::ostream& err);

}  // namespace corvane
