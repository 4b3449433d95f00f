#pragma once

// How a manager or collaborator is found, in one place.
//
// - Each is found by the name of its scene object, through Find<T>(engine), on the engine it is
//   asked on. The name is written once, as `static constexpr std::string_view kObjectName` on the
//   class, or on the interface when other folders reach it through one; the object that carries
//   it is created under that name (CreateManager, or engine.CreateObject(T::kObjectName)). The
//   engine keeps its objects indexed by name, so a lookup reads that index and never walks the
//   scene.
// - No component reaches a global engine, and no static pointer or static instance stands in
//   for a lookup.
// - State that outlives a scene but has no scene object of its own (records read once per start,
//   flags of a sequence, the main-thread queues) lives on the engine, Engine::Session<T>(), or on
//   a persistent manager, never in a mutable static: two engines in one process then never share
//   it. A worker thread never looks anything up; it keeps the handle it was given on the main
//   thread (KilnThread::Queue). What is the process's by nature stays process-wide: the locks of
//   file paths, the log and the HTTP library's one-time set-up.
// - A manager that lives for the whole game sits on an object of the first scene; the first of a
//   kind keeps its object across scene loads, and a copy made while one lives destroys its own
//   object at creation (ClaimSingleInstance).

#include <string>
#include <string_view>
#include <utility>

#include "engine/engine.h"
#include "engine/object.h"

namespace corvane {

// The first live component that is a T on the active object named T::kObjectName, or null.
template <class T>
T* Find(const engine::Engine& engine) {
  engine::GameObject* const object = engine.Find(T::kObjectName);
  return object != nullptr ? object->GetComponent<T>() : nullptr;
}

// Creates the object named T::kObjectName with a new T on it.
template <class T, class... Args>
T& CreateManager(engine::Engine& engine, Args&&... args) {
  return engine.CreateObject(std::string(T::kObjectName))
      .template AddComponent<T>(std::forward<Args>(args)...);
}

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

}  // namespace corvane
