#pragma once

#include <string>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/presentation/sprite_renderer.h"
#include "foundation/ui/one_button_popup_controller.h"
#include "multiplayer/protocol/multiplayer_types.h"

namespace corvane {

class MultiplayerConnectionController;

// The online error popup. Unlike its base it is not destroyed when it hides: the lobby and the
// online duel show the same object again and again, each time with the look of one error kind.
class MultiplayerErrorPopup : public OneButtonPopupController {
 public:
  ErrorType error_type = ErrorType::None;
  engine::Ref<engine::SpriteRenderer> title_renderer;
  engine::Ref<engine::SpriteRenderer> button_renderer;
  std::string no_internet_sprite = "pvp_error_no_internet";
  std::string client_update_sprite = "pvp_error_client_update";
  std::string no_host_sprite = "pvp_error_no_host";
  std::string room_if_full = "pvp_error_room_full";
  std::string ingame_disconnect = "pvp_error_ingame_disconnect";
  std::string ingame_opponenet_disconnect = "pvp_error_opponent_disconnect";
  std::string reconnect_sprite = "pvp_button_reconnect";
  std::string client_update_btn_sprite = "pvp_button_update";
  std::string cancel_sprite = "pvp_button_cancel";
  std::string back_to_map = "pvp_button_back_to_map";
  // Where an outdated client is sent; a setting of the build. Without one the update button is
  // hidden and the popup can be closed instead.
  std::string store_page;

  // Sets the kind and its look; the caller shows the popup.
  void SetPopup(ErrorType kind);
  bool IsShowing() const { return game_object().active_self(); }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnClickTheOneButton(CustomButton& button) override;
  void OnClickExit(CustomButton& button) override;

 private:
  MultiplayerConnectionController* Connection() const;
};

// The popup with its title, its button and its close button, hidden, under `parent` (none: at the
// top of the scene). The lobby and the online duel each have one.
MultiplayerErrorPopup& BuildErrorPopup(engine::Engine& engine, engine::GameObject* parent,
                                       engine::Vec3 position);

}  // namespace corvane
