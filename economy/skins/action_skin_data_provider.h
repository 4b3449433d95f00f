#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/remote_values.h"
#include "economy/skins/action_skin_data.h"
#include "engine/engine.h"
#include "engine/event.h"
#include "engine/object.h"
#include "foundation/interfaces/action_skin_catalogue.h"
#include "foundation/store/data_serializer.h"

namespace corvane {

// The skin service: which skins exist, which are unlocked and claimed, which one is equipped in
// each action slot, the gold prices, and the one skin waiting to drop in a sack. A manager of the
// first scene kept across scene loads (a second copy destroys its own object). Every query of the
// equipped skins reads its store again; none of them ever hands out a missing record. Main thread
// only.
class ActionSkinDataProvider final : public engine::Component, public ActionSkinCatalogue {
 public:
  static constexpr std::string_view kObjectName = "ActionSkinDataProvider";
  static constexpr const char* kSkinDataKey = "skin_data";
  static constexpr const char* kSelectedSkinsKey = "selected_action_skins";
  static constexpr const char* kLootDropKey = "sltskin";


  ActionSkinDataProvider() = default;
  // With the catalogue read at start: the service reads no file.
  explicit ActionSkinDataProvider(std::vector<ActionSkinData> catalogue)
      : content_file(), action_skin_data_list(std::move(catalogue)) {}

  // The catalogue file under the assets folder, read when the service wakes; empty reads none
  // (a test then fills action_skin_data_list itself before the object wakes).
  std::string content_file = ActionSkinContent::kFileName;
  std::vector<ActionSkinData> action_skin_data_list;
  bool has_unclaimed_skins = false;
  // Raised after every re-evaluation of has_unclaimed_skins.
  engine::Event<> skin_claim_event;

  // Null for None and for a type the catalogue lacks (logged).
  const ActionSkinData* GetActionSkinData(ActionSkinType type) const;
  // The equipped skin of the slot; a missing, unknown or wrong-slot value gives the slot's default
  // (an unknown one with a warning).
  ActionSkinType GetSelectedActionSkin(EncounterAction action) const;
  // Never null once the catalogue is loaded.
  const ActionSkinData* GetSelectedActionSkinData(EncounterAction action) const;
  // Load, Shield, Shoot.
  std::vector<ActionSkinType> GetSelectedActionSkinList() const;
  // Refuses (logged) a locked skin, a skin the catalogue lacks and a skin of another slot.
  void SetSelectedActionSkin(EncounterAction action, ActionSkinType type);
  // Uniform over the catalogue's skins of the slot, locked or not; null for a slot without skins.
  const ActionSkinData* GetRandomActionSkinData(EncounterAction action) const;
  // A skin named from outside (a file, a sack, a peer): the skin itself when the catalogue holds it
  // in that slot, else the slot's default, with one warning naming `source`.
  ActionSkinType KnownSkinOrDefault(long long number, EncounterAction action,
                                    std::string_view source) const;

  // The catalogue as the duel wears it; nullopt only while the catalogue lacks the skin of an
  // answer (it never does once awake).
  std::optional<ActionSkinLook> EquippedSkinLook(EncounterAction slot) const override;
  std::optional<ActionSkinLook> SkinLookOrDefault(ActionSkinType type, EncounterAction slot,
                                                  std::string_view source) const override;
  std::optional<ActionSkinLook> RandomSkinLook(EncounterAction slot) const override;

  // Unlocks a locked skin: the flag is written, SkinUnlock is posted, a LootDrop skin becomes the
  // pending drop, and skin_claim_event is raised. A skin already unlocked is left alone.
  void UnlockActionSkin(ActionSkinType type);
  // Unlocks a skin a grant gives (a skin bought for gold): as UnlockActionSkin, and its flag is
  // stored also when an earlier try of the grant left it unlocked only in memory. Throws when the
  // flag cannot be stored, so the grant stays unfinished.
  void GrantActionSkin(ActionSkinType type);
  // Stores the skin as unlocked while no catalogue is awake (a start completing a purchase), for
  // the catalogue to read when it wakes. Throws when the file cannot be written.
  static void StoreUnlocked(engine::Engine& engine, ActionSkinType type);
  // Whether the catalogue has read its skins (it has woken) and holds this one.
  bool Holds(ActionSkinType type) const { return skin_name_to_data.contains(type); }
  // False when "skin_data" could not be read this run, so no unlock is stored.
  bool skin_data_writable() const { return skin_data_writable_; }
  void ClaimActionSkin(ActionSkinType type);
  bool HasUnclaimedSkins() const { return has_unclaimed_skins; }
  void EvaluateHasUnclaimedSkinsAndInvoke();
  // The unlock hint of the skins screen.
  std::string GetQuestText(const ActionSkinData& skin) const;
  // Gold prices from the remote document ("skins.<name>.gold"); null or missing keys keep them,
  // and a negative price reads as 0.
  void OnRemoteConfig(const nlohmann::json* document);

  // The pending loot-drop skin; None when there is none or the stored number names no skin.
  static ActionSkinType LoadPendingLootDrop(engine::Engine& engine);
  static void RemovePendingLootDrop(engine::Engine& engine);

  void Awake() override;
  void OnDestroy() override;

 private:
  ActionSkinData* Record(ActionSkinType type);
  // Writes the skin's state into "skin_data"; refused while that file could not be read. Throws
  // when it is not stored.
  void StoreFlags(const ActionSkinData& skin);
  // StoreFlags, a failure logged.
  void SaveFlags(const ActionSkinData& skin);
  // Unlocks a locked skin; throws when its flag is not stored (the skin stays unlocked in memory).
  void Unlock(ActionSkinData& skin);
  void LoadDynamicData(nlohmann::json& stored, bool& changed);
  void PostSkinUnlock(const ActionSkinData& skin);

  std::map<ActionSkinType, std::size_t> skin_name_to_data;
  bool skin_data_writable_ = true;
  RemoteConfigListener remote_;
};

}  // namespace corvane
