#pragma once

#include <string>

#include "engine/object.h"

namespace corvane {

// A row of stars under a wanted poster; nothing in the game fills it any more.
class WantedStarsController : public engine::Component {
 public:
  std::string empty_star = "star_empty";
  std::string full_star = "star_full";

  // The first `stars` children show a full star; 0 changes nothing.
  void WantedStarCount(int stars);
};

}  // namespace corvane
