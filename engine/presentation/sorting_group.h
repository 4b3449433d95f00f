#pragma once

#include <string>

#include "engine/object.h"
#include "engine/presentation/sorting_layer.h"

namespace engine {

// Draws an object and its children as one unit at this layer and order, whatever their own
// renderers say.
class SortingGroup : public Cloneable<SortingGroup> {
 public:
  std::string sorting_layer = kDefaultSortingLayer;
  int sorting_order = 0;
};

}  // namespace engine
