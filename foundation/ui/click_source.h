#pragma once

#include <functional>

#include "engine/event.h"

namespace corvane {

// Anything the player can click, as seen by code that only needs to hear the click.
class ClickSource {
 public:
  virtual ~ClickSource() = default;

  virtual engine::Event<>::Id AddClickListener(std::function<void()> listener) = 0;
  virtual void RemoveClickListener(engine::Event<>::Id id) = 0;
};

}  // namespace corvane
