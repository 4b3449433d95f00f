#pragma once

#include "engine/object.h"

namespace engine {

// Stacks the active children top to bottom by their local y: the first at -padding_top, each next
// one child_height + spacing lower. Their x is left alone.
class VerticalLayout : public Cloneable<VerticalLayout> {
 public:
  float spacing = 0;
  float padding_top = 0;
  float child_height = 1;

  void Rebuild();
  // Rebuilds in the next LateUpdate, once, however often it is asked for before then.
  void MarkForRebuild() { rebuild_pending_ = true; }
  bool rebuild_pending() const { return rebuild_pending_; }
  int rebuild_count() const { return rebuild_count_; }

  // Children may have come or gone while the layout was off.
  void OnEnable() override { MarkForRebuild(); }
  void LateUpdate() override;

 private:
  bool rebuild_pending_ = false;
  int rebuild_count_ = 0;
};

}  // namespace engine
