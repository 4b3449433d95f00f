/*
 * Sets the full-star sprite on the leading children of its object.
 */
#include "duel/screen/wanted_stars_controller.h"

#include <algorithm>

#include "engine/presentation/sprite_renderer.h"

namespace corvane {

void WantedStarsController::WantedStarCount(int stars) {
  if (stars <= 0) return;
  const auto& children = game_object().children();
  // Clamped to the children present: 5 stars on 3 children fill 3. Children past the count keep
  // their sprite.
  const int count = std::min(stars, static_cast<int>(children.size()));
  for (int i = 0; i < count; ++i) {
    if (auto* star = children[static_cast<std::size_t>(i)]->GetComponent<engine::SpriteRenderer>()) {
      star->sprite = full_star;
    }
  }
}

}  // namespace corvane
