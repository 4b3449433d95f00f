/*
 * Joins the skin catalogue with the player's stored skin states. Awake loads the records, lays the
 * stored flags over them, builds the index by type and then listens for remote prices. Unlocking
 * and claiming change the record in memory first and then write both flags through StoreFlags,
 * which merges them with the file. Equipped skins are not cached: they are read from their own
 * file at each request and checked by KnownSkinOrDefault. The static functions work on the stored
 * files alone, without the catalogue.
 */
#include "economy/skins/action_skin_data_provider.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

#include "duel/duel_collaborators.h"
#include "economy/remote_values.h"
#include "economy/stored_values.h"
#include "economy/unlock_tracker.h"
#include "engine/log.h"
#include "foundation/interfaces/analytics.h"
#include "foundation/managers.h"
#include "foundation/trackers/stat_tracker.h"

namespace corvane {
namespace {

constexpr const char* kLastUnlockedWantedKey = "last_unlocked_wanted";

// These are member names in the equipped-skins file, so renaming one would lose the choice stored
// for that slot. Any action but Load and Shield shares the shoot slot.
std::string SlotKey(EncounterAction action) {
  switch (action) {
    case EncounterAction::Load: return "load";
    case EncounterAction::Shield: return "shield";
    default: return "shoot";
  }
}

// Only a stored boolean true counts. A missing skin, a member that is no object, or a flag written
// as 1 or "true" reads as false.
bool StoredFlag(const nlohmann::json& stored, const std::string& key, const char* flag) {
  const auto skin = stored.find(key);
  if (skin == stored.end() || !skin->is_object()) return false;
  const auto value = skin->find(flag);
  return value != skin->end() && value->is_boolean() && value->get<bool>();
}

// Callers index the result by key, which nlohmann::json refuses with an exception on an array or a
// number, so anything else becomes an empty object.
nlohmann::json ReadObject(const StoreRead<nlohmann::json>& read) {
  return read.value.is_object() ? read.value : nlohmann::json::object();
}

// Both keys hold one JSON object. Any other JSON value ([...], "x", null, -1) is damaged: it is
// set aside as such and reads as missing, never as an empty object written over it.
StoreRead<nlohmann::json> ReadObjectStore(engine::Engine& engine, const char* key) {
  const DataSerializer<nlohmann::json> store(engine, key);
  StoreRead<nlohmann::json> read = ReadStore(store);
  if (read.outcome != StoreReadOutcome::Read || read.value.is_object()) return read;
  store_detail::SetAside(engine, key, store.path(),
                         DamagedFileError(key, std::string("it holds a JSON ") +
                                                   read.value.type_name() + ", not an object"),
                         ".damaged");
  read.value = nlohmann::json::object();
  // While writes to this path are held, the outcome is Unreadable instead, because SetAside by
  // itself makes Awake write the file anew.
  read.outcome = store_detail::WritesHeld(engine, store.path()) ? StoreReadOutcome::Unreadable
                                                                : StoreReadOutcome::SetAside;
  return read;
}

// A null record becomes an empty look, so the look methods can pass on a lookup without checking
// it.
std::optional<ActionSkinLook> LookOf(const ActionSkinData* skin) {
  if (skin == nullptr) return std::nullopt;
  return ActionSkinLook{skin->action_skin_type, skin->action_type, skin->original,
                        skin->actionframe,      skin->lockedframe, skin->particle,
                        skin->skin_audio};
}

// Replaces the first occurrence only; a text without the place comes back unchanged.
std::string Replace(std::string text, std::string_view place, const std::string& value) {
  const std::size_t at = text.find(place);
  if (at != std::string::npos) text.replace(at, place.size(), value);
  return text;
}

}  // namespace


void ActionSkinDataProvider::Awake() {
  // A second copy stops before it reads the files or starts to listen.
  if (!ClaimSingleInstance(*this)) return;
  if (!content_file.empty()) {
    std::vector<ActionSkinData> read =
        LoadActionSkinContent(engine().platform().assets_folder() + "/" + content_file).skins;
    // Appended, so records already in the list stay in front and keep their indices.
    action_skin_data_list.insert(action_skin_data_list.end(), read.begin(), read.end());
  }
  const StoreRead<nlohmann::json> stored = ReadObjectStore(engine(), kSkinDataKey);
  skin_data_writable_ = stored.writable();
  nlohmann::json flags = ReadObject(stored);
  // A file that was set aside is written again even if LoadDynamicData finds nothing to change.
  bool changed = stored.outcome == StoreReadOutcome::SetAside;
  LoadDynamicData(flags, changed);
  if (changed && skin_data_writable_) {
    try {
      DataSerializer<nlohmann::json>(engine(), kSkinDataKey).Save(flags);
    } catch (const std::exception& error) {
      engine::Log::Error(std::string("Could not save the skin states: ") + error.what());
    }
  }
  // Indices, unlike pointers, survive a reallocation of the list, but not a reordering or removal.
  // If a type is listed twice, the later record wins.
  for (std::size_t i = 0; i < action_skin_data_list.size(); ++i) {
    skin_name_to_data[action_skin_data_list[i].action_skin_type] = i;
  }
  EvaluateHasUnclaimedSkinsAndInvoke();
  // Comes last because Listen hands over the active document at once, and the handler sets prices
  // on the records loaded above.
  remote_.Listen(*this, [this](const nlohmann::json* document) { OnRemoteConfig(document); });
}

void ActionSkinDataProvider::OnDestroy() { remote_.Reset(); }

// The default skins are unlocked and claimed at every start; the store can only turn a false flag
// true. All of it lands in one write.
void ActionSkinDataProvider::LoadDynamicData(nlohmann::json& stored, bool& changed) {
  for (ActionSkinData& skin : action_skin_data_list) {
    const std::string key = skin.GetDynamicDataKey();
    if (ActionSkinData::IsDefault(skin.action_skin_type)) {
      skin.claimed = true;
      skin.unlocked = true;
      const nlohmann::json wanted = {{"unlocked", true}, {"claimed", true}};
      // Compared as a whole, so a start that finds the defaults already stored causes no write,
      // while a missing or differing member is replaced.
      if (!stored.contains(key) || stored[key] != wanted) {
        stored[key] = wanted;
        changed = true;
      }
    }
    if (!skin.unlocked) skin.unlocked = StoredFlag(stored, key, "unlocked");
    if (!skin.claimed) skin.claimed = StoredFlag(stored, key, "claimed");
  }
}

// Gives null without logging, so each caller decides how to report it. The pointer leads into the
// list and holds only while the list is not resized.
ActionSkinData* ActionSkinDataProvider::Record(ActionSkinType type) {
  const auto found = skin_name_to_data.find(type);
  return found == skin_name_to_data.end() ? nullptr : &action_skin_data_list[found->second];
}

const ActionSkinData* ActionSkinDataProvider::GetActionSkinData(ActionSkinType type) const {
  const auto found = skin_name_to_data.find(type);
  if (found == skin_name_to_data.end()) {
    // None is an ordinary way to say "no skin" and gives null silently; any other type that the
    // catalogue lacks is logged.
    if (type != ActionSkinType::None) {
      engine::Log::Error("The skin catalogue has no skin " + std::to_string(static_cast<int>(type)));
    }
    return nullptr;
  }
  return &action_skin_data_list[found->second];
}

// Accepts a number only if it names a catalogued skin of the asked slot. For example, the number
// of DefaultShield asked for Shoot is found, but its action_type is Shield, so the result is
// DefaultGun and a warning that opens with `source`.
ActionSkinType ActionSkinDataProvider::KnownSkinOrDefault(long long number, EncounterAction action,
                                                         std::string_view source) const {
  const ActionSkinType fallback = GetDefaultActionSkinForAction(action);
  const auto type = ActionSkinTypeFromNumber(number);
  if (type) {
    const auto found = skin_name_to_data.find(*type);
    if (found != skin_name_to_data.end() &&
        action_skin_data_list[found->second].action_type == action) {
      return *type;
    }
  }
  engine::Log::Warning(std::string(source) + " names the skin " + std::to_string(number) +
                       ", which is no skin of the " + SlotKey(action) + " slot; it shows " +
                       std::string(ActionSkinTypeName(fallback)));
  return fallback;
}

// Reads the file at each call, so a newly equipped skin shows at once. A slot with no stored
// member is ordinary and gives the default without a warning.
ActionSkinType ActionSkinDataProvider::GetSelectedActionSkin(EncounterAction action) const {
  const ActionSkinType fallback = GetDefaultActionSkinForAction(action);
  const StoreRead<nlohmann::json> read = ReadObjectStore(engine(), kSelectedSkinsKey);
  if (!read.value.is_object()) return fallback;
  const auto member = read.value.find(SlotKey(action));
  if (member == read.value.end()) return fallback;
  // A value that is no string, or no known key, goes on as -1, so the default is then taken with a
  // warning.
  const auto type = member->is_string() ? ActionSkinTypeFromKey(member->get<std::string>())
                                        : std::nullopt;
  return KnownSkinOrDefault(type ? static_cast<long long>(*type) : -1, action,
                            "The equipped skins");
}

// Null remains possible when the catalogue lacks the slot's default skin, so callers must check.
const ActionSkinData* ActionSkinDataProvider::GetSelectedActionSkinData(
    EncounterAction action) const {
  if (const ActionSkinData* skin = GetActionSkinData(GetSelectedActionSkin(action))) return skin;
  return GetActionSkinData(GetDefaultActionSkinForAction(action));
}

// The order is Load, Shield, Shoot, and each entry costs its own read of the file.
std::vector<ActionSkinType> ActionSkinDataProvider::GetSelectedActionSkinList() const {
  return {GetSelectedActionSkin(EncounterAction::Load),
          GetSelectedActionSkin(EncounterAction::Shield),
          GetSelectedActionSkin(EncounterAction::Shoot)};
}

void ActionSkinDataProvider::SetSelectedActionSkin(EncounterAction action, ActionSkinType type) {
  const ActionSkinData* const skin = GetActionSkinData(type);
  // A locked skin is refused without a message; an unknown one has been logged by the lookup,
  // unless it is None.
  if (skin == nullptr || !skin->IsUnlocked()) return;
  if (skin->action_type != action) {
    engine::Log::Error("Refused to equip " + std::string(ActionSkinTypeName(type)) + " in the " +
                       SlotKey(action) + " slot");
    return;
  }
  const DataSerializer<nlohmann::json> store(engine(), kSelectedSkinsKey);
  const StoreRead<nlohmann::json> read = ReadObjectStore(engine(), kSelectedSkinsKey);
  if (!read.writable()) return;
  // Starts from the stored object, so the choices of the other slots survive the write.
  nlohmann::json selected = ReadObject(read);
  selected[SlotKey(action)] = ActionSkinTypeKey(type);
  try {
    store.Save(selected);
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Could not save the equipped skins: ") + error.what());
  }
}

// Draws among all skins of the slot, locked ones included.
const ActionSkinData* ActionSkinDataProvider::GetRandomActionSkinData(
    EncounterAction action) const {
  std::vector<const ActionSkinData*> slot;
  for (const ActionSkinData& skin : action_skin_data_list) {
    if (skin.action_type == action) slot.push_back(&skin);
  }
  if (slot.empty()) return nullptr;
  // The upper bound is excluded: three skins give an index from 0 to 2. An empty slot has to
  // return before this, as there would be nothing to index.
  const int index = engine().platform().random().Range(0, static_cast<int>(slot.size()));
  return slot[static_cast<std::size_t>(index)];
}

std::optional<ActionSkinLook> ActionSkinDataProvider::EquippedSkinLook(EncounterAction slot) const {
  return LookOf(GetSelectedActionSkinData(slot));
}

// The type passes through its number, so a skin of another slot, or one that the catalogue lacks,
// ends as the slot's default.
std::optional<ActionSkinLook> ActionSkinDataProvider::SkinLookOrDefault(
    ActionSkinType type, EncounterAction slot, std::string_view source) const {
  return LookOf(GetActionSkinData(KnownSkinOrDefault(static_cast<long long>(type), slot, source)));
}

std::optional<ActionSkinLook> ActionSkinDataProvider::RandomSkinLook(EncounterAction slot) const {
  return LookOf(GetRandomActionSkinData(slot));
}

// Both flags as the runtime holds them, each kept true where the file already says so: a flag
// whose own write failed is stored with the next write of the skin.
void ActionSkinDataProvider::StoreFlags(const ActionSkinData& skin) {
  if (!skin_data_writable_) {
    throw std::runtime_error("\"skin_data\" could not be read this run");
  }
  const DataSerializer<nlohmann::json> store(engine(), kSkinDataKey);
  // Read afresh instead of kept from the start, so flags that StoreUnlocked has written meanwhile
  // are not lost.
  const StoreRead<nlohmann::json> read = ReadObjectStore(engine(), kSkinDataKey);
  if (!read.writable()) throw std::runtime_error("\"skin_data\" could not be read");
  nlohmann::json stored = ReadObject(read);
  const std::string key = skin.GetDynamicDataKey();
  // If the runtime holds unlocked true and claimed false while the file says claimed true, both
  // are stored as true.
  const bool unlocked = skin.unlocked || StoredFlag(stored, key, "unlocked");
  const bool claimed = skin.claimed || StoredFlag(stored, key, "claimed");
  if (!stored.contains(key) || !stored[key].is_object()) stored[key] = nlohmann::json::object();
  stored[key]["unlocked"] = unlocked;
  stored[key]["claimed"] = claimed;
  store.Save(stored);
}

// For callers that cannot act on a failure: it is logged, and the record in memory keeps its new
// flags.
void ActionSkinDataProvider::SaveFlags(const ActionSkinData& skin) {
  try {
    StoreFlags(skin);
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Could not save the skin states: ") + error.what());
  }
}

// Needs no provider in the scene and changes no record in memory. A failure is thrown, so the
// caller learns that the unlock was not stored; a claimed flag already in the file is kept.
void ActionSkinDataProvider::StoreUnlocked(engine::Engine& engine, ActionSkinType type) {
  const DataSerializer<nlohmann::json> store(engine, kSkinDataKey);
  const StoreRead<nlohmann::json> read = ReadObjectStore(engine, kSkinDataKey);
  if (!read.writable()) throw std::runtime_error("\"skin_data\" could not be read");
  nlohmann::json stored = ReadObject(read);
  const std::string key = ActionSkinTypeKey(type);
  if (!stored.contains(key) || !stored[key].is_object()) stored[key] = {{"unlocked", false}, {"claimed", false}};
  stored[key]["unlocked"] = true;
  store.Save(stored);
}

void ActionSkinDataProvider::UnlockActionSkin(ActionSkinType type) {
  ActionSkinData* const skin = Record(type);
  if (skin == nullptr) {
    engine::Log::Error("Cannot unlock the skin " + std::to_string(static_cast<int>(type)) +
                       ": the catalogue lacks it");
    return;
  }
  // Repeating an unlock does nothing: no write, no analytics event, no new pending drop.
  if (skin->unlocked) return;
  try {
    Unlock(*skin);
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Could not save the skin states: ") + error.what());
  }
}

// Unlike UnlockActionSkin, it throws when the skin is unknown or its flags were not stored, so the
// caller can tell whether the grant is complete.
void ActionSkinDataProvider::GrantActionSkin(ActionSkinType type) {
  ActionSkinData* const skin = Record(type);
  if (skin == nullptr) {
    throw std::runtime_error("the catalogue lacks the skin " +
                             std::to_string(static_cast<int>(type)));
  }
  // The skin may be unlocked in memory only, after an earlier write failed, so its flags are
  // stored again, without repeating the other effects of an unlock.
  if (skin->unlocked) {
    StoreFlags(*skin);
  } else {
    Unlock(*skin);
  }
}

void ActionSkinDataProvider::Unlock(ActionSkinData& skin) {
  skin.unlocked = true;
  // A storing failure is held back until the end: the event, the pending drop and the unclaimed
  // state must still follow the unlock in memory. Throwing at once would skip them, and a repeated
  // unlock would not make up for them.
  std::exception_ptr not_stored;
  try {
    StoreFlags(skin);
  } catch (...) {
    not_stored = std::current_exception();
  }
  PostSkinUnlock(skin);
  // Stored as the skin's number, which LoadPendingLootDrop reads back. The key holds one number,
  // so a later drop takes the place of an earlier one.
  if (skin.skin_unlock_type == SkinUnlockType::LootDrop) {
    try {
      DataSerializer<int>(engine(), kLootDropKey).Save(static_cast<int>(skin.action_skin_type));
    } catch (const std::exception& error) {
      engine::Log::Error(std::string("Could not save the pending loot-drop skin: ") +
                         error.what());
    }
  }
  EvaluateHasUnclaimedSkinsAndInvoke();
  if (not_stored) std::rethrow_exception(not_stored);
}

void ActionSkinDataProvider::PostSkinUnlock(const ActionSkinData& skin) {
  auto* const analytics = Find<ParvexAnalyticsInterface>(engine());
  // Returns before the read below, so without analytics the stored number is left untouched.
  if (analytics == nullptr) return;
  int wanted_progress = 0;
  try {
    // Nothing else reads the file: a damaged one is set aside here, so the next unlock that
    // writes it does not replace it unseen. The event then says 0.
    wanted_progress = DataSerializer<int>(engine(), kLastUnlockedWantedKey).LoadOrDefault();
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("Could not read the last unlocked wanted: ") + error.what());
  }
  analytics->PostEventMessage(
      "SkinUnlock",
      {{"skin_name", std::string(ActionSkinTypeName(skin.action_skin_type))},
       {"wanted_progress", wanted_progress}},
      true);
}

// Does not recompute has_unclaimed_skins or raise skin_claim_event; both wait for the next call of
// EvaluateHasUnclaimedSkinsAndInvoke.
void ActionSkinDataProvider::ClaimActionSkin(ActionSkinType type) {
  ActionSkinData* const skin = Record(type);
  if (skin == nullptr || skin->claimed) return;
  skin->claimed = true;
  SaveFlags(*skin);
}

void ActionSkinDataProvider::EvaluateHasUnclaimedSkinsAndInvoke() {
  has_unclaimed_skins = std::any_of(action_skin_data_list.begin(), action_skin_data_list.end(),
                                    [](const ActionSkinData& skin) {
                                      return skin.unlocked && !skin.claimed;
                                    });
  // Raised after the flag is set, so listeners see the new value, and also when that value is the
  // same as before.
  skin_claim_event.Invoke();
}

// A Gold skin's text is built from its current price, so it follows remote changes, and its own
// quest_text is not used. The places are filled only for a Challenge skin with format_quest_text
// and an unlock rule; otherwise quest_text is returned as written.
std::string ActionSkinDataProvider::GetQuestText(const ActionSkinData& skin) const {
  if (skin.skin_unlock_type == SkinUnlockType::Gold) {
    return "Purchase for <color=#ffd100>" + std::to_string(skin.gold_cost) + "</color> gold";
  }
  if (skin.skin_unlock_type != SkinUnlockType::Challenge || !skin.format_quest_text) {
    return skin.quest_text;
  }
  const std::optional<UnlockData> rule =
      UnlockTracker::GetActionSkinTypeUnlockData(skin.action_skin_type);
  if (!rule) return skin.quest_text;
  const StatTracker* const stats = Find<StatTracker>(engine());
  const float value = stats != nullptr ? stats->GetValue(rule->stat_type) : 0.0f;
  // The fraction is cut and the value capped at the goal: with a goal of 10, a stat of 3.7 shows 3
  // and a stat of 12 shows 10.
  const long long progress =
      std::min<long long>(static_cast<long long>(value), rule->amount_to_unlock);
  // The colour tag opens at "{0}" and closes at "{1}", so the text between them is coloured too,
  // and a quest text must hold both places in this order.
  std::string text = Replace(skin.quest_text, "{0}", "<color=#ffd100>" + std::to_string(progress));
  return Replace(std::move(text), "{1}", std::to_string(rule->amount_to_unlock) + "</color>");
}

void ActionSkinDataProvider::OnRemoteConfig(const nlohmann::json* document) {
  for (ActionSkinData& skin : action_skin_data_list) {
    if (skin.skin_unlock_type != SkinUnlockType::Gold) continue;
    const std::string path =
        "skins." + std::string(ActionSkinTypeName(skin.action_skin_type)) + ".gold";
    // A missing key keeps the current price, and a negative one becomes 0: a remote -5 is stored
    // as 0.
    skin.gold_cost = std::max(0, JsonUtils::GetOrDefault<int>(document, path, skin.gold_cost));
  }
}

ActionSkinType ActionSkinDataProvider::LoadPendingLootDrop(engine::Engine& engine) {
  const DataSerializer<nlohmann::json> store(engine, kLootDropKey);
  // Unlock writes an int, but the read takes any JSON, so that a value of another kind reaches the
  // check below instead of failing to convert.
  const StoreRead<nlohmann::json> read = ReadStore(store);
  if (read.outcome != StoreReadOutcome::Read) return ActionSkinType::None;
  const auto type = read.value.is_number_integer()
                        ? ActionSkinTypeFromNumber(read.value.get<long long>())
                        : std::nullopt;
  // Reading does not use up the drop: the file stays until RemovePendingLootDrop is called.
  if (type) return *type;
  // Not a skin's number: kept aside for a look, and no skin drops.
  store_detail::SetAside(engine, kLootDropKey, store.path(),
                         DamagedFileError(kLootDropKey, "names no skin: " + read.value.dump()),
                         ".damaged");
  return ActionSkinType::None;
}

void ActionSkinDataProvider::RemovePendingLootDrop(engine::Engine& engine) {
  DataSerializer<nlohmann::json>(engine, kLootDropKey).Remove();
}

}  // namespace corvane
