/*
 * Declares a result panel whose looks are plain settings and whose state is one flag that the duel
 * polls. It must be enabled before the duel starts polling, because OnEnable raises the flag and
 * binds the button.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/presentation/animator.h"
#include "engine/presentation/sprite_renderer.h"
#include "foundation/ui/custom_button.h"
#include "multiplayer/protocol/multiplayer_records.h"

namespace corvane {

// The online duel's result panel: both avatars, who won, and the way home. The duel waits while
// it is active; the back-home button ends that.
class MultiplayerGameOverController : public engine::Component {
 public:
  static constexpr const char* kPlayerWinTrigger = "Player_Win";
  static constexpr const char* kPlayerLoseTrigger = "Player_Lose";

  engine::Ref<CustomButton> backhome_btn;
  engine::Ref<engine::SpriteRenderer> enemy_sprite;
  engine::Ref<engine::SpriteRenderer> player_sprite;
  engine::Ref<engine::SpriteRenderer> player_title;
  engine::Ref<engine::SpriteRenderer> enemy_title;
  engine::Ref<engine::SpriteRenderer> player_pannel;
  engine::Ref<engine::SpriteRenderer> enemy_pannel;
  // Colours follow the outcome, not the side: the winner's half gets win_color, whether that is
  // the player or the enemy.
  engine::Color win_color{0.95f, 0.78f, 0.3f, 1};
  engine::Color lose_color{0.35f, 0.32f, 0.3f, 1};
  std::string win_title = "pvp_win_title";
  std::string lose_title = "pvp_lose_title";
  std::string win_enemy_title = "pvp_win_enemy_title";
  std::string lose_enemy_title = "pvp_lose_enemy_title";
  engine::Ref<engine::Animator> anim;
  // Separate from the game object's own active state. It falls on the button press, while the
  // object is still shown.
  bool is_active = false;

  bool IsActive() const { return is_active; }
  void PlayerWon();
  void PlayerLost();
  void OnClickBackHome(CustomButton& button);

  void OnEnable() override;
  void OnDisable() override;

 private:
  // Holds a value while the click listener is bound, so OnDisable knows what to remove.
  std::optional<CustomButtonClickEvent::Id> back_home_listener_;
};

}  // namespace corvane
