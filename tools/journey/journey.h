#pragma once

// A new player's whole way through the game, played with the mouse alone through the real scenes,
// for the journey test and the developer tool. Nothing here writes the game's state: every change
// comes from a press the player makes.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "campaign/campaign_types.h"
#include "engine/engine.h"
#include "engine/headless.h"
#include "foundation/encounter/encounter_action.h"

namespace corvane::game_server {
class Server;
}

namespace corvane::journey {

class Rival;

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
  // The online duel: a game server on 127.0.0.1 in this process, from the first step to the
  // last, and a second client in it; off leaves the game without one and the step out.
  bool online_duel = true;
  // The wall time the online duel may take at most.
  double online_seconds = 120;
  // The game's dice, seeded when the journey starts. Its steps ride on what they roll (the sacks'
  // boosters, the enemies' choices, a lost duel after the revive), so a change to the game that
  // draws them in another order may need another seed; the tool's --seed tries one.
  std::uint64_t seed = 2;
};

// Plays the journey on an engine whose data folder is empty and on which no scene was registered
// yet: it registers the game's scenes and loads the first.
class JourneyPlayer {
 public:
  JourneyPlayer(engine::Engine& engine, Clicker clicker, JourneyOptions options);

  // Plays every step in order; "" when all passed, else what failed, with the scene and the last
  // press.
  std::string Play();

  JourneyPlayer(const JourneyPlayer&) = delete;
  JourneyPlayer& operator=(const JourneyPlayer&) = delete;
  // Stops the rival and the game server if a step failed before the end.
  ~JourneyPlayer();

  // The presses made so far, by object name.
  const std::vector<std::string>& clicks() const { return clicks_; }
  // What the journey chose on its way, for its checks: the booster taken into the merchant's run,
  // the merchant's offer bought ("" for none), whether the bot duel was won.
  BoosterType chosen_booster() const { return chosen_booster_; }
  const std::string& merchant_purchase() const { return merchant_purchase_; }
  bool bot_duel_won() const { return bot_match_won_; }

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
  void Map();
  void FirstWanted();
  void SecondWanted();
  void PosterPopup();
  void MerchantStop();
  void Loss();
  void Revive();
  void RunWon();
  void SacksOpened();
  void FourthWanted();
  void FifthWanted();
  void ShopPurchase();
  void DailyClaim();
  void SkinEquipped();
  void BotDuel();
  void OnlineDuel();
  void Quit();

  // Stops the journey with the failure's text when the condition does not hold.
  void Require(bool condition, const std::string& what) const;
  bool InputFree() const;
  bool Shown(const std::string& name) const;
  bool DialogShown(const std::string& name) const;
  // Frames, each slowed to the wall clock's pace of the online duel while it is on.
  void Frames(int count);
  void Pace() const;
  bool WaitFor(const std::function<bool()>& condition, int max_frames);
  // For what another thread brings, which a busy machine may hold back for any number of frames:
  // bounded by the wall clock alone. Meanwhile the game's clock goes no faster than the wall's
  // (but for the online duel's frames, which keep the rival's pace), so the game's own bounds on
  // those threads count the seconds a player would wait.
  bool WaitOnTheWallClock(const std::function<bool()>& condition, double seconds);
  bool WaitForScene(const std::string& scene);
  bool WaitForDialog();
  // A press of the mouse on the object's place once input is free; false when there is no such
  // object.
  bool Click(const std::string& name);
  // The same without waiting for free input (a card that takes the input itself).
  bool ClickNow(const std::string& name);
  void ClickWhenShown(const std::string& name, int max_frames = 600);
  const char* DuelPress();
  const char* NextPress();
  bool OnTheMap() const;
  bool GameOverShown() const;
  // Plays on with the mouse (duels, dialogs, merchant stops, the loot scene, a lost duel's
  // revive) until the map is back and its start-up sequence is over.
  void PlayOnToTheMap();
  // At most 3000 rounds of presses; with `wall_seconds`, for a match that waits on the game server
  // and the rival, that much wall time instead.
  void PlayOn(const std::function<bool()>& arrived, const std::string& where,
              std::optional<double> wall_seconds = std::nullopt);
  void ReviveThroughTheAd();
  void CloseTheAdCard();
  void OpenThePurchase();
  void OpenPoster(WantedType wanted);
  bool PopupIsOf(WantedType wanted) const;
  void StartTheRun(WantedType wanted);
  bool WantedComplete(WantedType wanted) const;
  void PlayWanted(WantedType wanted);
  void CloseThePopup();
  void OpenThePvpTab();
  // With `wall_seconds`, the match is online and may take that much wall time.
  void PlayTheMatch(std::optional<double> wall_seconds = std::nullopt);

  engine::Engine& engine_;
  Clicker clicker_;
  JourneyOptions options_;
  std::vector<std::string> clicks_;
  std::vector<std::string> scenes_loaded_;
  int last_turn_ = -1;
  int refused_ = 0;
  bool losing_ = false;
  bool pressing_ = false;
  // Fixed, so the journey presses the same every time.
  std::minstd_rand mix_{1};
  bool paced_ = false;
  BoosterType chosen_booster_ = BoosterType::None;
  std::string merchant_purchase_;
  bool match_won_ = false;
  bool bot_match_won_ = false;
  std::unique_ptr<game_server::Server> server_;
  std::unique_ptr<Rival> rival_;
  std::int64_t rival_started_at_ = 0;
};

// The steps' names in the order Play plays them.
std::vector<std::string> StepNames();

}  // namespace corvane::journey
