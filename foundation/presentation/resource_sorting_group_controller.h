#pragma once

#include <vector>

#include "engine/object.h"
#include "foundation/animation/sorting_group_animator.h"

namespace corvane {

// The drawing groups of the enemy's hearts, bullets and shields, handed out together.
class ResourceSortingGroupController final : public engine::Component {
 public:
  engine::Ref<SortingGroupAnimator> enemy_hp;
  engine::Ref<SortingGroupAnimator> enemy_ammo;
  engine::Ref<SortingGroupAnimator> enemy_shield;
  std::vector<engine::Ref<SortingGroupAnimator>> enemy_resource_sorting_groups;

  // The hp, ammo and shield groups, in that order.
  const std::vector<engine::Ref<SortingGroupAnimator>>& GetEnemyResourceSortingGroupAnimators()
      const {
    return enemy_resource_sorting_groups;
  }

  void Awake() override;
};

}  // namespace corvane
