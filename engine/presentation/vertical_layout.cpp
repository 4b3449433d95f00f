/*
 * Places the children in list order from a running y offset, where inactive or destroyed ones take
 * no slot, and clears any pending rebuild mark.
 */
#include "engine/presentation/vertical_layout.h"

namespace engine {

void VerticalLayout::Rebuild() {
  rebuild_pending_ = false;
  ++rebuild_count_;
  float y = -padding_top;
  for (GameObject* child : game_object().children()) {
    if (!child->active_self() || child->destroyed()) continue;
    child->transform().position.y = y;
    y -= child_height + spacing;
  }
}

void VerticalLayout::LateUpdate() {
  if (rebuild_pending_) Rebuild();
}

}  // namespace engine
