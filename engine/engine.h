#pragma once

// The engine: scene objects, the game loop and scene loading.
//
// Frame order (RunFrame), the one place it is written down:
//  1. Input poll: the back end fills the frame's InputState.
//  2. Fixed steps due (scaled time, Time::kFixedDelta each; none while the time scale is 0), each:
//     pending Starts, FixedUpdate callbacks, routines waiting for a fixed step.
//  3. Pending Starts.
//  4. Update callbacks.
//  5. Routines waiting for a frame, seconds or a condition.
//  6. LateUpdate callbacks.
//  7. Animation and particle advance (every Animated component), audio advance.
//  8. Render.
//  9. End of frame: deferred destroys (including delayed ones now due), then a pending scene load.
//     The files queued for writing before a load are on disk before the new scene's first frame:
//     the old scene goes and the new one is built while the background writer finishes them.
//
// Object lifecycle rules:
// - Creation (Awake) and enable (OnEnable) run when an object first becomes active in the
//   hierarchy. A scene's objects all get them, in the scene's own order, once its builder has
//   returned and before any Start; an instantiated template gets them before Instantiate returns.
//   A component added to a live, active object outside a build gets them at once.
// - Start runs once, before the component's first FixedUpdate or Update: pending Starts run before
//   every fixed step and before the per-frame pass, so an object created by a routine has started
//   before that routine resumes.
// - Callbacks run on started, enabled components of objects active in the hierarchy. Each pass
//   visits objects in creation order and each object's components in the order they were added;
//   a component whose class has no hook of its own for a pass is left out of it (HooksOf).
// - Destroy is deferred to the end of the frame and idempotent; it can be delayed by seconds of
//   scaled time. Destroying runs OnDisable (when enabled) and OnDestroy (when awakened), stops the
//   component's routines, and from then on every Ref to it reads null.
// - An exception thrown by a callback is logged at error level and ends only that callback.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/audio.h"
#include "engine/event.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/platform.h"
#include "engine/routine.h"
#include "engine/time.h"

namespace engine {

class Engine;

// Draws the scene. The headless renderer draws nothing.
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void Render(Engine& engine) = 0;
};

// Hears of every component as it is added to an object and as it is destroyed, so that a back end
// keeps its own lists (the renderer's drawables) instead of searching the scene every frame.
class ComponentWatcher {
 public:
  virtual ~ComponentWatcher() = default;
  virtual void OnComponentAdded(Component& component) = 0;
  // The component is being destroyed: nothing may keep it after this.
  virtual void OnComponentDestroyed(Component& component) = 0;
  // The engine is going, after every component was reported destroyed.
  virtual void OnEngineGone() {}
};

// What a platform back end provides to the engine.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual Clock& clock() = 0;
  virtual InputSource& input() = 0;
  virtual AudioSink& audio() = 0;
  virtual Renderer& renderer() = 0;
  virtual Vec2 screen_size() const = 0;
  // Called first in every frame, before the clock is read.
  virtual void BeginFrame() {}
  // Puts text on the system's clipboard; false when this back end has none or it refused.
  virtual bool SetClipboardText(const std::string&) { return false; }
};

// Builds a scene's objects. Scenes are composed in code, one builder per scene.
using SceneBuilder = std::function<void(Engine&)>;
// Fills a freshly made object (its components, its children).
using Template = std::function<void(GameObject&)>;

// An asynchronous scene load: done once the new scene's objects exist.
struct SceneLoadOperation {
  std::string scene;
  bool done = false;
};

class Engine {
 public:
  Engine(Backend& backend, PlatformSettings settings);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  // State that belongs to this engine rather than to a scene, one T per engine, made at first use
  // (from the engine, when T is made from one) and kept until the engine goes: what would
  // otherwise be a static, so that two engines in one process never share it. Main thread.
  template <class T>
  T& Session();

  // Game loop.
  void RunFrame();
  void RunFrames(int count);
  // Runs frames until `condition` holds or `max_frames` ran; returns whether it held.
  bool RunUntil(const std::function<bool()>& condition, int max_frames);
  // Runs the quit callbacks, finishes pending background writes and asks the loop to stop.
  void Quit();
  bool quit_requested() const { return quit_requested_; }
  void SetApplicationPaused(bool paused);

  Time& time() { return time_; }
  const InputState& input() const { return input_; }
  AudioSink& audio() { return backend_.audio(); }
  Backend& backend() { return backend_; }
  Platform& platform() { return *platform_; }
  Vec2 screen_size() const { return backend_.screen_size(); }
  RoutineScheduler& routines() { return routines_; }

  // Objects.
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  GameObject& Instantiate(const Template& object_template, Vec3 position,
                          std::string name = "Instance");
  GameObject& Instantiate(const Template& object_template, GameObject& parent,
                          std::string name = "Instance");
  // Copies an (inactive) template object and its children; the copy is made active.
  GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
  void Destroy(GameObject& object, double delay_seconds = 0);
  void Destroy(Component& component);
  // Keeps a root object (and its children) across scene loads.
  void DontDestroyOnLoad(GameObject& object);

  // Lookups skip objects destroyed or waiting for their end-of-frame destroy (so a second copy of
  // a manager that destroys itself at creation is not counted); by default they also skip
  // inactive ones.
  GameObject* Find(std::string_view name, bool include_inactive = false) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool include_inactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool include_inactive = false) const;
  template <class T>
  int CountLive() const {
    return static_cast<int>(FindObjectsOfType<T>(true).size());
  }
  std::size_t object_count() const { return objects_.size(); }

  // Reports every live component to the watcher at once, then each one added or destroyed until
  // Unwatch (or the engine's end).
  void Watch(ComponentWatcher& watcher);
  void Unwatch(ComponentWatcher& watcher);
  // Changes whenever an object moves under another parent or a component is enabled or disabled:
  // what a draw order kept between frames depends on besides the components' own settings.
  std::uint64_t hierarchy_version() const { return hierarchy_version_; }

  // Scenes.
  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  // Loads at the end of the current frame: every object not kept across loads is destroyed, the
  // new scene is built, the writes queued before the load are waited for, and scene_loaded_event
  // is raised with its name.
  void LoadScene(std::string name);
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string name);
  // Loads at once (used at start-up, outside any frame).
  void LoadSceneNow(std::string name);
  const std::string& active_scene() const { return active_scene_; }

  Event<const std::string&> scene_loaded_event;
  Event<const std::string&> before_scene_load_event;  // raised before the old scene goes
  Event<> quit_event;

  // Used by GameObject and Component; not for game code.
  void OnComponentAdded(GameObject& object, Component& component);
  void OnActiveChanged(GameObject& object);
  void OnHierarchyChanged() { ++hierarchy_version_; }
  void OnObjectRenamed(GameObject& object, const std::string& old_name);
  void QueueStart(Component& component);

 private:
  struct DelayedDestroy {
    std::weak_ptr<GameObject> object;
    double due_time;
  };
  // The per-frame passes. Each keeps the started components that take part in it, in the order
  // the frame visits them (objects in creation order, then each object's components in order).
  enum Pass { kFixedUpdatePass, kUpdatePass, kLateUpdatePass, kAnimationPass, kPassCount };
  struct PassMember {
    std::uint64_t object_serial;
    std::uint64_t serial;
    Component* component;  // null once destroyed, until the list is next tidied
  };
  struct PassList {
    std::vector<PassMember> members;
    bool has_gaps = false;
  };

  // Objects of a scene still being built count as active when their whole chain is.
  static bool LookupActive(const GameObject& object);
  void RunFixedStep();
  void RunPendingStarts();
  template <class F>
  void ForEachLiveComponent(F&& call);
  template <class F>
  void RunPass(Pass pass, F&& call);
  void JoinPasses(Component& component);
  void LeavePasses(Component& component);
  void ReleaseDestroyedObjects();
  void Unname(GameObject& object, const std::string& name);
  void Invoke(Component& component, void (Component::*hook)(), const char* hook_name);
  static void Call(Component& component, void (Component::*hook)(), const char* hook_name);
  void BeginBuild();
  void EndBuild();
  void BringToLife(GameObject& object);
  void Activate(GameObject& object);
  void Deactivate(GameObject& object);
  void EnableComponent(Component& component);
  void DisableComponent(Component& component);
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  void MarkDestroyed(Component& component);
  void ProcessDestroys();
  void ApplySceneLoad();
  void RefreshHierarchy(GameObject& object, bool parent_active);
  GameObject& InstantiateUnder(const Template& object_template, GameObject* parent, Vec3 position,
                               std::string name);
  std::shared_ptr<GameObject> CopyObject(const GameObject& original, GameObject* parent);

  Backend& backend_;
  // Declared first, so it goes last: OnDestroy hooks still reach it while the scene tears down.
  std::unordered_map<std::type_index, std::shared_ptr<void>> session_;
  std::unique_ptr<Platform> platform_;
  Time time_;
  InputState input_;
  RoutineScheduler routines_;
  double last_clock_ = 0;

  std::vector<std::shared_ptr<GameObject>> objects_;  // every object, in creation order
  // The objects of each name, in creation order: a manager is looked up by its name many times a
  // frame, and the scene may hold thousands of objects.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::unordered_map<std::string, std::vector<GameObject*>, NameHash, std::equal_to<>> by_name_;
  std::uint64_t next_serial_ = 0;
  std::array<PassList, kPassCount> passes_;
  int passes_running_ = 0;
  // Objects destroyed by a scene load asked for from inside a pass: kept until the pass is over,
  // since the callback running may be one of theirs.
  std::vector<std::shared_ptr<GameObject>> released_in_pass_;
  std::vector<ComponentWatcher*> watchers_;
  std::uint64_t hierarchy_version_ = 0;
  std::vector<std::weak_ptr<Component>> pending_starts_;
  std::vector<std::weak_ptr<GameObject>> pending_object_destroys_;
  std::vector<std::weak_ptr<Component>> pending_component_destroys_;
  std::vector<DelayedDestroy> delayed_destroys_;
  int build_depth_ = 0;
  std::vector<std::weak_ptr<GameObject>> built_objects_;

  std::unordered_map<std::string, SceneBuilder> scenes_;
  std::string active_scene_;
  std::string pending_scene_;
  std::vector<std::shared_ptr<SceneLoadOperation>> pending_operations_;
  bool quit_requested_ = false;
};

template <class T>
T& Engine::Session() {
  auto found = session_.find(typeid(T));
  if (found == session_.end()) {
    std::shared_ptr<T> made;
    if constexpr (std::is_constructible_v<T, Engine&>) {
      made = std::make_shared<T>(*this);
    } else {
      made = std::make_shared<T>();
    }
    found = session_.emplace(typeid(T), std::move(made)).first;
  }
  return *static_cast<T*>(found->second.get());
}

template <class T>
T* Engine::FindObjectOfType(bool include_inactive) const {
  for (const auto& object : objects_) {
    if (object->destroyed_ || object->destroy_pending_) continue;
    if (!include_inactive && !LookupActive(*object)) continue;
    if (T* found = object->GetComponent<T>()) return found;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool include_inactive) const {
  std::vector<T*> found;
  for (const auto& object : objects_) {
    if (object->destroyed_ || object->destroy_pending_) continue;
    if (!include_inactive && !LookupActive(*object)) continue;
    for (T* component : object->GetComponents<T>()) found.push_back(component);
  }
  return found;
}

}  // namespace engine
