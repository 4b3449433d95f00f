#pragma once

#include "duel/screen/info_provider.h"
#include "engine/object.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/ui_text.h"
#include "foundation/encounter/enemy_types.h"

namespace corvane {

// One slider of the info panel: an icon, a coloured bar, a name and a description.
class TraitInfoController : public engine::Component {
 public:
  engine::Ref<engine::SpriteRenderer> icon;
  engine::Ref<engine::SpriteRenderer> slider;
  engine::Ref<engine::UIText> name;
  engine::Ref<engine::UIText> description;
  engine::Ref<InfoProvider> info_provider;

  void SetInfoTrait(EnemyBehaviorName behaviour);
  void SetInfoSpecial(EnemyType type);

 private:
  void Show(const std::string& sprite, engine::Color color, std::string title, std::string text);
};

}  // namespace corvane
