#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/math.h"
#include "engine/object.h"

namespace corvane {

// The named colour properties of a material, as a shader reads them; shared by the renderers
// that draw with it.
struct ShaderMaterial {
  std::map<std::string, engine::Color> colors;

  void SetColor(const std::string& name, engine::Color color) { colors[name] = color; }
  // White for a property never set.
  engine::Color GetColor(const std::string& name) const {
    const auto found = colors.find(name);
    return found != colors.end() ? found->second : engine::Color{};
  }
};

// Holds one colour property of a material at `outline_color`, every frame.
class ChangeShaderColor final : public engine::Component {
 public:
  std::shared_ptr<ShaderMaterial> material;
  std::string colorname = "_Color1out";
  engine::Color outline_color;

  // Sets the property once; the next frame sets outline_color again.
  void ChangeColorsTo(engine::Color color);

  void Update() override;
};

}  // namespace corvane
