#pragma once

#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/presentation/sorting_layer.h"

namespace engine {

// What a sprite looks like on screen. The back end draws it centred on the object's world
// position, scaled by the object's world scale, in (sorting_layer, sorting_order) order.
class SpriteRenderer : public Cloneable<SpriteRenderer> {
 public:
  std::string sprite;  // the picture's name; empty draws nothing
  Color color;
  bool flip_x = false;
  bool flip_y = false;
  std::string sorting_layer = kDefaultSortingLayer;
  int sorting_order = 0;
  Vec2 size{1, 1};  // world units at scale 1
};

}  // namespace engine
