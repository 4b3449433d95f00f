#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "engine/event.h"
#include "engine/object.h"

namespace corvane {

// A listener on an event that a manager component owns, held for as long as the token lives. The
// listener is called only while its subscriber lives, and the token removes it from the event when
// it goes (if the event's owner is still there), so no event ever calls a destroyed object.
class Subscription {
 public:
  Subscription() = default;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  Subscription(Subscription&& other) noexcept : remove_(std::exchange(other.remove_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      remove_ = std::exchange(other.remove_, nullptr);
    }
    return *this;
  }
  ~Subscription() { Reset(); }

  void Reset() {
    if (remove_) std::exchange(remove_, nullptr)();
  }
  explicit operator bool() const { return static_cast<bool>(remove_); }

  template <class... Args>
  static Subscription To(engine::Event<Args...>& event, engine::Component& event_owner,
                         engine::Component& subscriber,
                         std::type_identity_t<std::function<void(Args...)>> listener) {
    const engine::Ref<engine::Component> alive(subscriber);
    const auto id = event.Add([alive, listener = std::move(listener)](Args... args) {
      if (alive) listener(args...);
    });
    const engine::Ref<engine::Component> owner(event_owner);
    Subscription token;
    token.remove_ = [owner, &event, id] {
      if (owner) event.Remove(id);
    };
    return token;
  }

 private:
  std::function<void()> remove_;
};

}  // namespace corvane
