/*
 * Draws a new sprite on each enable and writes it to the sprite renderer on the same object;
 * without a renderer it does nothing.
 */
#include "foundation/presentation/random_sprite_renderer.h"

#include "engine/engine.h"
#include "engine/presentation/sprite_renderer.h"

namespace corvane {

void RandomSpriteRenderer::OnEnable() {
  engine::SpriteRenderer* const renderer = GetComponent<engine::SpriteRenderer>();
  if (renderer == nullptr) return;
  if (AllSprites.empty()) {
    missing_report_.Report("RandomSpriteRenderer on \"" + game_object().name() + "\"", "AllSprites",
                           "is empty");
    renderer->sprite = std::string(kPlaceholderSprite);
    return;
  }
  // The empty list has returned above, so the range holds at least one index.
  const int index = engine().platform().random().Range(0, static_cast<int>(AllSprites.size()));
  renderer->sprite = AllSprites[static_cast<std::size_t>(index)];
}

}  // namespace corvane
