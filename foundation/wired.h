#pragma once

#include "engine/object.h"

namespace corvane {

// A weak handle to a component seen through one of its interfaces: null once the component goes.
template <class I>
class Wired {
 public:
  Wired() = default;
  Wired(I* target) { set(target); }  // NOLINT: made from what it points at

  void set(I* target) {
    target_ = target;
    component_ = dynamic_cast<engine::Component*>(target);
    if (!component_) target_ = nullptr;
  }
  I* get() const { return component_ ? target_ : nullptr; }
  I* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  engine::Component* component() const { return component_.get(); }

 private:
  engine::Ref<engine::Component> component_;
  I* target_ = nullptr;
};

}  // namespace corvane
