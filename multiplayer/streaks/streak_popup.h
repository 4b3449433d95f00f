#pragma once

#include <optional>
#include <string>

#include "engine/object.h"
#include "engine/presentation/animator.h"
#include "engine/presentation/particle_system.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/ui_text.h"
#include "engine/routine.h"
#include "foundation/ui/custom_button.h"
#include "multiplayer/protocol/multiplayer_types.h"

namespace corvane {

class MultiplayerStreakController;

// The outcome of the last online match, played when the player is back on the PvP screen: a win
// adds to the streak (and pays a completed rank's chest), a loss offers to keep the wins for a
// rewarded video or to give them up.
class StreakPopUp : public engine::Component {
 public:
  static constexpr const char* kSaveStreakRole = "SaveStreak";

  engine::Ref<CustomButton> exit_btn;
  engine::Ref<CustomButton> rv_save_streak_button;
  engine::Ref<engine::GameObject> win_obj;
  engine::Ref<engine::GameObject> lose_obj;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::UIText> streak_text_win;
  engine::Ref<engine::UIText> streak_text_lose;
  engine::Ref<engine::UIText> gold_txt;
  engine::Ref<engine::UIText> quickshoot_txt;
  engine::Ref<engine::UIText> fullclip_txt;
  engine::Ref<engine::UIText> blockandlock_txt;
  engine::Ref<engine::SpriteRenderer> streak_sprite_win;
  engine::Ref<engine::SpriteRenderer> streak_sprite_lose;
  engine::Ref<engine::GameObject> chest_obj;
  engine::Ref<engine::GameObject> player_bag_display;
  // Bursts at the chest as the streak grows and the rank rises.
  engine::Ref<engine::ParticleSystem> sparks_pr;
  // Flying icons (ActionIndicationIcon) of a rank-up: a spark to the player's bag, then the new
  // rank's picture onto the win's rank picture.
  engine::Template rank_up_particle;
  engine::Template rank_up_sprite_particle;

  bool is_active = false;
  MultiplayerResult multiplayer_result = MultiplayerResult::None;
  int start_state_rank = 0;
  int start_state_win_count = 0;
  int start_state_wins_for_next_rank = 0;
  std::string start_state_sprite;

  void OnClickSaveStreak(CustomButton& button);
  void OnClickExit(CustomButton& button);

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine WinPath();
  engine::Routine RankUp();
  engine::Routine SavedStreak();
  engine::Routine GaveUp();
  void StartLossPath();
  void Hide();
  void Play(int sound) const;
  void BurstSparks();
  static constexpr int kSparkBurst = 24;

  engine::Ref<MultiplayerStreakController> streak_;
  std::optional<CustomButtonClickEvent::Id> save_listener_;
  std::optional<CustomButtonClickEvent::Id> exit_listener_;
  bool choosing_ = false;
};

}  // namespace corvane
