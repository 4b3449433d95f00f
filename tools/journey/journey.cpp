#include "tools/journey/journey.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <stdexcept>
#include <thread>
#include <utility>

#include "app/scenes.h"
#include "campaign/campaign_config.h"
#include "campaign/campaign_types.h"
#include "campaign/wanted_controller.h"
#include "campaign/wanted_data_provider.h"
#include "campaign/wanted_type_save_controller.h"
#include "duel/turn/game_over_controller.h"
#include "economy/merchant.h"
#include "front/level_popup.h"
#include "duel/rules/encounter_player.h"
#include "duel/enemy/encounter_enemy.h"
#include "duel/screen/ammo_controller.h"
#include "duel/screen/encounter_action_button.h"
#include "duel/screen/info_controller.h"
#include "duel/turn/encounter_controller.h"
#include "economy/gold_controller.h"
#include "economy/items.h"
#include "economy/loot_bag.h"
#include "economy/player_booster_inventory.h"
#include "economy/skins/action_skin_data_provider.h"
#include "engine/input.h"
#include "engine/presentation/camera.h"
#include "foundation/encounter/action_skin_type.h"
#include "foundation/input/input_controller.h"
#include "foundation/ui/custom_button.h"
#include "foundation/managers.h"
#include "foundation/scene_names.h"
#include "foundation/store/enum_text.h"
#include "foundation/trackers/daily_claim_tracker.h"
#include "foundation/ui/map_start_up_flag.h"
#include "foundation/ui/text_box_controller.h"
#include "multiplayer/connection/multiplayer_connection_controller.h"
#include "multiplayer/connection/multiplayer_settings.h"
#include "multiplayer/pvp/multiplayer_encounter_controller.h"
#include "multiplayer/pvp/multiplayer_game_over_controller.h"
#include "multiplayer/streaks/multiplayer_streak_controller.h"
#include "services/desktop_ad_card.h"
#include "services/ironsource_controller.h"
#include "services/rv_type.h"
#include "services/services_settings.h"
#include "tools/game_server/game_server.h"
#include "tools/journey/rival.h"

namespace corvane::journey {
namespace {

// The online duel's frames go at the rival's pace.
constexpr auto kOnlineFrameWall = Rival::kFrameWall;
// What the ad provider's thread and the lobby's connection bring is waited for this long at most.
constexpr double kOtherThreadSeconds = 60;

constexpr const char* kPlayerName = "Journey Jo";
// Turns after which a duel's presses are mixed.
constexpr int kPatternTurns = 16;
// A wanted the scripted player keeps losing is played again this many times at most.
constexpr int kRunAttempts = 8;

// A step that could not go on.
class StepFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <class T>
T LoadStore(engine::Engine& engine, const char* key) {
  return DataSerializer<T>(engine, key).Load();
}

bool FlagSet(const nlohmann::json& record, const char* flag) {
  if (!record.is_object()) return false;
  const auto value = record.find(flag);
  return value != record.end() && value->is_boolean() && value->get<bool>();
}

template <class Value>
bool ReadMember(const nlohmann::json& json, const char* name, Value& value) {
  const auto member = json.find(name);
  if (member == json.end()) return false;
  try {
    value = member->get<Value>();
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

bool ReadInt(const nlohmann::json& json, const char* name, int& value) {
  const auto member = json.find(name);
  return member != json.end() && member->is_number_integer() && ReadMember(json, name, value);
}

bool ReadBool(const nlohmann::json& json, const char* name, bool& value) {
  const auto member = json.find(name);
  return member != json.end() && member->is_boolean() && ReadMember(json, name, value);
}

}  // namespace

nlohmann::json StoredState::ToJson() const {
  return {{"gold", gold},
          {"boosters", boosters},
          {"complete_wanteds", complete_wanteds},
          {"owned_skins", owned_skins},
          {"equipped_skins", equipped_skins},
          {"streak", streak},
          {"streak_rank", streak_rank},
          {"daily_gift_claimed_today", daily_gift_claimed_today},
          {"stored_loot_sacks", stored_loot_sacks}};
}

std::optional<StoredState> StoredState::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) return std::nullopt;
  StoredState state;
  const bool read = ReadInt(json, "gold", state.gold) && ReadMember(json, "boosters", state.boosters) &&
                    ReadMember(json, "complete_wanteds", state.complete_wanteds) &&
                    ReadMember(json, "owned_skins", state.owned_skins) &&
                    ReadMember(json, "equipped_skins", state.equipped_skins) &&
                    ReadInt(json, "streak", state.streak) && ReadInt(json, "streak_rank", state.streak_rank) &&
                    ReadBool(json, "daily_gift_claimed_today", state.daily_gift_claimed_today) &&
                    ReadInt(json, "stored_loot_sacks", state.stored_loot_sacks);
  if (!read) return std::nullopt;
  return state;
}

StoredState ReadStoredState(engine::Engine& engine) {
  engine.platform().background_writes().Flush();
  StoredState state;
  state.gold = LoadStore<GoldData>(engine, GoldController::kStoreKey).GetAmount();
  for (const BoosterEntry& entry : LoadStore<BoosterEntries>(engine, PlayerBoosterInventory::kStoreKey)) {
    const BoosterItem& item = entry.GetItemData();
    state.boosters[std::string(BoosterTypeName(item.booster_type))] += item.count;
  }
  const nlohmann::json wanteds = LoadStore<nlohmann::json>(engine, kWantedProgressKey);
  for (const auto& entry : EnumNames<WantedType>::table) {
    if (wanteds.is_object() && wanteds.contains(WantedKey(entry.value)) &&
        FlagSet(wanteds[WantedKey(entry.value)], "complete")) {
      state.complete_wanteds.emplace_back(entry.name);
    }
  }
  std::sort(state.complete_wanteds.begin(), state.complete_wanteds.end());
  const nlohmann::json skins = LoadStore<nlohmann::json>(engine, ActionSkinDataProvider::kSkinDataKey);
  for (const auto& entry : EnumNames<ActionSkinType>::table) {
    const std::string key = ActionSkinTypeKey(entry.value);
    if (skins.is_object() && skins.contains(key) && FlagSet(skins[key], "unlocked")) {
      state.owned_skins.emplace_back(entry.name);
    }
  }
  std::sort(state.owned_skins.begin(), state.owned_skins.end());
  const nlohmann::json selected =
      LoadStore<nlohmann::json>(engine, ActionSkinDataProvider::kSelectedSkinsKey);
  for (const EncounterAction action : {EncounterAction::Load, EncounterAction::Shield, EncounterAction::Shoot}) {
    std::string slot(EncounterActionName(action));
    std::transform(slot.begin(), slot.end(), slot.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!selected.is_object() || !selected.contains(slot) || !selected[slot].is_string()) continue;
    const auto skin = ActionSkinTypeFromKey(selected[slot].get<std::string>());
    state.equipped_skins[std::string(EncounterActionName(action))] =
        skin ? std::string(ActionSkinTypeName(*skin)) : selected[slot].get<std::string>();
  }
  const StreakData streak = MultiplayerStreakController::GetStreakDataSerializer(engine).Load();
  state.streak = streak.GetCurrentWinCount();
  state.streak_rank = streak.current_rank;
  state.daily_gift_claimed_today = DailyClaimTracker::ClaimedToday(engine);
  const nlohmann::json sacks = LoadStore<nlohmann::json>(engine, LootSerializer::kStoreKey);
  state.stored_loot_sacks = sacks.is_array() ? static_cast<int>(sacks.size()) : 0;
  return state;
}

Clicker ScriptedClicker(engine::Engine& engine, engine::ScriptedInput& script) {
  Clicker clicker;
  clicker.mouse = [&engine, &script](MouseEdge edge, engine::Vec2 screen) {
    const std::int64_t frame = engine.time().frame_count() + 1;
    if (edge == MouseEdge::Down) {
      script.MouseDown(frame, screen);
    } else {
      script.MouseUp(frame, screen);
    }
  };
  clicker.type = [&engine, &script](const std::string& text) {
    const std::int64_t frame = engine.time().frame_count() + 1;
    script.Text(frame, text);
    script.Key(frame + 1, engine::key::Return);
  };
  return clicker;
}

const std::vector<JourneyPlayer::Step>& JourneyPlayer::Steps() {
  static const std::vector<Step> steps{
      {"intro", &JourneyPlayer::Intro},
      {"tutorial", &JourneyPlayer::Tutorial},
      {"loot_scene", &JourneyPlayer::LootScene},
      {"map", &JourneyPlayer::Map},
      {"first_wanted", &JourneyPlayer::FirstWanted},
      {"second_wanted", &JourneyPlayer::SecondWanted},
      {"poster_popup", &JourneyPlayer::PosterPopup},
      {"loss", &JourneyPlayer::Loss},
      {"revive", &JourneyPlayer::Revive},
      {"merchant_stop", &JourneyPlayer::MerchantStop},
      {"run_won", &JourneyPlayer::RunWon},
      {"sacks_opened", &JourneyPlayer::SacksOpened},
      {"fourth_wanted", &JourneyPlayer::FourthWanted},
      {"fifth_wanted", &JourneyPlayer::FifthWanted},
      {"daily_claim", &JourneyPlayer::DailyClaim},
      {"shop_purchase", &JourneyPlayer::ShopPurchase},
      {"skin_equipped", &JourneyPlayer::SkinEquipped},
      {"bot_duel", &JourneyPlayer::BotDuel},
      {"online_duel", &JourneyPlayer::OnlineDuel},
      {"quit", &JourneyPlayer::Quit},
  };
  return steps;
}

std::vector<std::string> StepNames() {
  std::vector<std::string> names;
  for (const JourneyPlayer::Step& step : JourneyPlayer::Steps()) names.emplace_back(step.name);
  return names;
}

JourneyPlayer::JourneyPlayer(engine::Engine& engine, Clicker clicker, JourneyOptions options)
    : engine_(engine), clicker_(std::move(clicker)), options_(std::move(options)) {}

JourneyPlayer::~JourneyPlayer() {
  rival_.reset();
  if (server_) server_->Stop();
}

std::string JourneyPlayer::Play() {
  engine_.platform().random().Seed(options_.seed);
  const auto listener =
      engine_.scene_loaded_event.Add([this](const std::string& scene) { scenes_loaded_.push_back(scene); });
  std::string failure;
  for (const Step& step : Steps()) {
    try {
      (this->*step.play)();
      const StepRecord record{step.name, ReadStoredState(engine_)};
      if (options_.on_step) options_.on_step(record);
    } catch (const std::exception& error) {
      failure = std::string(step.name) + ": " + error.what() + " (scene \"" + engine_.active_scene() +
                "\", last press " + (clicks_.empty() ? "none" : clicks_.back()) + ")";
      break;
    }
  }
  engine_.scene_loaded_event.Remove(listener);
  return failure;
}

void JourneyPlayer::Require(bool condition, const std::string& what) const {
  if (!condition) throw StepFailed(what);
}

bool JourneyPlayer::InputFree() const {
  const InputController* input = Find<InputController>(engine_);
  return input != nullptr && !input->input_lock;
}

bool JourneyPlayer::Shown(const std::string& name) const {
  const engine::GameObject* object = engine_.Find(name);
  return object != nullptr && object->active_in_hierarchy();
}

bool JourneyPlayer::DialogShown(const std::string& name) const {
  engine::GameObject* object = engine_.Find(name);
  const auto* box = object != nullptr ? object->GetComponent<TextBoxController>() : nullptr;
  return box != nullptr && box->is_active;
}

bool JourneyPlayer::WaitForScene(const std::string& scene) {
  return WaitFor([&] { return engine_.active_scene() == scene; }, 3000);
}

bool JourneyPlayer::WaitForDialog() {
  return WaitFor([this] { return DialogShown("TutorialDialog") && InputFree(); }, 3000);
}

bool JourneyPlayer::Click(const std::string& name) {
  // A timed lock still running locks again at the next fixed step: input is free once it stays so.
  int free_frames = 0;
  WaitFor([&] { free_frames = InputFree() ? free_frames + 1 : 0; return free_frames >= 3; }, 400);
  return ClickNow(name);
}

bool JourneyPlayer::ClickNow(const std::string& name) {
  clicks_.push_back(name);
  engine::GameObject* object = engine_.Find(name);
  if (object == nullptr) return false;
  const engine::Camera* camera = engine::Camera::main(engine_);
  if (camera == nullptr) return false;
  const engine::Vec2 screen = camera->WorldToScreen(object->world_position().xy());
  clicker_.mouse(MouseEdge::Down, screen);
  Frames(1);
  clicker_.mouse(MouseEdge::Up, screen);
  Frames(2);
  return true;
}

void JourneyPlayer::ClickWhenShown(const std::string& name, int max_frames) {
  Require(WaitFor([&] { return Shown(name) && InputFree(); }, max_frames), name + " never showed");
  Require(Click(name), name + " went before its press");
}

void JourneyPlayer::Frames(int count) {
  for (int i = 0; i < count; ++i) {
    engine_.RunFrames(1);
    Pace();
  }
}

void JourneyPlayer::Pace() const {
  if (!paced_) return;
  std::this_thread::sleep_for(kOnlineFrameWall);
  if (rival_) rival_->AllowFrames(engine_.time().frame_count() - rival_started_at_);
}

bool JourneyPlayer::WaitFor(const std::function<bool()>& condition, int max_frames) {
  return engine_.RunUntil([&] {
    Pace();
    return condition();
  }, max_frames);
}

bool JourneyPlayer::WaitOnTheWallClock(const std::function<bool()>& condition, double seconds) {
  const auto started = std::chrono::steady_clock::now();
  const double game_started = engine_.time().unscaled_time();
  while (!condition()) {
    if (SecondsSince(started) > seconds) return false;
    const double ahead = engine_.time().unscaled_time() - game_started - SecondsSince(started);
    if (!paced_ && ahead > 0) std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
    Frames(1);
  }
  return true;
}

const char* JourneyPlayer::DuelPress() {
  const EncounterController* duel = Find<EncounterController>(engine_);
  const auto open = [this](const char* name) {
    const engine::GameObject* object = engine_.Find(name);
    const auto* button = object != nullptr ? object->GetComponent<EncounterActionButton>() : nullptr;
    return button != nullptr && !button->IsLocked();
  };
  if (losing_) {
    // Loads while the chamber has room, so the enemy's shots land. A full chamber shields and
    // shoots only at a full enemy, which cannot load into the shot: it shields or shoots back.
    const auto full = [](const EncounterEntity& side) {
      const AmmoController* ammo = side.ammo.get();
      return ammo != nullptr && side.GetBullets() >= ammo->max_amount;
    };
    const bool enemy_loaded = duel->enemy && duel->enemy->GetBullets() > 0;
    // Behind on hearts, an exchange of shots ends the duel on the player's side.
    if (enemy_loaded && duel->player->GetHearts() < duel->enemy->GetHearts() && open("ShootButton")) {
      return "ShootButton";
    }
    if (!full(*duel->player) && open("LoadButton")) return "LoadButton";
    if (duel->enemy && full(*duel->enemy) && open("ShootButton")) return "ShootButton";
    return open("ShieldButton") ? "ShieldButton" : "ShootButton";
  }
  if (pressing_) {
    // Against the rival, who only loads while it may: every loaded turn a shot.
    if (duel->player->GetBullets() > 0 && open("ShootButton")) return "ShootButton";
    return open("LoadButton") ? "LoadButton" : "ShootButton";
  }
  // A long duel has fallen into a pattern the opponent reads: mixed presses break it.
  if (duel->turn_count >= kPatternTurns) {
    static constexpr const char* kPresses[] = {"ShootButton", "LoadButton", "ShieldButton", "LoadButton"};
    const char* press = kPresses[std::uniform_int_distribution<int>(0, 3)(mix_)];
    if (open(press)) return press;
  }
  const bool threatened = duel->enemy && duel->enemy->GetBullets() > 0;
  if (duel->player->GetBullets() > 0 && open("ShootButton")) return "ShootButton";
  if (threatened && duel->player->GetShieldUses() > 0 && open("ShieldButton")) return "ShieldButton";
  // Out of shields before a loaded enemy: the booster (a free shot, a full clip or a shielded
  // load) beats loading into its shot.
  if (threatened && duel->player->CanUseBooster() && open("BoosterButton")) return "BoosterButton";
  return open("LoadButton") ? "LoadButton" : "ShieldButton";
}

const char* JourneyPlayer::NextPress() {
  static constexpr const char* kAll[] = {"ShootButton", "LoadButton", "ShieldButton", "BoosterButton"};
  // A player out to lose tries everything before a shot.
  static constexpr const char* kLosing[] = {"ShieldButton", "LoadButton", "ShootButton", "BoosterButton"};
  const EncounterController* duel = Find<EncounterController>(engine_);
  if (duel->turn_count != last_turn_) {
    last_turn_ = duel->turn_count;
    refused_ = 0;
    return DuelPress();
  }
  // Two statements: GCC 12 under the sanitizers dropped the increment from the one-line form.
  const int next = refused_++ % 4;
  return losing_ ? kLosing[next] : kAll[next];
}

bool JourneyPlayer::OnTheMap() const {
  return engine_.active_scene() == kMapScene && !engine_.Session<MapStartUpFlag>().in_map_init_animation &&
         InputFree();
}

bool JourneyPlayer::GameOverShown() const {
  const EncounterController* duel = Find<EncounterController>(engine_);
  const GameOverController* game_over = duel != nullptr ? duel->gameover_controller.get() : nullptr;
  return game_over != nullptr && game_over->IsActive() && (Shown("ReviveButton") || Shown("HomeButton"));
}

void JourneyPlayer::PlayOnToTheMap() {
  PlayOn([this] { return OnTheMap(); }, "the map");
}

void JourneyPlayer::PlayOn(const std::function<bool()>& arrived, const std::string& where,
                           std::optional<double> wall_seconds) {
  const auto started = std::chrono::steady_clock::now();
  const auto more = [&](int round) {
    return wall_seconds ? SecondsSince(started) < *wall_seconds : round < 3000;
  };
  for (int round = 0; more(round); ++round) {
    if (arrived()) return;
    const std::string scene = engine_.active_scene();
    Frames(4);
    if (arrived()) return;
    if (Find<DesktopAdCard>(engine_) != nullptr) {
      CloseTheAdCard();
      continue;
    }
    if (GameOverShown()) {
      // A duel lost on the way: the revive when it is offered, else the way home.
      if (Shown("ReviveButton")) {
        ReviveThroughTheAd();
      } else {
        Click("HomeButton");
      }
      continue;
    }
    if (!InputFree()) continue;
    if (DialogShown("TutorialDialog")) {
      // The trait lesson closes with the press of the button it points at.
      Click(Shown("TraitButton") && scene == kGameScene ? "TraitButton" : "TutorialDialog");
    } else if (DialogShown("RewardDialog")) {
      Click("RewardDialog");
    } else if (scene == kGameScene || scene == kGameShopScene) {
      const EncounterController* duel = Find<EncounterController>(engine_);
      const InfoController* info = Find<InfoController>(engine_);
      if (info != nullptr && info->is_open()) {
        Click("CloseButton");  // the info panel the trait lesson opened
      } else if (duel != nullptr && duel->IsEncounterEnded() && Shown("WhistleButton")) {
        Click("WhistleButton");  // the loot horse carries the dropped sack off
      } else if (duel != nullptr && duel->IsEncounterEnded() && Shown("LeaveSackButton")) {
        Click("LeaveSackButton");  // no whistle left
      } else if (Shown("BulletModeButton")) {
        Click("BulletModeButton");  // the boss-win bonus: a shot per tap
      } else if (Shown("MerchantExitButton")) {
        Click("MerchantExitButton");
      } else if (Shown("MerchantLeaveButton")) {
        Click("MerchantLeaveButton");
      } else if (duel != nullptr && duel->IsWaitingForPress()) {
        Click(NextPress());
      }
    } else if (scene == kLootHorseScene) {
      if (Shown("LootShootButton")) {
        Click("LootShootButton");
      } else if (Shown("LootCollectButton")) {
        Click("LootCollectButton");
      }
    } else if (scene == kUnlockReceiveScene && Shown("AllScreenButton")) {
      Click("AllScreenButton");
    } else if (scene == kMapScene && Shown("RateUsPopup") && Shown("PopupExit")) {
      Click("PopupExit");  // not now
    }
  }
  const EncounterController* duel = Find<EncounterController>(engine_);
  std::string buttons;
  for (const CustomButton* button : engine_.FindObjectsOfType<CustomButton>()) {
    buttons += (buttons.empty() ? "" : ", ") + button->game_object().name();
  }
  Require(false, "stuck on the way to " + where +
                     (duel != nullptr && duel->IsEncounterEnded() ? ", the duel over" : "") +
                     "; buttons shown: " + buttons + (InputFree() ? "" : "; input locked"));
}

void JourneyPlayer::ReviveThroughTheAd() {
  // The desktop ad's load, its card and its reward come from the provider's thread.
  const auto* ads = Find<IronsourceController>(engine_);
  Require(ads != nullptr, "no ads");
  Require(WaitOnTheWallClock([&] { return ads->IsLoaded(RVType::Revive); }, kOtherThreadSeconds),
          "the revive's ad never loaded");
  ClickWhenShown("ReviveButton", 200);
  const auto card_up = [this] { return Find<DesktopAdCard>(engine_) != nullptr; };
  Require(WaitOnTheWallClock(card_up, kOtherThreadSeconds), "no ad card came up");
  CloseTheAdCard();
  // Another ad (an interstitial) may follow before the duel comes back.
  Require(WaitOnTheWallClock([this] {
            if (Find<DesktopAdCard>(engine_) != nullptr) CloseTheAdCard();
            return !GameOverShown();
          }, kOtherThreadSeconds),
          "the revive did not bring the duel back");
}

void JourneyPlayer::CloseTheAdCard() {
  // The desktop ad card keeps the game's input locked while it is up: its close button is pressed
  // once its countdown has run out.
  const engine::Ref<DesktopAdCard> card(Find<DesktopAdCard>(engine_));
  Require(WaitFor([&] { return !card || card->closable(); }, 2000), "the ad card's countdown never ran out");
  if (!card) return;
  Require(WaitFor([this] { return Shown(DesktopAdCard::kCloseButtonName); }, 20), "the ad card has no close button");
  Require(ClickNow(DesktopAdCard::kCloseButtonName), "the ad card's close button went");
  Require(WaitFor([&] { return !card; }, 100), "the ad card stayed");
  // The game stands still until the provider's thread has told it the ad closed.
  const auto* ads = Find<IronsourceController>(engine_);
  const auto closed = [ads] { return ads == nullptr || !ads->ad_open(); };
  Require(WaitOnTheWallClock(closed, kOtherThreadSeconds), "the ad's close never came back");
}

void JourneyPlayer::OpenThePurchase() {
  ClickWhenShown("OpenBoxButton");
  ClickWhenShown("CollectButton");
  Require(WaitFor([this] { return engine_.Find("ShopPurchasePresentation") == nullptr && InputFree(); }, 600),
          "the purchase's presentation stayed");
}

void JourneyPlayer::OpenPoster(WantedType wanted) {
  const WantedDataProvider* wanteds = Find<WantedDataProvider>(engine_);
  const WantedConfig* config = wanteds != nullptr ? wanteds->GetWantedConfig(wanted) : nullptr;
  Require(config != nullptr, "no poster of " + std::string(WantedTypeName(wanted)));
  // After a run the map opens the next wanted's popup by itself; any other is closed first.
  if (Shown("LevelPopup")) {
    if (PopupIsOf(wanted)) return;
    Require(Click("LevelPopupExit"), "the popup has no way out");
    Require(WaitFor([this] { return !Shown("LevelPopup"); }, 100), "the popup stayed");
  }
  Require(Click("Poster" + config->number), "no poster " + config->number);
  Require(WaitFor([this] { return Shown("LevelPopup") && InputFree(); }, 200), "the poster opened no popup");
  Require(PopupIsOf(wanted), "the popup is not of " + std::string(WantedTypeName(wanted)));
}

bool JourneyPlayer::PopupIsOf(WantedType wanted) const {
  engine::GameObject* object = engine_.Find("LevelPopup");
  const LevelPopupController* popup = object != nullptr ? object->GetComponent<LevelPopupController>() : nullptr;
  const WantedDataProvider* wanteds = Find<WantedDataProvider>(engine_);
  const WantedConfig* config = wanteds != nullptr ? wanteds->GetWantedConfig(wanted) : nullptr;
  return popup != nullptr && popup->number && config != nullptr && popup->number->text == config->number;
}

void JourneyPlayer::StartTheRun(WantedType wanted) {
  Require(Click("PlayButton"), "the popup has no play button");
  Require(WaitForScene(kGameScene), "the run did not start");
  const WantedController* run = Find<WantedController>(engine_);
  Require(run != nullptr && run->wanted_type == wanted,
          "the run is not of " + std::string(WantedTypeName(wanted)));
}

bool JourneyPlayer::WantedComplete(WantedType wanted) const {
  // The stored progress, which holds every chapter's wanteds, not only the chapter on show.
  const nlohmann::json progress = LoadStore<nlohmann::json>(engine_, kWantedProgressKey);
  const std::string key = WantedKey(wanted);
  return progress.is_object() && progress.contains(key) && FlagSet(progress[key], "complete");
}

void JourneyPlayer::PlayWanted(WantedType wanted) {
  // A run lost even after its revive is played again, as a player would.
  for (int attempt = 0; attempt < kRunAttempts && !WantedComplete(wanted); ++attempt) {
    OpenPoster(wanted);
    StartTheRun(wanted);
    PlayOnToTheMap();
  }
  Require(WantedComplete(wanted), std::string(WantedTypeName(wanted)) + " was not won in " + std::to_string(kRunAttempts) + " runs");
}

void JourneyPlayer::Intro() {
  MultiplayerSettings online;
  if (options_.online_duel) {
    game_server::Options server_options;
    server_options.host = "127.0.0.1";
    server_options.port = 0;
    // The window draws each frame in software, far slower than the game's twentieth of a second
    // a frame: the server's turn times are the wall clock's, so they get room for a slow build.
    server_options.turn_seconds *= 4;
    server_options.first_turn_grace_seconds *= 4;
    server_options.turn_grace_seconds *= 4;
    server_options.unclaimed_timeout_seconds *= 4;
    server_ = std::make_unique<game_server::Server>(server_options);
    server_->Start();
    WebSocketEndpoint endpoint;
    endpoint.host = "127.0.0.1";
    endpoint.port = server_->port();
    endpoint.secure = false;
    online.endpoint = endpoint;
  }
  ServicesSettings services;
  // An ad loads on the wall clock, which the journey's frames outrun many times over.
  services.ads.load_seconds = 0;
  RegisterScenes(engine_, LoadGameContent(engine_.platform().assets_folder()), services, online);
  engine_.LoadSceneNow(kIntroScene);
  Require(WaitForScene(kGameScene), "the router did not send the new player into the tutorial");
}

void JourneyPlayer::Tutorial() {
  for (const char* lesson : {"ShieldButton", "LoadButton", "ShootButton", "BoosterButton"}) {
    Require(WaitForDialog(), std::string("no lesson dialog for ") + lesson);
    Require(Click(lesson), std::string("no ") + lesson);
  }
  scenes_loaded_.clear();
  PlayOn([this] { return engine_.active_scene() == kLootHorseScene; }, "the loot scene");
}

void JourneyPlayer::LootScene() {
  PlayOnToTheMap();
  Require(scenes_loaded_ == std::vector<std::string>{kLootHorseScene, kMapScene},
          "the tutorial's sack did not open in the loot scene before the map");
}

void JourneyPlayer::Map() {
  Require(engine_.Find("Poster0") != nullptr && engine_.Find("Poster1") != nullptr,
          "the map shows no posters");
  Require(Shown("MapTab") && Shown("ShopTab") && Shown("MultiplayerTab"), "the map's menu is missing");
}

void JourneyPlayer::FirstWanted() { PlayWanted(WantedType::BanjoOne); }

void JourneyPlayer::SecondWanted() { PlayWanted(WantedType::VivorIvu); }

void JourneyPlayer::PosterPopup() {
  OpenPoster(WantedType::BanjoThree);
  // The popup picked an owned booster by itself; the player takes another one it owns, when the
  // sacks so far gave it another kind (they are drawn at random).
  engine::GameObject* object = engine_.Find("LevelPopup");
  const LevelPopupController* popup = object != nullptr ? object->GetComponent<LevelPopupController>() : nullptr;
  Require(popup != nullptr, "the popup has no controller");
  const BoosterType picked = popup->currently_selected_booster_type;
  bool other_owned = false;
  for (const auto* slot : {&popup->booster1_button, &popup->booster2_button, &popup->booster3_button}) {
    const BoosterSelectionButton* button = slot->get();
    if (button == nullptr || button->GetType() == picked || !button->IsBoosterAvailable()) continue;
    other_owned = true;
    Require(Click(button->game_object().name()), "the booster went before its press");
    break;
  }
  Require(popup->is_any_booster_selected, "no booster was chosen");
  Require(!other_owned || popup->currently_selected_booster_type != picked,
          "the other booster's press did not choose it");
  chosen_booster_ = popup->currently_selected_booster_type;
}

void JourneyPlayer::MerchantStop() {
  PlayOn([this] { return Shown("MerchantFigure") && InputFree(); }, "the merchant");
  Click("MerchantFigure");
  PlayOn([this] { return Shown("MerchantExitButton") && InputFree(); }, "the merchant's offers");
  // A heart when one is missing, else a refill of the booster, else the free night's sleep.
  for (const char* offer : {"Merchanthealth", "Merchantrefreshbooster"}) {
    const engine::GameObject* object = engine_.Find(offer);
    const auto* button = object != nullptr ? object->GetComponent<MerchantButton>() : nullptr;
    if (button != nullptr && button->IsButtonActionable()) {
      Require(Click(offer), std::string("no ") + offer);
      merchant_purchase_ = offer;
      break;
    }
  }
  const WantedController* run = Find<WantedController>(engine_);
  const int stage = run != nullptr ? run->GetStage() : 0;
  PlayOn([this, stage] {
    const WantedController* now = Find<WantedController>(engine_);
    const EncounterController* duel = Find<EncounterController>(engine_);
    return now != nullptr && now->GetStage() > stage && duel != nullptr && duel->IsWaitingForPress();
  }, "the fight after the merchant");
}

void JourneyPlayer::Loss() {
  StartTheRun(WantedType::BanjoThree);
  losing_ = true;
  PlayOn([this] {
    Require(!Shown("MerchantFigure"), "the merchant came before a lost duel");
    return GameOverShown() && Shown("ReviveButton");
  }, "a lost duel");
  losing_ = false;
}

void JourneyPlayer::Revive() {
  ReviveThroughTheAd();
  PlayOn([this] {
    const EncounterController* duel = Find<EncounterController>(engine_);
    return duel != nullptr && duel->IsWaitingForPress() && duel->player->GetHearts() > 0;
  }, "the duel after the revive");
}

void JourneyPlayer::RunWon() {
  PlayOn([this] { return engine_.active_scene() == kLootHorseScene; }, "the loot scene");
  Require(WantedComplete(WantedType::BanjoThree), "the run ended without its win");
}

void JourneyPlayer::SacksOpened() { PlayOnToTheMap(); }

void JourneyPlayer::FourthWanted() { PlayWanted(WantedType::BanjoFour); }

void JourneyPlayer::FifthWanted() { PlayWanted(WantedType::BanjoFive); }

void JourneyPlayer::CloseThePopup() {
  if (!Shown("LevelPopup")) return;
  Require(Click("LevelPopupExit"), "the popup has no way out");
  Require(WaitFor([this] { return !Shown("LevelPopup"); }, 100), "the popup stayed");
}

void JourneyPlayer::DailyClaim() {
  CloseThePopup();
  Require(Click("ShopTab"), "no shop tab");
  ClickWhenShown("DailyClaimPurchase", 200);
  OpenThePurchase();
}

// Paid with the daily gift: the runs alone leave a new player short of a bundle's price.
void JourneyPlayer::ShopPurchase() {
  ClickWhenShown("BoosterBundle0Purchase", 200);
  Require(Click("AreYouSureYes"), "the purchase asked nothing");
  OpenThePurchase();
}

void JourneyPlayer::SkinEquipped() {
  Require(Click("SkinsTab"), "no skins tab");
  ClickWhenShown("SkinTumblebullet", 200);
  Require(Click("SkinEquipButton"), "no buy button");
  Require(WaitFor([this] { return DialogShown("RewardDialog") && InputFree(); }, 600), "no reveal of the bought skin");
  Require(Click("RewardDialog"), "the reveal went before its press");
  Require(WaitFor([this] { return engine_.Find("SkinReveal") == nullptr && InputFree(); }, 600),
          "the bought skin's reveal stayed");
  Require(Click("SkinEquipButton"), "no equip button");
}

void JourneyPlayer::OpenThePvpTab() {
  Require(Click("MultiplayerTab"), "no PvP tab");
  Require(WaitFor([this] { return Shown("MultiplayerScreenController") && InputFree(); }, 200), "the lobby did not open");
  // The player waits for the lobby's connection (its no-connection popup goes away by itself
  // once connected).
  Require(WaitOnTheWallClock([this] {
            const auto* connection = Find<MultiplayerConnectionController>(engine_);
            return connection == nullptr || !connection->IsSetUp() ||
                   (connection->IsConnected() && !Shown("MultiplayerErrorPopup"));
          }, kOtherThreadSeconds),
          "the lobby did not connect");
}

void JourneyPlayer::PlayTheMatch(std::optional<double> wall_seconds) {
  // An online match starts when the game server has both players in its room.
  const auto loaded = [this] { return engine_.active_scene() == kGameScene; };
  Require(wall_seconds ? WaitOnTheWallClock(loaded, *wall_seconds) : WaitForScene(kGameScene),
          "the match did not load the duel");
  auto* duel = dynamic_cast<MultiplayerEncounterController*>(Find<EncounterController>(engine_));
  Require(duel != nullptr, "the match's duel is not online");
  const engine::Ref<MultiplayerEncounterController> live(duel);
  PlayOn([&] {
    MultiplayerGameOverController* panel = live ? live->multiplayer_gameover.get() : nullptr;
    return !live || (panel != nullptr && panel->IsActive() && Shown("BackHomeButton") && InputFree());
  }, "the match's end", wall_seconds);
  Require(static_cast<bool>(live), "the duel went before its end");
  match_won_ = live->ending() == MultiplayerEncounterController::Ending::Won;
  Click("BackHomeButton");
  Require(WaitForScene(kMapScene), "the match did not return to the map");
  // The streak popup: a win shows itself out, a loss is given up.
  PlayOn([this] {
    if (Shown("StreakExitButton") && InputFree()) Click("StreakExitButton");
    return Shown("MultiplayerScreenController") && !Shown("StreakPopUp") && InputFree();
  }, "the lobby after the match");
}

void JourneyPlayer::BotDuel() {
  OpenThePvpTab();
  // A new player names the own poster first.
  if (Shown("MyWantedScreen")) {
    Require(Click("NameInput"), "no name entry");
    clicker_.type(kPlayerName);
    Frames(3);
    Require(Click("ExitWantedEditorButton"), "no way out of the poster editor");
    Require(WaitFor([this] { return !Shown("MyWantedScreen"); }, 40), "the name was not taken");
  }
  ClickWhenShown("MultiplayerButton");
  PlayTheMatch();
  bot_match_won_ = match_won_;
}

void JourneyPlayer::OnlineDuel() {
  if (!options_.online_duel) return;
  rival_ = std::make_unique<Rival>(server_->port(), engine_.platform().assets_folder(), options_.online_seconds);
  rival_started_at_ = engine_.time().frame_count();
  rival_->Start();
  paced_ = true;
  const auto started = std::chrono::steady_clock::now();
  const auto waited = [&] { return SecondsSince(started); };
  while (!rival_->room() && !rival_->finished() && waited() < options_.online_seconds) Frames(1);
  Require(rival_->room().has_value(), "the rival hosted no room: " + rival_->failure());
  // The room's code on the lobby's keypad, one icon a digit.
  ClickWhenShown("TargetDuelButton");
  Require(WaitFor([this] { return Shown("Key1") && InputFree(); }, 100), "the keypad did not open");
  const std::string code = *rival_->room();
  for (const char digit : code) {
    Require(digit >= '1' && digit <= '5', "the room code " + code + " has no key for " + digit);
    Require(Click(std::string("Key") + digit), "no key " + std::string(1, digit));
  }
  Require(Click("MultiplayerButton"), "no join button");
  pressing_ = true;
  PlayTheMatch(options_.online_seconds - waited());
  pressing_ = false;
  while (!rival_->finished() && waited() < options_.online_seconds) Frames(1);
  paced_ = false;
  Require(rival_->finished() && rival_->failure().empty(), "the rival did not finish: " + rival_->failure());
  Require(match_won_ && rival_->outcome() == "lost", "the online match was not won against the rival");
  rival_.reset();
}

void JourneyPlayer::Quit() {
  engine_.Quit();
  if (server_) server_->Stop();
}

}  // namespace corvane::journey
