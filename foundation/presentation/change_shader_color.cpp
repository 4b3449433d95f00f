/*
 * Writes one colour into the shared material, so every renderer drawing with it changes; without a
 * material nothing happens.
 */
#include "foundation/presentation/change_shader_color.h"

namespace corvane {

void ChangeShaderColor::Update() {
  if (material) material->SetColor(colorname, outline_color);
}

void ChangeShaderColor::ChangeColorsTo(const engine::Color color) {
  if (material) material->SetColor(colorname, color);
}

}  // namespace corvane
