#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/content.h"
#include "engine/object.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/ui_text.h"
#include "engine/routine.h"
#include "foundation/encounter/encounter_action.h"
#include "foundation/ui/custom_button.h"
#include "multiplayer/protocol/bad_frame_log.h"
#include "multiplayer/protocol/multiplayer_records.h"
#include "multiplayer/screens/room_code.h"

namespace corvane {

class MultiplayerConnectionController;
class MultiplayerScreenController;

// The searching screen: shown while the player waits for an opponent (a hosted room, a join or
// the bot search). It shows the room code with its share buttons, lets the player pick the
// match's booster, and once start data arrive shows the opponent, counts ten seconds down,
// stores the match and starts the duel.
class MultiplayerSearching : public engine::Component {
 public:
  static constexpr double kCountdownMs = 10000;
  static constexpr double kPublishCooldownSeconds = 60;
  static constexpr double kCloseSeconds = 0.5;

  struct BoosterChoice {
    engine::Ref<CustomButton> button;
    BoosterType type = BoosterType::None;
  };

  engine::Ref<CustomButton> main_btn;
  engine::Ref<engine::SpriteRenderer> main_button_renderer;
  std::string cancel_search_sprite = "pvp_button_cancel_search";
  std::string ready_to_duel_sprite = "pvp_button_ready";
  engine::Ref<engine::GameObject> visual_timer;
  engine::Ref<PasswordDisplay> password_display;
  engine::Ref<engine::GameObject> share_buttons;
  engine::Ref<CustomButton> share_btn;
  engine::Ref<CustomButton> share_discord_btn;
  engine::Ref<engine::GameObject> discord_slider;
  engine::Ref<engine::SpriteRenderer> discord_button;
  std::string discord_on = "pvp_discord_on";
  std::string discord_timer = "pvp_discord_timer";
  engine::Ref<engine::UIText> timer_text;
  std::vector<BoosterChoice> booster_buttons;
  engine::Ref<engine::UIText> booster_info;
  engine::Ref<engine::GameObject> opponent_info;
  engine::Ref<engine::UIText> opponent_name;
  engine::Ref<engine::SpriteRenderer> opponent_sprite;
  engine::Ref<MultiplayerScreenController> multiplayer_screen_controller;

  // The platform's share sheet (subject, text); true when it opened.
  std::function<bool(const std::string&, const std::string&)> share_sheet;
  // Starts the duel scene once the match is stored (set by the scene's composer).
  std::function<void(engine::Engine&)> start_duel;

  bool found_match = false;
  bool ready_to_duel = false;
  BoosterType currently_selected_booster_type = BoosterType::None;
  bool is_any_booster_selected = false;
  double discord_publish_cooldown = 0;
  bool timer_previously_on = false;
  bool allow_discord_publish_click = true;
  std::string share_result;

  // The start handler: for the host it is registered while the screen shows; the lobby calls it
  // for a joiner and for a bot match. Bad start data send the player back to the lobby.
  void OnStartGame(const engine::ContentNode& start_game_data);
  void SetPasswordDisplayInSearch(const std::string& room_pass, bool show_share_buttons);
  void SetDiscordTimerStartTime(double start_time);
  void OnClickMainButton();
  void OnClickBooster(BoosterChoice& choice);
  bool NativeOSShare();
  void ShareDiscord();
  void SetOpponentInfo(const MultiplayerPlayerConfig& enemy_config);
  // True from the press of cancel on, also while the screen's closing plays.
  bool cancelled() const { return cancelled_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  engine::Routine StartMatch(MultiplayerPlayerConfig player, MultiplayerPlayerConfig opponent);
  engine::Routine Countdown();
  engine::Routine CloseScreen();
  void UnregisterStartHandler();
  void BackToLobby(const std::string& why);
  void ShowTimerLook(bool on);
  MultiplayerConnectionController* Connection() const;

  std::vector<std::pair<engine::Ref<CustomButton>, CustomButtonClickEvent::Id>> listeners_;
  engine::Ref<MultiplayerConnectionController> registered_with_;
  bool cancelled_ = false;
  BadFrameLog bad_frames_;
};

}  // namespace corvane
