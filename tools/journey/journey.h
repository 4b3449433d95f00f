#pragma once

// A new player's whole way through the game, played with the mouse alone through the real scenes,
// for the journey test and the developer tool. Nothing here writes the game's state: every change
// comes from a press the player makes.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/headless.h"

namespace corvane::journey {

// What the stores hold, read from the data folder through the game's own records once the
// background writes are on disk.
struct StoredState {
  int gold = 0;
  std::map<std::string, int> boosters;                // booster name -> count
  std::vector<std::string> complete_wanteds;          // wanted names, sorted
  std::vector<std::string> owned_skins;               // skins unlocked, sorted
  std::map<std::string, std::string> equipped_skins;  // action name -> skin name
  int streak = 0;       // the PvP streak's wins since its last rank-up or loss
  int streak_rank = 0;  // the rank-ups the streak ever made
  bool daily_gift_claimed_today = false;
  int stored_loot_sacks = 0;  // sacks of a run waiting for the loot scene

  nlohmann::json ToJson() const;
  // Nullopt for a document that is not an object of these members and types.
  static std::optional<StoredState> FromJson(const nlohmann::json& json);
  bool operator==(const StoredState&) const = default;
};

// Flushes the engine's background writes, then reads every store. The engine's data folder must
// have been recorded (the first scene's managers have woken). Throws what a damaged store throws.
StoredState ReadStoredState(engine::Engine& engine);

struct StepRecord {
  std::string step;
  StoredState after;
};

// The player's hands on the back end's input. Each call lands on the engine's next frame; the
// player lets a frame run between a press and its release.
enum class MouseEdge { Down, Up };
struct Clicker {
  // One edge of the left mouse button at a point of the game's screen.
  std::function<void(MouseEdge edge, engine::Vec2 screen_position)> mouse;
  // The text typed into the focused entry, then Return.
  std::function<void(const std::string& text)> type;
};
// The headless back end's.
Clicker ScriptedClicker(engine::Engine& engine, engine::ScriptedInput& script);

struct JourneyOptions {
  // Called after each step, once its writes are on disk.
  std::function<void(const StepRecord&)> on_step;
};

// Plays the journey on an engine whose data folder is empty and on which no scene was registered
// yet: it registers the game's scenes and loads the first.
class JourneyPlayer {
 public:
  JourneyPlayer(engine::Engine& engine, Clicker clicker, JourneyOptions options);

  // Plays every step in order; "" when all passed, else what failed, with the scene and the last
  // press.
  std::string Play();

  // The presses made so far, by object name.
  const std::vector<std::string>& clicks() const { return clicks_; }

 private:
  struct Step {
    const char* name;
    void (JourneyPlayer::*play)();
  };
  static const std::vector<Step>& Steps();
  friend std::vector<std::string> StepNames();

  void Intro();
  void Tutorial();
  void LootScene();
  void PosterPopup();
  void Run();
  void DailyClaim();
  void ShopPurchase();
  void SkinEquipped();

  // Stops the journey with the failure's text when the condition does not hold.
  void Require(bool condition, const std::string& what) const;
  bool InputFree() const;
  bool Shown(const std::string& name) const;
  bool DialogShown(const std::string& name) const;
  bool WaitFor(const std::function<bool()>& condition, int max_frames);
  bool WaitForScene(const std::string& scene);
  bool WaitForDialog();
  // A press of the mouse on the object's place once input is free; false when there is no such
  // object.
  bool Click(const std::string& name);
  void ClickWhenShown(const std::string& name, int max_frames = 600);
  const char* DuelPress() const;
  const char* NextPress();
  // Plays on with the mouse (duels, dialogs, merchant stops, the loot scene) until the map is back
  // and its start-up sequence is over.
  void PlayOnToTheMap();
  void PlayOn(const std::function<bool()>& arrived, const std::string& where);
  void OpenThePurchase();

  engine::Engine& engine_;
  Clicker clicker_;
  JourneyOptions options_;
  std::vector<std::string> clicks_;
  std::vector<std::string> scenes_loaded_;
  int last_turn_ = -1;
  int refused_ = 0;
  int gold_before_shop_ = 0;
};

// The steps' names in the order Play plays them.
std::vector<std::string> StepNames();

}  // namespace corvane::journey
