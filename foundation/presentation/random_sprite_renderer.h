#pragma once

#include <string>
#include <vector>

#include "engine/object.h"
#include "foundation/presentation/presentation_placeholders.h"

namespace corvane {

// Shows a picture drawn from AllSprites each time its object is shown.
class RandomSpriteRenderer final : public engine::Component {
 public:
  std::vector<std::string> AllSprites;

  void OnEnable() override;

 private:
  PlaceholderReport missing_report_;
};

}  // namespace corvane
