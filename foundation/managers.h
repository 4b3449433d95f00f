#pragma once

// The process-wide managers' rules, in one place: each lives on a scene object named after its
// class in the first scene and is found by that name; the first of a kind keeps its object across
// scene loads, and a copy made while one lives destroys its own object at creation.

#include <string_view>

#include "engine/engine.h"

namespace corvane {

// In Awake: true when `self` is the one manager of its kind (its object now persists); false
// when another lives, in which case `self`'s object is on its way out.
template <class T>
bool ClaimSingleInstance(T& self) {
  for (const T* other : self.engine().template FindObjectsOfType<T>(true)) {
    if (other != &self) {
      self.engine().Destroy(self.game_object());
      return false;
    }
  }
  self.engine().DontDestroyOnLoad(self.game_object());
  return true;
}

// The manager of kind T on the live object named `object_name`, or null.
template <class T>
T* FindManager(std::string_view object_name) {
  engine::Engine* const live = engine::Engine::TryGet();
  if (live == nullptr) return nullptr;
  engine::GameObject* const object = live->Find(object_name);
  return object != nullptr ? object->GetComponent<T>() : nullptr;
}

}  // namespace corvane
