#pragma once

#include <optional>
#include <string>
#include <string_view>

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
  static constexpr std::string_view kObjectName = "MultiplayerAvatarDataProvider";

  virtual ~OpponentAvatar() = default;

  // Nullopt when the opponent's avatar has no record.
  virtual std::optional<AvatarIntroPictures> GetOpponentIntroPictures() const = 0;
};

}  // namespace corvane
