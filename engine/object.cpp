/*
 * Ties components to their owning objects and objects into a parent-child tree. An object stores
 * position, scale and z rotation relative to its parent; world values are worked out on demand by
 * recursing up the parent chain, so moving a parent needs no update of its children. Setters store
 * the new state first and then notify the engine, so its handlers see the change already made.
 */
#include "engine/object.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/engine.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }

const std::string& Component::name() const { return owner_->name(); }

Engine& Component::engine() const { return owner_->engine(); }

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Without an owner there is no engine to reach, so only the flag is kept.
  if (owner_ == nullptr) return;
  owner_->engine().OnHierarchyChanged();
  owner_->engine().OnActiveChanged(*owner_);
}

bool Component::is_active_and_enabled() const {
  return enabled_ && !destroyed_ && owner_ != nullptr && owner_->active_in_hierarchy();
}

// Reaches the engine through the owner, so the component must be attached first.
RoutineHandle Component::StartRoutine(Routine routine) {
  return engine().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) { engine().routines().Stop(handle); }

void Component::StopAllRoutines() { engine().routines().StopAllOf(*this); }

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

void GameObject::set_name(std::string name) {
  if (name == name_) return;
  std::string old = std::exchange(name_, std::move(name));
  engine_->OnObjectRenamed(*this, old);
}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  engine_->OnActiveChanged(*this);
}

Vec3 GameObject::world_position() const {
  if (parent_ == nullptr) return transform_.position;
  const Vec3 parent_scale = parent_->world_scale();
  // Scale comes before rotation: under a parent at (10, 0), scaled by 2 and turned 90 degrees,
  // local (1, 0) becomes (2, 0), then (0, 2), and lands at (10, 2).
  const float radians = parent_->world_rotation_z() * std::numbers::pi_v<float> / 180.0f;
  const float sx = transform_.position.x * parent_scale.x;
  const float sy = transform_.position.y * parent_scale.y;
  const Vec3 rotated{sx * std::cos(radians) - sy * std::sin(radians),
                     sx * std::sin(radians) + sy * std::cos(radians),
                     transform_.position.z * parent_scale.z};
  return parent_->world_position() + rotated;
}

void GameObject::set_world_position(Vec3 position) {
  if (parent_ == nullptr) {
    transform_.position = position;
    return;
  }
  const Vec3 offset = position - parent_->world_position();
  const Vec3 parent_scale = parent_->world_scale();
  // Undoes world_position in reverse order: world (10, 2) under that parent gives offset (0, 2),
  // turned back to (2, 0), then divided to (1, 0).
  const float radians = -parent_->world_rotation_z() * std::numbers::pi_v<float> / 180.0f;
  const Vec3 unrotated{offset.x * std::cos(radians) - offset.y * std::sin(radians),
                       offset.x * std::sin(radians) + offset.y * std::cos(radians), offset.z};
  // An axis scaled to 0 has no inverse, so the local value becomes 0 instead of infinity or NaN.
  auto divide = [](float value, float by) { return by == 0 ? 0.0f : value / by; };
  transform_.position = {divide(unrotated.x, parent_scale.x), divide(unrotated.y, parent_scale.y),
                         divide(unrotated.z, parent_scale.z)};
}

Vec3 GameObject::world_scale() const {
  const Vec3& own = transform_.scale;
  if (parent_ == nullptr) return own;
  const Vec3 parent = parent_->world_scale();
  return {own.x * parent.x, own.y * parent.y, own.z * parent.z};
}

float GameObject::world_rotation_z() const {
  return parent_ == nullptr ? transform_.rotation_z
                            : parent_->world_rotation_z() + transform_.rotation_z;
}

// The local transform is kept, so the object's world placement can change with its parent. Null
// makes it a root.
void GameObject::SetParent(GameObject* parent) {
  if (parent == parent_ || parent == this) return;
  // The world getters would recurse without end on a loop of parents.
  for (GameObject* up = parent; up != nullptr; up = up->parent_) {
    if (up == this) return;  // would make a cycle
  }
  if (parent_ != nullptr) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_ != nullptr) parent_->children_.push_back(this);
  engine_->OnHierarchyChanged();
  engine_->OnActiveChanged(*this);
}

// Searches direct children only; the earliest attached match wins.
GameObject* GameObject::FindChild(std::string_view name) const {
  for (GameObject* child : children_) {
    if (!child->destroyed_ && child->name_ == name) return child;
  }
  return nullptr;
}

void GameObject::AddComponent(std::shared_ptr<Component> component) {
  if (component) AttachComponent(std::move(component));
}

void GameObject::AttachComponent(std::shared_ptr<Component> component) {
  component->owner_ = this;
  // Taken before the move below, which leaves the pointer null.
  Component& added = *component;
  components_.push_back(std::move(component));
  engine_->OnComponentAdded(*this, added);
}

}  // namespace engine
