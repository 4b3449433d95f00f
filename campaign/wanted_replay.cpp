/*
 * Plays a whole wanted without a screen from a JSON scenario and prints one JSON line for each
 * encounter start, each encounter end and the outcome. RunScenarioReplay picks the wanted or the
 * single duel replay by the scenario's keys; RunWantedReplay loads the content, checks the
 * scenario and turns exceptions into one error line. RunReplay then sets up the managers and
 * scenes, starts the wanted through PlayButton and plays one encounter per pass of its loop. A
 * pass is over when a new scene has loaded, and the run is over when no WantedController is left.
 */
#include "campaign/wanted_replay.h"

#include <algorithm>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <vector>

#include "campaign/campaign_scenes.h"
#include "campaign/chapter_controller.h"
#include "campaign/chapter_data_provider.h"
#include "campaign/onboarding_controller.h"
#include "campaign/play_button.h"
#include "campaign/wanted_controller.h"
#include "duel/duel_replay.h"
#include "duel/enemy/encounter_enemy.h"
#include "duel/rules/encounter_player.h"
#include "duel/rules/run_records.h"
#include "duel/screen/encounter_action_button.h"
#include "duel/turn/encounter_controller.h"
#include "duel/turn/game_over_controller.h"
#include "engine/content.h"
#include "engine/engine.h"
#include "engine/headless.h"
#include "foundation/input/input_controller.h"
#include "foundation/interfaces/rewarded_video.h"
#include "foundation/managers.h"
#include "foundation/store/kiln_application_data_provider.h"
#include "foundation/trackers/stat_tracker.h"
#include "foundation/ui/custom_button.h"

namespace corvane {
namespace {

constexpr double kFrameSeconds = 0.25;
// Bounds each wait so that a stuck run ends: 10000 frames of 0.25 seconds are at most 2500
// simulated seconds.
constexpr int kMaxFramesPerStep = 10000;

struct RunScenario {
  std::uint64_t seed = 0;
  WantedType wanted = WantedType::None;
  BoosterType booster = BoosterType::None;
  int booster_uses = 0;
  bool revive = false;
  std::vector<EncounterAction> player_actions;
};

// Needs the campaign assets already loaded, because the wanted is checked against the chapters.
// The code after each Fail relies on it not returning: *type, for one, is read without another
// test.
RunScenario ReadRunScenario(const std::string& text, const CampaignAssets& assets) {
  const engine::ContentNode root = engine::ParseContent(text, "scenario");
  if (!root.is_object()) root.Fail("is not an object");
  RunScenario scenario;
  scenario.seed = root.Get<std::uint64_t>("seed");
  const engine::ContentNode wanted = root["wanted"];
  const auto name = wanted.As<std::string>();
  const auto type = ParseWantedType(name);
  bool listed = false;
  for (const ChapterConfig& chapter : assets.campaign.chapters) {
    // A name that does not parse leaves listed false, so an unknown name and a wanted that no
    // chapter lists end in the same error.
    for (const WantedConfig& config : chapter.wanted_config) listed |= type && config.type == *type;
  }
  if (!listed) wanted.Fail("is not a wanted of any chapter: " + wanted.Quoted());
  scenario.wanted = *type;
  // The enemies of a run come from the wanted's own configuration, so keys that would set them are
  // refused instead of being silently ignored.
  if (root.Has("enemy")) root["enemy"].Fail("goes with a single duel, not with a wanted");
  if (root.Has("enemy_actions")) {
    root["enemy_actions"].Fail("goes with a single duel, not with a wanted");
  }
  if (const auto player = root.Optional("player")) {
    if (const auto booster = player->Optional("booster")) {
      const auto booster_name = booster->As<std::string>();
      const auto booster_type = ParseBoosterType(booster_name);
      if (!booster_type) booster->Fail("is not a booster name: " + booster->Quoted());
      scenario.booster = *booster_type;
    }
    scenario.booster_uses = player->GetOrBetween("booster_uses", 0, 0, kReplayMaxBoosterUses);
  }
  scenario.revive = root.GetOr<bool>("revive", false);
  scenario.player_actions = ReadReplayActions(root["player_actions"]);
  return scenario;
}

// The replay's rewarded video: granted at once, as a player who watched it to the end.
class GrantedRevive : public engine::Component, public IronsourceControllerInterface {
 public:
  void ShowRewardedVideoIfAvailable(const std::string&, std::function<void()> reward,
                                    std::function<void()>) override {
    // The reward runs before this call returns, and the last callback is not used.
    if (reward) reward();
  }
};

// Owns the engine and the progress of one replay. Play is the entry and is meant for one call,
// since the action index and the counters are not reset.
class RunReplay {
 public:
  RunReplay(const RunScenario& scenario, std::shared_ptr<const CampaignAssets> assets,
            std::shared_ptr<const DuelContent> duel, const std::string& assets_folder,
            std::ostream& out, std::ostream& err)
      : scenario_(scenario),
        assets_(std::move(assets)),
        duel_(std::move(duel)),
        out_(out),
        err_(err) {
    backend_.set_frame_delta(kFrameSeconds);
    engine::PlatformSettings platform;
    platform.data_folder = data_.str();
    platform.assets_folder = assets_folder;
    // A seed of 0 becomes 1, so a scenario with either value plays the same run.
    platform.random_seed = scenario.seed == 0 ? 1 : scenario.seed;
    platform.worker_threads = 1;
    engine_ = std::make_unique<engine::Engine>(backend_, platform);
  }

  int Play();

 private:
  engine::Engine& engine() { return *engine_; }
  // The controller lives across the run's scene loads and goes with the run, so its absence marks
  // the end.
  bool RunEnded() { return Find<WantedController>(engine()) == nullptr; }
  bool Settle(const std::function<bool()>& done) {
    return engine().RunUntil(done, kMaxFramesPerStep);
  }
  void Print(const nlohmann::ordered_json& line) { out_ << line.dump() << "\n"; }
  // Plays one fight; the exit status when the replay stops here.
  std::optional<int> PlayFight(int stage);
  // The boss-win bonus waits for a first tap; the replay gives it one.
  void TapTheBonusIfItWaits();

  // Held by reference, as are the two streams: the caller must keep them alive as long as the
  // replay.
  const RunScenario& scenario_;
  std::shared_ptr<const CampaignAssets> assets_;
  std::shared_ptr<const DuelContent> duel_;
  std::ostream& out_;
  std::ostream& err_;
  // Declared before the engine, as the backend is, so that both outlive it: members are destroyed
  // in reverse order.
  const ReplayDataFolder data_;
  engine::HeadlessBackend backend_;
  std::unique_ptr<engine::Engine> engine_;
  // Runs on through all fights of the wanted. If the first fight takes five actions, the next one
  // starts at player_actions[5].
  std::size_t next_action_ = 0;
  int encounters_ = 0;
  // Counts scene loads after the intro; Play compares it with an earlier value to see that the run
  // moved on.
  int loads_ = 0;
  bool revived_ = false;
  bool last_fight_won_ = false;
};

// Expects a duel that waits for a press or has ended. No value means that the run goes on, which
// includes a lost fight whose home button was pressed.
std::optional<int> RunReplay::PlayFight(int stage) {
  EncounterController* duel = Find<EncounterController>(engine());
  const EncounterEnemy& enemy = *duel->enemy;
  const EnemyConfig* config = enemy.GetCurrentEnemyConfig();
  Print({{"event", "encounter_start"},
         {"stage", stage},
         {"encounter", "Fight"},
         {"enemy", config != nullptr ? config->id : std::string()},
         {"enemy_hearts", enemy.GetHearts()},
         {"player_hearts", duel->player->GetHearts()}});
  int turns = 0;
  while (!duel->IsEncounterEnded()) {
    // When the actions run out in the middle of a fight the replay stops, with no encounter_end
    // line for that fight.
    if (next_action_ >= scenario_.player_actions.size()) return kReplayUnfinished;
    const EncounterAction action = scenario_.player_actions[next_action_];
    EncounterActionButton* button = ReplayButtonFor(engine(), action);
    const std::string name(EncounterActionName(action));
    // The button's own action is compared too, so a booster action other than the equipped one is
    // bad input and not a press of the wrong booster.
    if (button == nullptr || button->GetAction() != action) {
      err_ << "error: player_actions[" << next_action_ << "]: \"" << name
           << "\" is neither Shoot, Load, Shield nor the equipped booster's action\n";
      return kReplayBadInput;
    }
    // turns counts accepted presses only, so the refused one belongs to turn turns + 1: the first
    // press of a fight is reported as turn 1.
    if (!PressActionButton(*button)) {
      err_ << "error: player_actions[" << next_action_ << "]: \"" << name
           << "\" cannot be taken in turn " << turns + 1 << " of stage " << stage << "\n";
      return kReplayBadInput;
    }
    ++next_action_;
    ++turns;
    // The next action may only be pressed once the duel asks for it or has ended; pressing during
    // a turn would make a valid scenario fail.
    Settle([duel] { return duel->IsWaitingForPress() || duel->IsEncounterEnded(); });
  }
  // A fight in which both sides drop to 0 hearts counts as lost.
  const bool won = duel->enemy->GetHearts() == 0 && duel->player->GetHearts() > 0;
  last_fight_won_ = won;
  nlohmann::ordered_json end{{"event", "encounter_end"},
                             {"stage", stage},
                             {"outcome", won ? "won" : "lost"},
                             {"turns", turns},
                             {"player_hearts", duel->player->GetHearts()}};
  if (!won) {
    GameOverController* screen = duel->gameover_controller.get();
    // The scenario grants one revive per run. A second loss goes home even when revive is set.
    const bool revive = scenario_.revive && !revived_;
    // The end of the duel comes before its buttons can be used, so the wait is for the wanted
    // button to be active in the scene.
    Settle([screen, revive] {
      const CustomButton* button =
          screen == nullptr ? nullptr
                            : (revive ? screen->revive_btn.get() : screen->home_btn.get());
      return button != nullptr && button->game_object().active_in_hierarchy();
    });
    CustomButton* button =
        screen == nullptr ? nullptr : (revive ? screen->revive_btn.get() : screen->home_btn.get());
    if (button == nullptr) return kReplayUnfinished;
    if (revive) {
      revived_ = true;
      // Replaces the "lost" written above, so a revived fight prints a single end line.
      end["outcome"] = "revived";
    }
    // Printed before the click, because the click can grant the revive at once and start the way
    // to the next scene.
    Print(end);
    button->OnClickWrapper();
    return std::nullopt;
  }
  Print(end);
  return std::nullopt;
}

int RunReplay::Play() {
  engine().RegisterScene(kIntroScene, [assets = assets_](engine::Engine& live) {
    CreateManager<KilnApplicationDataProvider>(live);
    CreateManager<InputController>(live);
    CreateManager<StatTracker>(live);
    // Created under the name the interface publishes, and kept across loads because a revive may
    // be asked for several scenes later.
    engine::GameObject& ads =
        live.CreateObject(std::string(IronsourceControllerInterface::kObjectName));
    ads.AddComponent<GrantedRevive>();
    live.DontDestroyOnLoad(ads);
    AddCampaignManagers(live, *assets);
    // The replay plays a wanted as a player past the lessons would.
    Find<OnboardingController>(live)
        ->current_stage = OnboardingStage::Done;
  });
  RegisterCampaignScenes(engine(), assets_, duel_);
  // An empty scene is enough here, as the replay has nothing to do in it beyond seeing it load.
  engine().RegisterScene(kLootHorseScene, [](engine::Engine&) {});
  // A run ends at the map; the replay only sees that it got there.
  engine().RegisterScene(kMapScene, [](engine::Engine&) {});
  engine().LoadSceneNow(kIntroScene);
  // Added after the intro has loaded, so that load is not counted.
  engine().scene_loaded_event.Add([this](const std::string&) { ++loads_; });

  // ReadRunScenario has already made sure that some chapter lists the wanted.
  const ChapterType chapter =
      Find<ChapterDataProvider>(engine())->FindChapterOfWanted(scenario_.wanted);
  Find<ChapterController>(engine())->SetActiveChapter(chapter);
  if (scenario_.booster != BoosterType::None) {
    // Stored before the run starts, so the booster is in place when the first encounter scene
    // loads.
    BoosterDataSerializer(engine()).Save(BoosterWantedSave{scenario_.booster, scenario_.booster_uses});
  }
  PlayButton::StartWanted(engine(), chapter, scenario_.wanted);
  // The loop below needs the run's controller to exist; if none were found yet, the run would
  // count as over before its first encounter.
  engine().RunFrames(1);

  while (!RunEnded()) {
    WantedController& run = *Find<WantedController>(engine());
    // Stage and load count are taken before anything is played, since the controller may be gone
    // by the end of the pass and a click may already start a load.
    const int stage = run.GetStage();
    const int loads_before = loads_;
    if (run.IsMerchant()) {
      // The merchant's scene is ready for the replay once it has an EncounterController, through
      // which the player's hearts are read.
      Settle([this] { return Find<EncounterController>(engine()) != nullptr; });
      const EncounterPlayer* player = Find<EncounterController>(engine())->player.get();
      Print({{"event", "encounter_start"},
             {"stage", stage},
             {"encounter", "Merchant"},
             {"player_hearts", player != nullptr ? player->GetHearts() : 0}});
      Print({{"event", "encounter_end"}, {"stage", stage}, {"outcome", "left"}});
      run.DoPlayerExitMerchant();
    } else {
      Settle([this] {
        const EncounterController* duel = Find<EncounterController>(engine());
        return duel != nullptr && (duel->IsWaitingForPress() || duel->IsEncounterEnded());
      });
      if (const auto status = PlayFight(stage)) {
        // Bad input has already written its error line, so only a replay that ran out of actions
        // or found no button gets an outcome line.
        if (*status != kReplayBadInput) {
          Print({{"outcome", "unfinished"}, {"encounters", encounters_}});
        }
        return *status;
      }
    }
    // Counts visits, not stages: a fight, a merchant, a fight lost and revived and the same fight
    // won make 4.
    ++encounters_;
    // The run moves on to its next scene: another stage, the same one after a revive, or its end.
    Settle([this, loads_before] {
      // Called inside the condition so that it is tried again on each check: the bonus may begin
      // to wait some frames after the fight ends.
      TapTheBonusIfItWaits();
      return loads_ > loads_before;
    });
    // No load within the frame limit means that the run is stuck; going round again would play the
    // same stage a second time.
    if (loads_ == loads_before) {
      err_ << "error: the run did not move on after stage " << stage << "\n";
      Print({{"outcome", "unfinished"}, {"encounters", encounters_}});
      return kReplayUnfinished;
    }
  }
  // The outcome is that of the last fight, since a merchant visit leaves last_fight_won_ alone.
  Print({{"outcome", last_fight_won_ ? "complete" : "lost"},
         {"encounters", encounters_},
         {"scene", engine().active_scene()}});
  return kReplayFinished;
}

void RunReplay::TapTheBonusIfItWaits() {
  const EncounterController* duel = Find<EncounterController>(engine());
  if (duel == nullptr || !duel->bullet_mode) return;
  const BulletModeInterface& bonus = *duel->bullet_mode.get();
  // Once the bonus has started there are no more taps, although the caller keeps asking on every
  // check.
  if (!bonus.IsActive() || bonus.Started()) return;
  engine::GameObject* object = engine().Find("BulletModeButton");
  if (CustomButton* button = object != nullptr ? object->GetComponent<CustomButton>() : nullptr) {
    button->OnClickWrapper();
  }
}

}  // namespace

int RunWantedReplay(const std::string& scenario_text, const std::string& assets_folder,
                    std::ostream& out, std::ostream& err) {
  try {
    const auto assets = std::make_shared<const CampaignAssets>(LoadCampaignAssets(assets_folder));
    // Follows the assets, which it checks the wanted against, and comes before the replay, which
    // keeps a reference to it and is destroyed first.
    const RunScenario scenario = ReadRunScenario(scenario_text, *assets);
    const auto duel = std::make_shared<const DuelContent>(LoadDuelContent(assets_folder));
    RunReplay replay(scenario, assets, duel, assets_folder, out, err);
    return replay.Play();
  } catch (const std::bad_alloc&) {
    // Has a handler of its own ahead of std::exception, its base class, which would otherwise take
    // it.
    err << "error: out of memory\n";
  } catch (const std::exception& error) {
    // One line, whatever text from outside the error quotes.
    std::string text = error.what();
    // Line breaks become spaces, so an error that quotes scenario text still fills exactly one
    // line.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    err << "error: " << text << "\n";
  }
  // Each caught error, whether from the assets, the scenario or the run itself, returns this
  // status.
  return kReplayBadInput;
}

int RunScenarioReplay(const std::string& scenario_text, const std::string& assets_folder,
                      std::ostream& out, std::ostream& err) {
  // Too deep a scenario is not peeked into; the duel's reader refuses it with its error.
  if (!engine::JsonNestingWithin(scenario_text)) {
    return RunDuelReplay(scenario_text, assets_folder, out, err);
  }
  // Parses without exceptions: malformed text gives a discarded value that is not an object, so it
  // falls through to the duel replay, whose reader reports the error.
  const nlohmann::json peek = nlohmann::json::parse(scenario_text, nullptr, false);
  if (peek.is_object() && peek.contains("wanted")) {
    return RunWantedReplay(scenario_text, assets_folder, out, err);
  }
  return RunDuelReplay(scenario_text, assets_folder, out, err);
}

}  // namespace corvane
