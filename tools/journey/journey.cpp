#include "tools/journey/journey.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "app/scenes.h"
#include "campaign/campaign_config.h"
#include "campaign/campaign_types.h"
#include "campaign/wanted_controller.h"
#include "campaign/wanted_data_provider.h"
#include "duel/rules/encounter_player.h"
#include "duel/enemy/encounter_enemy.h"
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
#include "foundation/managers.h"
#include "foundation/scene_names.h"
#include "foundation/store/enum_text.h"
#include "foundation/trackers/daily_claim_tracker.h"
#include "foundation/ui/map_start_up_flag.h"
#include "foundation/ui/text_box_controller.h"
#include "multiplayer/streaks/multiplayer_streak_controller.h"

namespace corvane::journey {
namespace {

// A step that could not go on.
class StepFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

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
      {"poster_popup", &JourneyPlayer::PosterPopup},
      {"run", &JourneyPlayer::Run},
      {"daily_claim", &JourneyPlayer::DailyClaim},
      {"shop_purchase", &JourneyPlayer::ShopPurchase},
      {"skin_equipped", &JourneyPlayer::SkinEquipped},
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

std::string JourneyPlayer::Play() {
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

bool JourneyPlayer::WaitFor(const std::function<bool()>& condition, int max_frames) {
  return engine_.RunUntil(condition, max_frames);
}

bool JourneyPlayer::WaitForScene(const std::string& scene) {
  return WaitFor([&] { return engine_.active_scene() == scene; }, 3000);
}

bool JourneyPlayer::WaitForDialog() {
  return WaitFor([this] { return DialogShown("TutorialDialog") && InputFree(); }, 3000);
}

bool JourneyPlayer::Click(const std::string& name) {
  clicks_.push_back(name);
  // A timed lock still running locks again at the next fixed step: input is free once it stays so.
  int free_frames = 0;
  WaitFor([&] { free_frames = InputFree() ? free_frames + 1 : 0; return free_frames >= 3; }, 400);
  engine::GameObject* object = engine_.Find(name);
  if (object == nullptr) return false;
  const engine::Camera* camera = engine::Camera::main(engine_);
  if (camera == nullptr) return false;
  const engine::Vec2 screen = camera->WorldToScreen(object->world_position().xy());
  clicker_.mouse(MouseEdge::Down, screen);
  engine_.RunFrames(1);
  clicker_.mouse(MouseEdge::Up, screen);
  engine_.RunFrames(2);
  return true;
}

void JourneyPlayer::ClickWhenShown(const std::string& name, int max_frames) {
  Require(WaitFor([&] { return Shown(name) && InputFree(); }, max_frames), name + " never showed");
  Require(Click(name), name + " went before its press");
}

const char* JourneyPlayer::DuelPress() const {
  const EncounterController* duel = Find<EncounterController>(engine_);
  const auto open = [this](const char* name) {
    const engine::GameObject* object = engine_.Find(name);
    const auto* button = object != nullptr ? object->GetComponent<EncounterActionButton>() : nullptr;
    return button != nullptr && !button->IsLocked();
  };
  if (duel->player->GetBullets() > 0 && open("ShootButton")) return "ShootButton";
  if (duel->enemy && duel->enemy->GetBullets() > 0 && duel->player->GetShieldUses() > 0 &&
      open("ShieldButton")) {
    return "ShieldButton";
  }
  return open("LoadButton") ? "LoadButton" : "ShieldButton";
}

const char* JourneyPlayer::NextPress() {
  static constexpr const char* kAll[] = {"ShootButton", "LoadButton", "ShieldButton", "BoosterButton"};
  const EncounterController* duel = Find<EncounterController>(engine_);
  if (duel->turn_count != last_turn_) {
    last_turn_ = duel->turn_count;
    refused_ = 0;
    return DuelPress();
  }
  return kAll[refused_++ % 4];
}

void JourneyPlayer::PlayOnToTheMap() {
  PlayOn([this] {
    return engine_.active_scene() == kMapScene && !engine_.Session<MapStartUpFlag>().in_map_init_animation &&
           InputFree();
  }, "the map");
}

void JourneyPlayer::PlayOn(const std::function<bool()>& arrived, const std::string& where) {
  for (int round = 0; round < 1500; ++round) {
    const std::string scene = engine_.active_scene();
    if (arrived()) return;
    engine_.RunFrames(4);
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
      } else if (Shown("BulletModeButton")) {
        Click("BulletModeButton");  // the boss-win bonus: a shot per tap
      } else if (duel != nullptr && duel->IsEncounterEnded() && Shown("WhistleButton")) {
        Click("WhistleButton");  // the loot horse carries the dropped sack off
      } else if (duel != nullptr && duel->IsEncounterEnded() && Shown("LeaveSackButton")) {
        Click("LeaveSackButton");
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
    }
  }
  const EncounterController* duel = Find<EncounterController>(engine_);
  Require(false, "stuck on the way to " + where +
                     (duel != nullptr && duel->IsEncounterEnded() ? ", the duel over" : ""));
}

void JourneyPlayer::OpenThePurchase() {
  ClickWhenShown("OpenBoxButton");
  ClickWhenShown("CollectButton");
  Require(WaitFor([this] { return engine_.Find("ShopPurchasePresentation") == nullptr && InputFree(); }, 600),
          "the purchase's presentation stayed");
}

void JourneyPlayer::Intro() {
  RegisterScenes(engine_, LoadGameContent(engine_.platform().assets_folder()));
  engine_.LoadSceneNow(kIntroScene);
  Require(WaitForScene(kGameScene), "the map did not send the new player into the tutorial");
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
  Require(engine_.Find("Poster0") != nullptr, "the map shows no posters");
}

void JourneyPlayer::PosterPopup() {
  // The tutorial's poster is done; the first wanted is open.
  Require(Click("Poster1"), "no second poster");
  Require(engine_.Find("LevelPopup") != nullptr, "the poster opened no popup");
}

void JourneyPlayer::Run() {
  Require(Click("PlayButton"), "the popup has no play button");
  Require(WaitForScene(kGameScene), "the run did not start");
  const WantedController* run = Find<WantedController>(engine_);
  Require(run != nullptr && run->wanted_type == WantedType::BanjoOne, "the run is not of the first wanted");
  PlayOnToTheMap();
  // The map opened the popup of the wanted the run unlocked; the player closes it.
  Require(Shown("LevelPopup"), "the next wanted's popup did not open");
  Require(Click("LevelPopupExit"), "the popup has no way out");
  Require(WaitFor([this] { return !Shown("LevelPopup"); }, 100), "the popup stayed");
}

void JourneyPlayer::DailyClaim() {
  Require(Click("ShopTab"), "no shop tab");
  ClickWhenShown("DailyClaimPurchase", 200);
  OpenThePurchase();
}

void JourneyPlayer::ShopPurchase() {
  Require(Click("BoosterBundle0Purchase"), "no booster bundle");
  Require(Click("AreYouSureYes"), "the purchase asked nothing");
  OpenThePurchase();
}

void JourneyPlayer::SkinEquipped() {
  // The skins open with the fifth wanted; the shortcut stands until the journey plays that far.
  Find<WantedDataProvider>(engine_)->GetWantedConfig(WantedType::BanjoFive)->SetCompleteState(engine_, true);
  engine_.LoadScene(kMapScene);
  engine_.RunFrames(2);
  PlayOnToTheMap();
  Require(Click("SkinsTab"), "no skins tab");
  ClickWhenShown("SkinTumblebullet", 200);
  Require(Click("SkinEquipButton"), "no buy button");
  Require(WaitFor([this] { return DialogShown("RewardDialog") && InputFree(); }, 600), "no reveal of the bought skin");
  Require(Click("RewardDialog"), "the reveal went before its press");
  Require(WaitFor([this] { return engine_.Find("SkinReveal") == nullptr && InputFree(); }, 600),
          "the bought skin's reveal stayed");
  Require(Click("SkinEquipButton"), "no equip button");
}

}  // namespace corvane::journey
