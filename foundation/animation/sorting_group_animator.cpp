/*
 * Awake records the group's starting layer in `defualt` and DefualtGroup returns to it, so Awake
 * has to run before the first move; without a group the moves do nothing.
 */
#include "foundation/animation/sorting_group_animator.h"

#include "foundation/presentation/sorting_layers.h"

namespace corvane {

void SortingGroupAnimator::Awake() {
  if (!sorting_group) sorting_group = GetComponent<engine::SortingGroup>();
  if (sorting_group) defualt = sorting_group->sorting_layer;
}

void SortingGroupAnimator::MoveTo(const std::string& layer) {
  if (sorting_group) sorting_group->sorting_layer = layer;
}

void SortingGroupAnimator::HideGroup() {
  MoveTo(kHideLayer);
}

void SortingGroupAnimator::HighlightGroup() {
  MoveTo(kHighlightLayer);
}

void SortingGroupAnimator::DefualtGroup() {
  MoveTo(defualt);
}

}  // namespace corvane
