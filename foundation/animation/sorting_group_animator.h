#pragma once

#include <string>

#include "engine/object.h"
#include "engine/presentation/sorting_group.h"

namespace corvane {

// Moves a drawing group between its own drawing layer and the layers "Hide" and "Highlight", as
// the bonus modes and reward sequences do with the duel's HUD.
class SortingGroupAnimator final : public engine::Component {
 public:
  static constexpr const char* kHideLayer = "Hide";
  static constexpr const char* kHighlightLayer = "Highlight";

  // The group on this object unless another is set.
  engine::Ref<engine::SortingGroup> sorting_group;
  std::string defualt;

  void HideGroup();
  void HighlightGroup();
  void DefualtGroup();

  void Awake() override;

 private:
  void MoveTo(const std::string& layer);
};

}  // namespace corvane
