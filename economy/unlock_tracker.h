#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "duel/duel_collaborators.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "foundation/encounter/action_skin_type.h"
#include "foundation/interfaces/unlock_tracker_interface.h"
#include "foundation/trackers/stat_tracker.h"

namespace corvane {

class ActionSkinDataProvider;

// One rule: the skin unlocks once the stat has reached the amount.
struct UnlockData {
  int amount_to_unlock = 0;
  StatType stat_type = StatType::None;
  ActionSkinType action_skin_type = ActionSkinType::None;
  std::string unlock_text;
};

// The stat rules that unlock skins. A manager of the first scene kept across scene loads (a
// second copy destroys its own object); it takes the stat tracker and the skin service when it
// wakes, so both must wake first. Main thread only.
class UnlockTracker final : public engine::Component,
                            public UnlockTrackerInterface {
 public:
  using UnlockTrackerInterface::kObjectName;


  // The rules in evaluation order.
  static const std::vector<UnlockData>& unlock_list();
  // The first rule of the skin; nullopt for a skin no rule unlocks.
  static std::optional<UnlockData> GetActionSkinTypeUnlockData(ActionSkinType type);

  // Unlocks, through the skin service, the skin of every rule whose stat has reached its amount,
  // unless that skin is already unlocked.
  void EvaluateAll() override;

  void Awake() override;

 private:
  engine::Ref<StatTracker> stats_;
  engine::Ref<ActionSkinDataProvider> skins_;
};

}  // namespace corvane
