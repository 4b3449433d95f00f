#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "foundation/encounter/encounter_action.h"

namespace engine {
class ContentNode;
class Engine;
}

namespace corvane {

// Exit statuses of a replay.
inline constexpr int kReplayFinished = 0;
inline constexpr int kReplayUnfinished = 1;
inline constexpr int kReplayBadInput = 2;

// The bounds of a scenario's numbers. The player's row holds 3 hearts; the enemy's row of 16 at
// its spacing spans the screen's width, so a duel can show no more. Bullets and booster uses are
// what their counters hold.
inline constexpr int kReplayMaxPlayerHearts = 3;
inline constexpr int kReplayMaxEnemyHearts = 16;
inline constexpr int kReplayMaxBullets = 6;
inline constexpr int kReplayMaxBoosterUses = 6;

// Plays one scripted duel headless and fast-forwarded through the real duel scene and turn
// routine. Writes one JSON line per turn and a final outcome line to `out`; bad input, and any
// failure of the system (files, memory), gets one line on `err` and kReplayBadInput.
// `assets_folder` holds enemies.json. The format is described in
// tools/duel_replay/README.md.
int RunDuelReplay(const std::string& scenario_text, const std::string& assets_folder,
                  std::ostream& out, std::ostream& err);

class EncounterActionButton;

// Building blocks shared by the replays.
// A list of action names; a bad one fails naming its field.
std::vector<EncounterAction> ReadReplayActions(const engine::ContentNode& node);
// The button that plays the action: its own for Shoot, Load and Shield, else the booster's.
EncounterActionButton* ReplayButtonFor(engine::Engine& engine, EncounterAction action);

// A fresh data folder under the system's temporary folder, removed with what it holds.
class ReplayDataFolder {
 public:
  ReplayDataFolder();
  ~ReplayDataFolder();
  ReplayDataFolder(const ReplayDataFolder&) = delete;
  ReplayDataFolder& operator=(const ReplayDataFolder&) = delete;
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace corvane
