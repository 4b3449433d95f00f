/*
 * Drives the game from first start to quit by walking a fixed table of steps, each a member
 * function that presses objects by name and waits for what should follow. Play runs the table,
 * reads the stores after each step and hands the result to on_step, and the first exception ends
 * the walk. A press turns an object's place into a screen point and sends it through the Clicker.
 * Frames and WaitFor both go through Pace, so one flag slows every wait to the online duel's
 * speed. The rest converts StoredState to and from JSON and fills it from the data folder.
 */
#include "tools/journey/journey.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "campaign/campaign_config.h"
#include "campaign/campaign_types.h"
#include "campaign/wanted_type_save_controller.h"
#include "duel/enemy/encounter_enemy.h"
#include "duel/screen/ammo_controller.h"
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
#include "foundation/trackers/daily_claim_tracker.h"
#include "foundation/ui/text_box_controller.h"
#include "multiplayer/streaks/multiplayer_streak_controller.h"
#include "services/desktop_ad_card.h"
#include "services/ironsource_controller.h"
#include "tools/game_server/game_server.h"
#include "tools/journey/journey_parts.h"
#include "tools/journey/rival.h"

namespace corvane::journey {

using namespace internal;

namespace {

// A failed conversion throws before the assignment, so `value` keeps what it held. Only the JSON
// library's own exceptions count as a failed read; others pass through.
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

// The type check comes first because the library's get<int> converts other numbers and booleans
// without complaint: 2.7 would read as 2 and true as 1.
bool ReadInt(const nlohmann::json& json, const char* name, int& value) {
  const auto member = json.find(name);
  return member != json.end() && member->is_number_integer() && ReadMember(json, name, value);
}

bool ReadBool(const nlohmann::json& json, const char* name, bool& value) {
  const auto member = json.find(name);
  return member != json.end() && member->is_boolean() && ReadMember(json, name, value);
}

}  // namespace

// The keys are a contract with FromJson, which refuses a document that lacks one of them: a new
// member has to be added in both places.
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
  // The chain stops at the first member that is missing or of the wrong type, leaving `state` half
  // filled, which is why it is dropped below. Members it does not know are ignored.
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
    // Several entries of one booster add up: counts of 2 and 1 give 3. An entry with a count of 0
    // still makes a key, and operator== tells that map from one without the key.
    const BoosterItem& item = entry.GetItemData();
    state.boosters[std::string(BoosterTypeName(item.booster_type))] += item.count;
  }
  const nlohmann::json wanteds = LoadStore<nlohmann::json>(engine, kWantedProgressKey);
  for (const auto& entry : EnumNames<WantedType>::table) {
    // The checks come before the lookup because operator[] on a const JSON object must not be
    // given a key it lacks. A wanted with no entry counts as not complete.
    if (wanteds.is_object() && wanteds.contains(WantedKey(entry.value)) &&
        FlagSet(wanteds[WantedKey(entry.value)], "complete")) {
      state.complete_wanteds.emplace_back(entry.name);
    }
  }
  // operator== compares the vectors element by element, so without the sort the result would
  // depend on the enum table's order.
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
    // The store's slot keys are the action names in lower case, while the result keeps the names
    // as they are. The lambda takes unsigned char because tolower is undefined for negative
    // values.
    std::transform(slot.begin(), slot.end(), slot.begin(), [](unsigned char c) { return std::tolower(c); });
    // A slot that is absent or holds no string is left out of the map, not stored as an empty
    // name.
    if (!selected.is_object() || !selected.contains(slot) || !selected[slot].is_string()) continue;
    // A key that matches no known skin is kept as its raw text, so it shows up in a comparison
    // instead of vanishing.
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

// The lambdas hold references to the engine and the script, so both must outlive the returned
// Clicker.
Clicker ScriptedClicker(engine::Engine& engine, engine::ScriptedInput& script) {
  Clicker clicker;
  clicker.mouse = [&engine, &script](MouseEdge edge, engine::Vec2 screen) {
    // Input is scheduled for the coming frame: at a count of 10 the edge lands on frame 11. The
    // caller has to run a frame before it sends the other edge, or both fall on the same one.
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
    // Return comes one frame after the text, so the entry already holds the text when it is
    // submitted. It takes two frames for the whole entry to go through.
    script.Key(frame + 1, engine::key::Return);
  };
  return clicker;
}

// The order matters, since steps start where the one before stopped: poster_popup leaves the popup
// open for loss, loss leaves the game over screen up for revive, and merchant_stop fights on in
// the revived duel. The order of the declarations in the class has no bearing.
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
  // The rival is a client of the server, so it goes first, while the server still runs. Both
  // pointers are null when the online duel is off.
  rival_.reset();
  if (server_) server_->Stop();
}

std::string JourneyPlayer::Play() {
  // Seeding comes before the first step, so that everything the steps draw from the game's dice
  // follows from the seed.
  engine_.platform().random().Seed(options_.seed);
  const auto listener =
      engine_.scene_loaded_event.Add([this](const std::string& scene) { scenes_loaded_.push_back(scene); });
  std::string failure;
  for (const Step& step : Steps()) {
    try {
      (this->*step.play)();
      // Reading the stores and calling on_step happen inside the try, so a damaged store or a
      // throwing callback is reported as a failure of this step.
      const StepRecord record{step.name, ReadStoredState(engine_)};
      if (options_.on_step) options_.on_step(record);
    } catch (const std::exception& error) {
      // A failure in the map step reads like: map: the map shows no posters (scene "...", last
      // press LootCollectButton).
      failure = std::string(step.name) + ": " + error.what() + " (scene \"" + engine_.active_scene() +
                "\", last press " + (clicks_.empty() ? "none" : clicks_.back()) + ")";
      break;
    }
  }
  // The listener captures `this`, so it is taken off the engine, which may outlive the player. The
  // loop leaves by break, not return, so that a failed step gets here too.
  engine_.scene_loaded_event.Remove(listener);
  return failure;
}

// The throw unwinds through any depth of helpers and waits, so they need not pass a result up.
// `what` is built even when the condition holds.
void JourneyPlayer::Require(bool condition, const std::string& what) const {
  if (!condition) throw StepFailed(what);
}

// A scene without an input controller counts as locked, so waits carry on until one exists.
bool JourneyPlayer::InputFree() const {
  const InputController* input = Find<InputController>(engine_);
  return input != nullptr && !input->input_lock;
}

// An object that is active itself but sits under an inactive parent does not count as shown.
// Whether the camera sees it is not looked at.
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
  // The count starts over at each locked check: free, free, locked, free, free, free passes on the
  // sixth. The wait's result is dropped on purpose of no check here: after 400 frames the press is
  // made even if input is still locked.
  WaitFor([&] { free_frames = InputFree() ? free_frames + 1 : 0; return free_frames >= 3; }, 400);
  return ClickNow(name);
}

bool JourneyPlayer::ClickNow(const std::string& name) {
  // The name is recorded before the lookup, so clicks_ also holds presses that found no object,
  // and a failure text can name them.
  clicks_.push_back(name);
  engine::GameObject* object = engine_.Find(name);
  if (object == nullptr) return false;
  const engine::Camera* camera = engine::Camera::main(engine_);
  if (camera == nullptr) return false;
  // The press goes to a point on the screen, not to the object itself, so what the game finds at
  // that point receives it.
  const engine::Vec2 screen = camera->WorldToScreen(object->world_position().xy());
  clicker_.mouse(MouseEdge::Down, screen);
  Frames(1);
  clicker_.mouse(MouseEdge::Up, screen);
  // The first frame carries the release, the second leaves the game time to act on it before the
  // caller looks at the result.
  Frames(2);
  return true;
}

void JourneyPlayer::ClickWhenShown(const std::string& name, int max_frames) {
  // max_frames bounds only the showing; Click may then wait up to 400 more for steady input. The
  // object can disappear in that time, hence the second message.
  Require(WaitFor([&] { return Shown(name) && InputFree(); }, max_frames), name + " never showed");
  Require(Click(name), name + " went before its press");
}

void JourneyPlayer::Frames(int count) {
  for (int i = 0; i < count; ++i) {
    // Frames run one at a time, because a single RunFrames(count) would give Pace no chance to act
    // between them.
    engine_.RunFrames(1);
    Pace();
  }
}

void JourneyPlayer::Pace() const {
  if (!paced_) return;
  std::this_thread::sleep_for(kOnlineFrameWall);
  // The rival gets the total since its start, not an increment: started at frame 1200 and now at
  // 1500, it may have played 300.
  if (rival_) rival_->AllowFrames(engine_.time().frame_count() - rival_started_at_);
}

bool JourneyPlayer::WaitFor(const std::function<bool()>& condition, int max_frames) {
  // RunUntil runs the frames itself, past Frames, so the pacing has to sit in the condition it
  // calls.
  return engine_.RunUntil([&] {
    Pace();
    return condition();
  }, max_frames);
}

bool JourneyPlayer::WaitOnTheWallClock(const std::function<bool()>& condition, double seconds) {
  const auto started = std::chrono::steady_clock::now();
  // Unscaled time keeps counting when the game slows or stops its own time scale, so the
  // comparison with the wall clock holds then too.
  const double game_started = engine_.time().unscaled_time();
  while (!condition()) {
    if (SecondsSince(started) > seconds) return false;
    // With 2.0 game seconds and 0.5 wall seconds gone, the game is 1.5 ahead and sleeps that long
    // before its next frame. A paced journey skips this, as Pace already sleeps in each frame.
    const double ahead = engine_.time().unscaled_time() - game_started - SecondsSince(started);
    if (!paced_ && ahead > 0) std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
    Frames(1);
  }
  return true;
}

}  // namespace corvane::journey
