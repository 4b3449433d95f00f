/*
 * Drives the frame loop and carries scene objects through creation, activation, start, per-frame
 * callbacks, destruction and scene changes. RefreshHierarchy wakes and enables components and
 * queues their Start; RunPendingStarts then enters them in the sorted pass lists that the frame
 * walks. Destroy requests are queued and carried out after rendering, followed by a requested
 * scene load. objects_ keeps objects alive, while by_name_, the pass lists and the child links
 * hold raw pointers, so those must be cleared before an object is freed. Hooks may re-enter much
 * of this code, so flags are set before a hook runs and queues are moved out before they are
 * worked through.
 */
#include "engine/engine.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "engine/log.h"

namespace engine {
namespace {

// True for no object at all, so a root's (missing) parent chain counts as active.
bool ActiveChain(const GameObject* object) {
  for (; object != nullptr; object = object->parent()) {
    if (!object->active_self()) return false;
  }
  return true;
}

GameObject& RootOf(GameObject& object) {
  GameObject* root = &object;
  while (root->parent() != nullptr) root = root->parent();
  return *root;
}

}  // namespace

Engine::Engine(Backend& backend, PlatformSettings settings)
    : backend_(backend), platform_(std::make_unique<Platform>(std::move(settings))) {
  // Without this the first frame's delta would be the clock's whole reading instead of the time
  // since construction.
  last_clock_ = backend_.clock().Now();
}

Engine::~Engine() {
  // Tear the scene down first, so OnDisable and OnDestroy still find the platform and the session.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    // A copy of the pointer, because an OnDestroy hook may create objects and make the vector
    // reallocate. The size is read again on each turn, so such late objects are torn down too.
    const auto object = objects_[i];
    // Roots are enough: DestroyNow takes the children with it.
    if (object->parent_ == nullptr && !object->destroyed_) DestroyNow(*object);
  }
  objects_.clear();
  by_name_.clear();
  // The list is emptied before the calls, so a watcher that calls Unwatch from OnEngineGone does
  // not change the list being walked.
  for (ComponentWatcher* watcher : std::exchange(watchers_, {})) watcher->OnEngineGone();
  routines_.StopAll();
  // Session objects are freed after this body with the other members, so their destructors run
  // once the platform is gone.
  platform_.reset();
}

void Engine::RunFrame() {
  backend_.BeginFrame();
  const double now = backend_.clock().Now();
  // A clock that steps backwards gives a delta of zero, not a negative one.
  const double real_delta = std::max(0.0, now - last_clock_);
  last_clock_ = now;

  Time& t = time_;
  ++t.frame_count_;
  t.unscaled_delta_ = real_delta;
  t.unscaled_time_ += real_delta;
  // The cap applies before the scale, so at a time scale of 2 the delta can reach twice
  // kMaximumDelta. Unscaled time above still takes in the whole of a long stall.
  t.delta_ = std::min(real_delta, Time::kMaximumDelta) * t.time_scale_;
  t.time_ += t.delta_;

  input_.Clear();
  backend_.input().Poll(input_);

  t.fixed_accumulator_ += t.delta_;
  constexpr double kEpsilon = 1e-9;
  // With a step of 0.02 and a frame delta of 0.05, two steps run and 0.01 is carried over. The
  // epsilon lets a sum that rounding left just short of a step still count. The time scale is
  // tested again on each turn, so a callback that sets it to 0 stops the steps still due.
  while (t.time_scale_ > 0 && t.fixed_accumulator_ + kEpsilon >= t.fixed_delta_) {
    t.fixed_accumulator_ -= t.fixed_delta_;
    RunFixedStep();
  }

  // Catches components queued by the last fixed step, or the whole queue when no step was due.
  // Those queued from Update or later wait for the next frame.
  RunPendingStarts();
  RunPass(kUpdatePass, [](Component& c) { Call(c, &Component::Update, "Update"); });
  routines_.ResumeFrameWaits(t.frame_count_, t.time_, t.unscaled_time_);
  RunPass(kLateUpdatePass, [](Component& c) { Call(c, &Component::LateUpdate, "LateUpdate"); });

  // animated_ needs no null test here, since JoinPasses enters a component in this list only when
  // it is set.
  RunPass(kAnimationPass, [&t](Component& c) {
    try {
      c.animated_->Advance(t.delta_, t.unscaled_delta_);
    } catch (const std::exception& error) {
      Log::Error("Animation of \"" + c.name() + "\" failed: " + error.what());
    }
  });
  // Audio gets the real delta, so neither the time scale nor the cap slows it.
  backend_.audio().Advance(real_delta);

  try {
    backend_.renderer().Render(*this);
  } catch (const std::exception& error) {
    Log::Error(std::string("Render failed: ") + error.what());
  }

  ProcessDestroys();
  if (!pending_scene_.empty()) ApplySceneLoad();
}

void Engine::RunFrames(int count) {
  for (int i = 0; i < count; ++i) RunFrame();
}

// The condition is tested before each frame and once more after the last: max_frames of 3 means up
// to three frames and four tests, and 0 just tests it.
bool Engine::RunUntil(const std::function<bool()>& condition, int max_frames) {
  for (int i = 0; i < max_frames; ++i) {
    if (condition()) return true;
    RunFrame();
  }
  return condition();
}

void Engine::RunFixedStep() {
  Time& t = time_;
  ++t.fixed_step_count_;
  t.fixed_time_ += t.fixed_delta_;
  // Set before the pending starts, so a Start run from here also counts as inside the fixed step.
  t.in_fixed_step_ = true;
  RunPendingStarts();
  RunPass(kFixedUpdatePass, [](Component& c) { Call(c, &Component::FixedUpdate, "FixedUpdate"); });
  routines_.ResumeFixedStepWaits(t.fixed_step_count_, t.fixed_time_);
  t.in_fixed_step_ = false;
}

void Engine::RunPendingStarts() {
  while (!pending_starts_.empty()) {
    // Starts queued by the hooks below land in the emptied list and are taken by the next round of
    // the outer loop, so they too run before this returns.
    auto batch = std::move(pending_starts_);
    pending_starts_.clear();
    for (const auto& weak : batch) {
      const auto component = weak.lock();
      if (!component) continue;
      // Cleared before the checks: a component skipped because it is inactive must be able to
      // queue again when it is next enabled.
      component->start_queued_ = false;
      if (component->started_ || component->destroyed_ || component->destroy_pending_) continue;
      if (!component->is_active_and_enabled() || component->owner_->destroy_pending_) continue;
      // Set before the hook, so a Start that throws is not run again and the component still takes
      // part in the passes. LeavePasses also relies on this flag to mean that the component has
      // joined.
      component->started_ = true;
      JoinPasses(*component);
      Invoke(*component, &Component::Start, "Start");
    }
  }
}

template <class F>
void Engine::ForEachLiveComponent(F&& call) {
  // Indexes, not iterators: callbacks may create objects and add components as we go.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    GameObject* object = objects_[i].get();
    // Objects waiting for their end-of-frame destroy still take part until then.
    if (!object->active_in_hierarchy_ || object->destroyed_) continue;
    for (std::size_t j = 0; j < object->components_.size(); ++j) {
      Component* component = object->components_[j].get();
      if (!component->started_ || !component->enabled_ || component->destroyed_) continue;
      call(*component);
      // The callback may have deactivated its own object; its remaining components are then left
      // out.
      if (!object->active_in_hierarchy_) break;
    }
  }
}

template <class F>
void Engine::RunPass(Pass pass, F&& call) {
  PassList& list = passes_[pass];
  // Gaps are closed only when no pass is running. Erasing under an outer pass, as when a callback
  // runs a frame itself, would shift the members its index refers to.
  if (list.has_gaps && passes_running_ == 0) {
    std::erase_if(list.members,
                  [](const PassMember& member) { return member.component == nullptr; });
    list.has_gaps = false;
  }
  ++passes_running_;
  // Indexes, not iterators: a scene load asked for by a callback leaves gaps behind it.
  for (std::size_t i = 0; i < list.members.size(); ++i) {
    Component* const component = list.members[i].component;
    if (component == nullptr || !component->enabled_ || component->destroyed_) continue;
    // Objects waiting for their end-of-frame destroy still take part until then.
    const GameObject& object = *component->owner_;
    if (!object.active_in_hierarchy_ || object.destroyed_) continue;
    call(*component);
  }
  // Only the outermost pass lets go of these objects, since an outer callback may still be running
  // on one of them.
  if (--passes_running_ == 0) released_in_pass_.clear();
}

namespace {

// Object and component serials come from one counter. A component with serial 9 on object 3 goes
// before one with serial 6 on object 5, because the object decides first.
bool VisitedBefore(const auto& a, const auto& b) {
  return a.object_serial != b.object_serial ? a.object_serial < b.object_serial
                                            : a.serial < b.serial;
}

}  // namespace

void Engine::JoinPasses(Component& component) {
  const PassMember joining{component.owner_->serial_, component.serial_, &component};
  const auto join = [&](Pass pass) {
    std::vector<PassMember>& members = passes_[pass].members;
    // Start order can differ from creation order, so the entry goes to its sorted place. If
    // objects 1 and 5 are listed and object 3 is activated late, it goes between them.
    members.insert(std::upper_bound(members.begin(), members.end(), joining,
                                    [](const PassMember& a, const PassMember& b) {
                                      return VisitedBefore(a, b);
                                    }),
                   joining);
  };
  if (component.frame_hooks_ & kFixedUpdateHook) join(kFixedUpdatePass);
  if (component.frame_hooks_ & kUpdateHook) join(kUpdatePass);
  if (component.frame_hooks_ & kLateUpdateHook) join(kLateUpdatePass);
  if (component.animated_ != nullptr) join(kAnimationPass);
}

void Engine::LeavePasses(Component& component) {
  if (!component.started_) return;  // it never joined
  const PassMember leaving{component.owner_->serial_, component.serial_, &component};
  for (PassList& list : passes_) {
    const auto found = std::lower_bound(list.members.begin(), list.members.end(), leaving,
                                        [](const PassMember& a, const PassMember& b) {
                                          return VisitedBefore(a, b);
                                        });
    // In a list the component did not join, the search ends at a neighbour or at the end, so the
    // pointer must be compared too.
    if (found != list.members.end() && found->component == &component) {
      // Blanked rather than erased, because a pass may be walking this list by index. The serials
      // stay, so the list remains sorted for later searches.
      found->component = nullptr;
      list.has_gaps = true;
    }
  }
}

void Engine::ReleaseDestroyedObjects() {
  const auto gone = [](const std::shared_ptr<GameObject>& object) { return object->destroyed_; };
  if (passes_running_ > 0) {
    std::copy_if(objects_.begin(), objects_.end(), std::back_inserter(released_in_pass_), gone);
  }
  // The name index must be cleaned before objects_ lets go, since it holds raw pointers and the
  // test below reads through them.
  for (const auto& object : objects_) {
    if (!gone(object)) continue;
    // Every gone object of the name at once: a burst of particles shares one name.
    const auto named = by_name_.find(object->name_);
    if (named == by_name_.end()) continue;
    std::erase_if(named->second, [](const GameObject* o) { return o->destroyed_; });
    if (named->second.empty()) by_name_.erase(named);
  }
  std::erase_if(objects_, gone);
}

void Engine::Unname(GameObject& object, const std::string& name) {
  const auto named = by_name_.find(name);
  if (named == by_name_.end()) return;
  std::erase(named->second, &object);
  if (named->second.empty()) by_name_.erase(named);
}

void Engine::OnObjectRenamed(GameObject& object, const std::string& old_name) {
  Unname(object, old_name);
  if (object.destroyed_) return;
  std::vector<GameObject*>& named = by_name_[object.name_];
  // Filed by serial so that Find keeps returning the oldest match: an object with serial 4 renamed
  // into a list of 2 and 7 goes between them.
  const auto later = std::upper_bound(named.begin(), named.end(), &object,
      [](const GameObject* a, const GameObject* b) { return a->serial_ < b->serial_; });
  named.insert(later, &object);
}

void Engine::Invoke(Component& component, void (Component::*hook)(), const char* hook_name) {
  // The hook may cause its own component to be released; this keeps it valid until the hook has
  // returned and any error has been logged with its name.
  const auto keep_alive = component.shared_from_this();
  Call(component, hook, hook_name);
}

void Engine::Call(Component& component, void (Component::*hook)(), const char* hook_name) {
  try {
    (component.*hook)();
  } catch (const std::exception& error) {
    Log::Error(std::string(hook_name) + " of \"" + component.name() + "\" failed: " + error.what());
  } catch (...) {
    Log::Error(std::string(hook_name) + " of \"" + component.name() + "\" failed");
  }
}

void Engine::Quit() {
  if (quit_requested_) return;
  // Set first, so a quit callback that calls Quit again returns at once.
  quit_requested_ = true;
  quit_event.Invoke();
  ForEachLiveComponent(
      [this](Component& c) { Invoke(c, &Component::OnApplicationQuit, "OnApplicationQuit"); });
  // Flushed last, to include the files that the quit callbacks queued.
  platform_->background_writes().Flush();
}

void Engine::SetApplicationPaused(bool paused) {
  ForEachLiveComponent([paused](Component& c) {
    // Call takes hooks without arguments, so this one needs its own handler.
    try {
      c.OnApplicationPause(paused);
    } catch (const std::exception& error) {
      Log::Error("OnApplicationPause of \"" + c.name() + "\" failed: " + error.what());
    }
  });
}

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
  auto object = std::make_shared<GameObject>(*this, std::move(name));
  GameObject& created = *object;
  created.serial_ = ++next_serial_;
  objects_.push_back(std::move(object));
  // Appending keeps the list in creation order, since the new serial is the highest so far.
  by_name_[created.name_].push_back(&created);
  if (parent != nullptr) {
    created.parent_ = parent;
    parent->children_.push_back(&created);
  }
  // During a build the object is only noted, so its components and children can be set up before
  // Awake sees them. The parent is linked first because BringToLife reads its chain.
  if (build_depth_ > 0) {
    built_objects_.push_back(created.weak_from_this());
  } else {
    BringToLife(created);
  }
  return created;
}

void Engine::BeginBuild() { ++build_depth_; }

void Engine::EndBuild() {
  // Nested builds leave the work to the outermost one.
  if (--build_depth_ > 0) return;
  // Moved out first, because an Awake below may instantiate something, which runs a whole build of
  // its own on the same list.
  auto built = std::move(built_objects_);
  built_objects_.clear();
  for (const auto& weak : built) {
    if (auto object = weak.lock(); object && !object->destroyed_ && !object->alive_) {
      BringToLife(*object);
    }
  }
}

void Engine::BringToLife(GameObject& object) {
  // Set before the refresh, so a component that an Awake adds to this object is woken at once by
  // OnComponentAdded.
  object.alive_ = true;
  RefreshHierarchy(object, ActiveChain(object.parent_));
}

void Engine::Watch(ComponentWatcher& watcher) {
  // A second Watch by the same watcher does nothing, so it does not hear of the components twice.
  if (std::find(watchers_.begin(), watchers_.end(), &watcher) != watchers_.end()) return;
  watchers_.push_back(&watcher);
  for (const auto& object : objects_) {
    if (object->destroyed_) continue;
    for (const auto& component : object->components_) {
      // The watcher must not add objects or components from this call, since both loops hold
      // iterators into those lists.
      if (!component->destroyed_) watcher.OnComponentAdded(*component);
    }
  }
}

void Engine::Unwatch(ComponentWatcher& watcher) {
  std::erase(watchers_, &watcher);
}

void Engine::OnComponentAdded(GameObject& object, Component& component) {
  component.serial_ = ++next_serial_;
  // The cast is done once here and kept, so the animation pass does not repeat it each frame; null
  // means the component is not Animated.
  component.animated_ = dynamic_cast<Animated*>(&component);
  // Watchers hear of the component before its Awake runs.
  for (ComponentWatcher* watcher : watchers_) watcher->OnComponentAdded(component);
  if (object.alive_) RefreshHierarchy(object, ActiveChain(object.parent_));
}

void Engine::OnActiveChanged(GameObject& object) {
  if (!object.alive_ || object.destroyed_) return;
  RefreshHierarchy(object, ActiveChain(object.parent_));
}

// Brings the object's components and children in line with its active state. The awakened_ and
// enable_called_ flags record which hooks have run, so repeating the call on an unchanged object
// runs none of them again.
void Engine::RefreshHierarchy(GameObject& object, bool parent_active) {
  const bool active = object.active_self_ && parent_active && !object.destroyed_;
  const bool became_inactive = object.active_in_hierarchy_ && !active;
  object.active_in_hierarchy_ = active;
  const auto keep_alive = object.shared_from_this();
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    const auto component = object.components_[i];
    if (component->destroyed_) continue;
    // Reads the field, not the local value: a hook may have re-entered this method and changed it.
    if (!object.active_in_hierarchy_) {
      if (component->enable_called_) DisableComponent(*component);
      continue;
    }
    if (!component->awakened_) {
      component->awakened_ = true;
      Invoke(*component, &Component::Awake, "Awake");
      // A component that destroys itself or its object in Awake gets no OnEnable.
      if (component->destroy_pending_ || object.destroy_pending_) continue;
    }
    if (!object.active_in_hierarchy_) continue;  // Awake may have deactivated its own object
    if (component->enabled_ && !component->enable_called_) {
      EnableComponent(*component);
    } else if (!component->enabled_ && component->enable_called_) {
      DisableComponent(*component);
    }
  }
  // Routines stop when the object goes inactive, even if an OnDisable hook turned it back on
  // meanwhile. Disabling a single component does not stop its routines here.
  if (became_inactive || !object.active_in_hierarchy_) {
    for (const auto& component : object.components_) routines_.StopAllOf(*component);
  }
  // A copy, since hooks may add or remove children.
  const auto children = object.children_;
  for (GameObject* child : children) {
    // Children of a build in progress are not alive yet; EndBuild brings them to life in their own
    // turn.
    if (child->alive_ && !child->destroyed_) RefreshHierarchy(*child, object.active_in_hierarchy_);
  }
}

void Engine::EnableComponent(Component& component) {
  // Set before the hook, so a refresh caused by OnEnable does not call it again.
  component.enable_called_ = true;
  Invoke(component, &Component::OnEnable, "OnEnable");
  // A component enabled again after its Start gets OnEnable alone.
  if (!component.started_) QueueStart(component);
}

void Engine::DisableComponent(Component& component) {
  component.enable_called_ = false;
  Invoke(component, &Component::OnDisable, "OnDisable");
}

void Engine::QueueStart(Component& component) {
  if (component.start_queued_ || component.started_) return;
  component.start_queued_ = true;
  pending_starts_.push_back(component.weak_from_this());
}

GameObject& Engine::Instantiate(const Template& object_template, Vec3 position, std::string name) {
  return InstantiateUnder(object_template, nullptr, position, std::move(name));
}

GameObject& Engine::Instantiate(const Template& object_template, GameObject& parent,
                                std::string name) {
  return InstantiateUnder(object_template, &parent, Vec3{}, std::move(name));
}

GameObject& Engine::InstantiateUnder(const Template& object_template, GameObject* parent,
                                     Vec3 position, std::string name) {
  // The build holds Awake back until the position and the template's components are in place.
  // Inside a scene builder this build is nested, and Awake waits for the outer one.
  BeginBuild();
  GameObject* created = nullptr;
  try {
    created = &CreateObject(std::move(name), parent);
    created->transform_.position = position;
    if (object_template) object_template(*created);
  } catch (const std::exception& error) {
    // An object whose template threw keeps what it was given so far and still comes to life.
    // EndBuild must run either way to restore the depth.
    Log::Error(std::string("Template failed: ") + error.what());
  }
  EndBuild();
  return *created;
}

GameObject& Engine::Instantiate(const GameObject& original, GameObject* parent) {
  BeginBuild();
  const auto copy = CopyObject(original, parent);
  // Set before EndBuild, so that a copy of an inactive template wakes as active. Copied children
  // keep their own flags.
  copy->active_self_ = true;
  EndBuild();
  return *copy;
}

std::shared_ptr<GameObject> Engine::CopyObject(const GameObject& original, GameObject* parent) {
  GameObject& copy = CreateObject(original.name_, parent);
  copy.tag_ = original.tag_;
  copy.transform_ = original.transform_;
  copy.active_self_ = original.active_self_;
  for (const auto& component : original.components_) {
    if (component->destroyed_) continue;
    auto cloned = component->Clone();
    // A component without a clone is logged and left out, and the rest of the copy goes on.
    if (!cloned) {
      Log::Error("A component of \"" + original.name_ + "\" cannot be copied; the copy lacks it");
      continue;
    }
    cloned->enabled_ = component->enabled_;
    cloned->frame_hooks_ = component->frame_hooks_;
    copy.AttachComponent(std::move(cloned));
  }
  for (const GameObject* child : original.children_) {
    if (!child->destroyed_) CopyObject(*child, &copy);
  }
  return copy.shared_from_this();
}

void Engine::Destroy(GameObject& object, double delay_seconds) {
  if (object.destroyed_ || object.destroy_pending_) return;
  // A delayed object is not marked pending, so lookups still find it and a plain Destroy can take
  // it sooner. At time 10 a delay of 2 falls due at 12 in scaled time, so a time scale of 0 holds
  // it back.
  if (delay_seconds > 0) {
    delayed_destroys_.push_back({object.weak_from_this(), time_.time_ + delay_seconds});
    return;
  }
  object.destroy_pending_ = true;
  pending_object_destroys_.push_back(object.weak_from_this());
}

void Engine::Destroy(Component& component) {
  if (component.destroyed_ || component.destroy_pending_) return;
  component.destroy_pending_ = true;
  pending_component_destroys_.push_back(component.weak_from_this());
}

// The mark goes on the root because a scene load tests roots alone; calling this on a child
// therefore keeps the whole tree.
void Engine::DontDestroyOnLoad(GameObject& object) { RootOf(object).persistent_ = true; }

void Engine::ProcessDestroys() {
  if (!delayed_destroys_.empty()) {
    const double now = time_.time_;
    std::erase_if(delayed_destroys_, [&](const DelayedDestroy& delayed) {
      const auto object = delayed.object.lock();
      if (!object || object->destroyed_) return true;
      // The small tolerance keeps rounding in the summed time from putting the destroy off by a
      // frame.
      if (delayed.due_time > now + 1e-9) return false;
      // Without a delay this only adds to the pending list, so the list being filtered here is not
      // touched.
      Destroy(*object);
      return true;
    });
  }
  bool removed = false;
  // Hooks run below may queue further destroys, which are finished in this same frame. Objects go
  // first, so components that went with their object are skipped.
  while (!pending_object_destroys_.empty() || !pending_component_destroys_.empty()) {
    auto objects = std::move(pending_object_destroys_);
    pending_object_destroys_.clear();
    for (const auto& weak : objects) {
      if (auto object = weak.lock(); object && !object->destroyed_) {
        DestroyNow(*object);
        removed = true;
      }
    }
    auto components = std::move(pending_component_destroys_);
    pending_component_destroys_.clear();
    for (const auto& weak : components) {
      if (auto component = weak.lock(); component && !component->destroyed_) {
        DestroyComponentNow(*component);
      }
    }
  }
  if (removed) ReleaseDestroyedObjects();
}

// Runs OnDisable on the object, then destroys its children completely, then runs its own
// OnDestroy, so a parent's OnDestroy comes after those of its children. Nothing is freed here: the
// object stays in objects_ until it is released.
void Engine::DestroyNow(GameObject& object) {
  if (object.destroyed_) return;
  const auto keep_alive = object.shared_from_this();
  // Set early so that lookups skip the object and further Destroy calls are ignored while its
  // hooks run.
  object.destroy_pending_ = true;
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    const auto component = object.components_[i];
    if (component->enable_called_) DisableComponent(*component);
    routines_.StopAllOf(*component);
  }
  // A copy, because each child removes itself from children_ as it is destroyed.
  const auto children = object.children_;
  for (GameObject* child : children) DestroyNow(*child);
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    const auto component = object.components_[i];
    // A component that was not awakened gets no OnDestroy, but is still marked and reported to the
    // watchers.
    if (component->awakened_ && !component->destroyed_) {
      Invoke(*component, &Component::OnDestroy, "OnDestroy");
    }
    MarkDestroyed(*component);
    routines_.StopAllOf(*component);  // OnDestroy may have started one
  }
  object.destroyed_ = true;
  object.active_in_hierarchy_ = false;
  if (object.parent_ != nullptr && !object.parent_->destroyed_) {
    std::erase(object.parent_->children_, &object);
  }
}

void Engine::DestroyComponentNow(Component& component) {
  // Erasing it from its owner below may drop the last other reference.
  const auto keep_alive = component.shared_from_this();
  if (component.enable_called_) DisableComponent(component);
  routines_.StopAllOf(component);
  if (component.awakened_) Invoke(component, &Component::OnDestroy, "OnDestroy");
  MarkDestroyed(component);
  routines_.StopAllOf(component);
  if (GameObject* owner = component.owner_) {
    std::erase_if(owner->components_, [&](const auto& c) { return c.get() == &component; });
  }
}

void Engine::MarkDestroyed(Component& component) {
  // Hooks can lead to the same component twice; this keeps the watchers from hearing of it again.
  if (component.destroyed_) return;
  component.destroyed_ = true;
  LeavePasses(component);
  for (ComponentWatcher* watcher : watchers_) watcher->OnComponentDestroyed(component);
}

bool Engine::LookupActive(const GameObject& object) {
  if (object.destroy_pending_) return false;
  // The cached flag is filled in by RefreshHierarchy, which has not run for an object still being
  // built, so its chain is walked instead.
  return object.alive_ ? object.active_in_hierarchy_ : ActiveChain(&object);
}

GameObject* Engine::Find(std::string_view name, bool include_inactive) const {
  const auto named = by_name_.find(name);
  if (named == by_name_.end()) return nullptr;
  // The list is in creation order, so the oldest match wins.
  for (GameObject* object : named->second) {
    if (object->destroyed_ || object->destroy_pending_) continue;
    if (!include_inactive && !LookupActive(*object)) continue;
    return object;
  }
  return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  for (const auto& object : objects_) {
    if (!object->destroyed_ && LookupActive(*object) && object->tag_ == tag) {
      return object.get();
    }
  }
  return nullptr;
}

std::vector<GameObject*> Engine::FindAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> found;
  for (const auto& object : objects_) {
    if (!object->destroyed_ && LookupActive(*object) && object->tag_ == tag) {
      found.push_back(object.get());
    }
  }
  return found;
}

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
  scenes_[std::move(name)] = std::move(builder);
}

bool Engine::HasScene(std::string_view name) const {
  // This map has no transparent hash, unlike by_name_, so the lookup needs a real string.
  return scenes_.find(std::string(name)) != scenes_.end();
}

void Engine::LoadScene(std::string name) {
  if (!HasScene(name)) {
    Log::Error("Scene \"" + name + "\" is not registered");
    return;
  }
  // One name is kept, so the last request in a frame replaces the earlier ones.
  pending_scene_ = std::move(name);
}

std::shared_ptr<SceneLoadOperation> Engine::LoadSceneAsync(std::string name) {
  auto operation = std::make_shared<SceneLoadOperation>();
  operation->scene = name;
  if (!HasScene(name)) {
    Log::Error("Scene \"" + name + "\" is not registered");
    // For an unknown scene the operation is not queued, so its done flag stays false.
    return operation;
  }
  pending_operations_.push_back(operation);
  pending_scene_ = std::move(name);
  return operation;
}

void Engine::LoadSceneNow(std::string name) {
  if (!HasScene(name)) {
    Log::Error("Scene \"" + name + "\" is not registered");
    return;
  }
  pending_scene_ = std::move(name);
  ApplySceneLoad();
}

void Engine::ApplySceneLoad() {
  // Taken out first, so a load requested by a hook or the builder is kept as a new request for a
  // later frame.
  const std::string name = std::move(pending_scene_);
  pending_scene_.clear();
  before_scene_load_event.Invoke(name);
  // Files queued before the load are on disk before the new scene runs; the old scene goes and the
  // new one is built while the disk works, instead of after.
  BackgroundWrites& writes = platform_->background_writes();
  // Marked after the event, so files queued by its handlers are waited for as well. Files queued
  // by the OnDestroy hooks below come after the mark.
  const std::uint64_t queued_before_load = writes.Mark();

  for (std::size_t i = 0; i < objects_.size(); ++i) {
    const auto object = objects_[i];
    if (object->parent_ == nullptr && !object->persistent_ && !object->destroyed_) {
      DestroyNow(*object);
    }
  }
  ReleaseDestroyedObjects();

  // Set before the builder runs, so it and the Awake hooks already see the new name.
  active_scene_ = name;
  BeginBuild();
  try {
    scenes_.at(name)(*this);
  } catch (const std::exception& error) {
    Log::Error("Building scene \"" + name + "\" failed: " + error.what());
  }
  // Also reached after a failed builder: the objects it had made are brought to life.
  EndBuild();
  writes.WaitFor(queued_before_load);

  auto operations = std::move(pending_operations_);
  pending_operations_.clear();
  // One load completes every waiting operation, including one whose scene name was replaced by a
  // later request.
  for (const auto& operation : operations) operation->done = true;
  scene_loaded_event.Invoke(name);
}

}  // namespace engine
