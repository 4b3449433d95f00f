/*
 * Copies the three references into the list at creation, so they must be assigned before Awake.
 */
#include "foundation/presentation/resource_sorting_group_controller.h"

namespace corvane {

void ResourceSortingGroupController::Awake() {
  enemy_resource_sorting_groups = {enemy_hp, enemy_ammo, enemy_shield};
}

}  // namespace corvane
