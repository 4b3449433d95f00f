#pragma once

#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/object.h"

namespace corvane {

// The two pictures of an online opponent's avatar that the boss introduction shows in turn.
struct AvatarIntroPictures {
  std::string all_black_sprite;
  std::string colored_outline_sprite;
};

// The online opponent's avatar. The online mode implements this on the object named kObjectName;
// the duel's boss introduction shows it. Without it, or without a record, the default avatar
// shows. Main thread.
class OpponentAvatar {
 public:
  static constexpr const char* kObjectName = "MultiplayerAvatarDataProvider";

  virtual ~OpponentAvatar() = default;

  // Nullopt when the opponent's avatar has no record.
  virtual std::optional<AvatarIntroPictures> GetOpponentIntroPictures() const = 0;

  static OpponentAvatar* Find(const engine::Engine& engine) {
    engine::GameObject* const object = engine.Find(kObjectName);
    return object != nullptr ? object->GetComponent<OpponentAvatar>() : nullptr;
  }
};

}  // namespace corvane
