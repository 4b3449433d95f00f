/*
 * Fills the widgets of one info slider from an enemy's behaviour or type. Both public methods
 * gather four values from InfoProvider and pass them to Show, which skips any widget that isn't
 * set.
 */
#include "duel/screen/trait_info_controller.h"

#include <utility>

namespace corvane {

void TraitInfoController::Show(const std::string& sprite, engine::Color color, std::string title,
                               std::string text) {
  if (engine::SpriteRenderer* picture = icon.get()) picture->sprite = sprite;
  if (engine::SpriteRenderer* bar = slider.get()) bar->color = color;
  if (engine::UIText* label = name.get()) label->text = std::move(title);
  if (engine::UIText* label = description.get()) label->text = std::move(text);
}

// Name and text come from static methods and appear even without a provider. Sprite and colour
// need the instance, whose values Load may have changed; without one they fall back to an empty
// name and a default colour.
void TraitInfoController::SetInfoTrait(EnemyBehaviorName behaviour) {
  const InfoProvider* provider = info_provider.get();
  Show(provider != nullptr ? provider->GetTraitSprite(behaviour) : std::string(),
       provider != nullptr ? provider->GetTraitColor(behaviour) : engine::Color{},
       InfoProvider::GetTraitName(behaviour), InfoProvider::GetTraitText(behaviour));
}

void TraitInfoController::SetInfoSpecial(EnemyType type) {
  const InfoProvider* provider = info_provider.get();
  Show(provider != nullptr ? provider->GetSpecialSprite(type) : std::string(),
       provider != nullptr ? provider->GetSpecialColor(type) : engine::Color{},
       InfoProvider::GetSpecialName(type), InfoProvider::GetSpecialText(type));
}

}  // namespace corvane
