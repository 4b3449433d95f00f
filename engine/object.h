#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/math.h"

namespace engine {

class Engine;
class GameObject;
class Component;
struct RoutineState;
class Routine;
class RoutineHandle;

// Components that the engine advances in the animation pass (animators, clip players, particles,
// camera shake) also derive from this.
class Animated {
 public:
  virtual ~Animated() = default;
  virtual void Advance(double scaled_delta, double unscaled_delta) = 0;
};

// A weak handle to a scene object or component. It reads null once the target has been destroyed
// (at the end of the frame in which Destroy was asked for), so a holder never dangles.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target);  // NOLINT: a handle is naturally made from what it points at
  Ref(T& target) : Ref(&target) {}

  T* get() const;
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { *this = Ref(); }

 private:
  std::weak_ptr<void> owner_;
  T* target_ = nullptr;
};

struct Transform {
  Vec3 position;            // local, relative to the parent
  float rotation_z = 0;     // degrees, counter-clockwise
  Vec3 scale{1, 1, 1};      // local scale
};

// The per-frame hooks of a component, as bits (see HooksOf).
enum ComponentHook : std::uint8_t {
  kFixedUpdateHook = 1 << 0,
  kUpdateHook = 1 << 1,
  kLateUpdateHook = 1 << 2,
  kEveryHook = kFixedUpdateHook | kUpdateHook | kLateUpdateHook,
};

// Base of every behaviour attached to a scene object. The engine calls the hooks below; their order
// within a frame is written down once, in engine.h.
class Component : public std::enable_shared_from_this<Component> {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject& game_object() const { return *owner_; }
  Transform& transform() const;
  const std::string& name() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  bool is_active_and_enabled() const;
  bool destroyed() const { return destroyed_; }
  // Rises with every component added to the engine's objects: an object's components in order.
  std::uint64_t creation_order() const { return serial_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool include_inactive = false) const;

  // Starts a routine hosted by this component: it runs at once up to its first wait. It stops when
  // this component's object is deactivated or destroyed, and is never resumed after.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnApplicationQuit() {}

  // Copies this component's settings for the copy of an inactive template object. Components that
  // can be copied override it; the default cannot be copied and yields null.
  virtual std::shared_ptr<Component> Clone() const { return nullptr; }

 private:
  friend class GameObject;
  friend class Engine;

  GameObject* owner_ = nullptr;
  Animated* animated_ = nullptr;  // this, when it is Animated (found once, when added)
  std::uint64_t serial_ = 0;      // when it was added, for the order of the frame's passes
  std::uint8_t frame_hooks_ = kEveryHook;  // the per-frame hooks its class overrides (HooksOf)
  bool enabled_ = true;
  bool awakened_ = false;
  bool started_ = false;
  bool start_queued_ = false;
  bool enable_called_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroy_pending_ = false;
  bool destroyed_ = false;
};

// The per-frame hooks a component class overrides, read from the class when a component is made so
// that the engine calls each hook only on the components that have one. A hook the class does not
// show (a private override, overloads) counts as overridden; so does every hook of a component
// handed over already made, whose class is not known.
template <class T>
concept InheritsFixedUpdate = requires {
  { &T::FixedUpdate } -> std::same_as<void (Component::*)()>;
};
template <class T>
concept InheritsUpdate = requires {
  { &T::Update } -> std::same_as<void (Component::*)()>;
};
template <class T>
concept InheritsLateUpdate = requires {
  { &T::LateUpdate } -> std::same_as<void (Component::*)()>;
};

template <class T>
constexpr std::uint8_t HooksOf() {
  std::uint8_t hooks = 0;
  if constexpr (!InheritsFixedUpdate<T>) hooks |= kFixedUpdateHook;
  if constexpr (!InheritsUpdate<T>) hooks |= kUpdateHook;
  if constexpr (!InheritsLateUpdate<T>) hooks |= kLateUpdateHook;
  return hooks;
}

// Helper for components whose settings copy as plain values.
template <class Derived, class Base = Component>
class Cloneable : public Base {
 public:
  std::shared_ptr<Component> Clone() const override {
    return std::make_shared<Derived>(static_cast<const Derived&>(*this));
  }

 protected:
  Cloneable() = default;
  Cloneable(const Cloneable&) : Base() {}
};

class GameObject : public std::enable_shared_from_this<GameObject> {
 public:
  GameObject(Engine& engine, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return name_; }
  void set_name(std::string name);
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  Engine& engine() const { return *engine_; }

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void SetActive(bool active);
  bool destroyed() const { return destroyed_; }
  // Destroy was asked for and the end of the frame has not come yet.
  bool destroy_pending() const { return destroy_pending_ && !destroyed_; }
  bool persistent() const { return persistent_; }
  // Rises with every object the engine makes: the order in which objects are visited.
  std::uint64_t creation_order() const { return serial_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Vec3 world_position() const;
  void set_world_position(Vec3 position);
  Vec3 world_scale() const;
  float world_rotation_z() const;

  GameObject* parent() const { return parent_; }
  // Moves this object under a new parent (null: to the root), keeping its local transform.
  void SetParent(GameObject* parent);
  const std::vector<GameObject*>& children() const { return children_; }
  GameObject* FindChild(std::string_view name) const;  // direct children only

  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  void AddComponent(std::shared_ptr<Component> component);
  // Lookups skip components destroyed or waiting for their end-of-frame destroy, as the engine's
  // object lookups do, so a component that gave way at creation is never the one found.
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool include_inactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const;
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  friend class Component;

  void AttachComponent(std::shared_ptr<Component> component);

  Engine* engine_;
  std::uint64_t serial_ = 0;  // when it was made: objects are visited in this order
  std::string name_;
  std::string tag_ = "Untagged";
  Transform transform_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::shared_ptr<Component>> components_;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;  // set when the engine brings the object to life
  bool alive_ = false;                // the engine has run its creation hooks
  bool persistent_ = false;
  bool destroy_pending_ = false;
  bool destroyed_ = false;
};

template <class T>
Ref<T>::Ref(T* target) : target_(target) {
  if (target == nullptr) return;
  if constexpr (std::is_base_of_v<Component, T>) {
    owner_ = std::static_pointer_cast<void>(
        static_cast<Component*>(target)->shared_from_this());
  } else {
    owner_ = std::static_pointer_cast<void>(target->shared_from_this());
  }
}

template <class T>
T* Ref<T>::get() const {
  if (target_ == nullptr || owner_.expired()) return nullptr;
  return target_->destroyed() ? nullptr : target_;
}

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto component = std::make_shared<T>(std::forward<Args>(args)...);
  static_cast<Component&>(*component).frame_hooks_ = HooksOf<T>();
  T& ref = *component;
  AttachComponent(std::move(component));
  return ref;
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& component : components_) {
    if (component->destroyed_ || component->destroy_pending_) continue;
    if (auto* typed = dynamic_cast<T*>(component.get())) return typed;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> found;
  for (const auto& component : components_) {
    if (component->destroyed_ || component->destroy_pending_) continue;
    if (auto* typed = dynamic_cast<T*>(component.get())) found.push_back(typed);
  }
  return found;
}

template <class T>
T* GameObject::GetComponentInChildren(bool include_inactive) const {
  if (!include_inactive && !active_in_hierarchy_ && alive_) return nullptr;
  if (T* own = GetComponent<T>()) return own;
  for (GameObject* child : children_) {
    if (T* found = child->GetComponentInChildren<T>(include_inactive)) return found;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool include_inactive) const {
  std::vector<T*> found;
  if (!include_inactive && !active_in_hierarchy_ && alive_) return found;
  for (T* own : GetComponents<T>()) found.push_back(own);
  for (GameObject* child : children_) {
    for (T* inner : child->GetComponentsInChildren<T>(include_inactive)) found.push_back(inner);
  }
  return found;
}

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

template <class T>
T* Component::GetComponentInChildren(bool include_inactive) const {
  return owner_->GetComponentInChildren<T>(include_inactive);
}

}  // namespace engine
