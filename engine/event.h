#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A multicast event. Listeners added or removed while it is raised take effect from the next raise.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  using Id = int;

  Id Add(Listener listener) {
    const Id id = next_id_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
  }
  void Remove(Id id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
  }
  void Clear() { listeners_.clear(); }
  bool empty() const { return listeners_.empty(); }
  std::size_t size() const { return listeners_.size(); }

  void Invoke(Args... args) const {
    const auto snapshot = listeners_;
    for (const auto& [id, listener] : snapshot) listener(args...);
  }

 private:
  std::vector<std::pair<Id, Listener>> listeners_;
  Id next_id_ = 1;
};

}  // namespace engine
