/*
 * One popup serves several failures: SetPopup picks the title, the button's look and whether the
 * exit shows, and stores the kind in `error_type`. Update and both click handlers later act on
 * that stored kind, so SetPopup has to run before the popup is used. The base class handles the
 * common part of opening and clicking, and this class adds what depends on the kind.
 */
#include "multiplayer/screens/multiplayer_error_popup.h"

#include "foundation/managers.h"
#include "foundation/presentation/scene_parts.h"
#include "front/menu_shell.h"
#include "front/menu_types.h"
#include "multiplayer/connection/multiplayer_connection_controller.h"
#include "multiplayer/screens/multiplayer_button.h"

namespace corvane {

void MultiplayerErrorPopup::SetPopup(ErrorType kind) {
  error_type = kind;
  // The update notice's look is the default, so ClientNeedUpdate and None set no sprites of their
  // own.
  std::string title = client_update_sprite;
  std::string button = client_update_btn_sprite;
  bool exit_shown = false;
  switch (kind) {
    case ErrorType::NoInternet:
      title = no_internet_sprite;
      button = reconnect_sprite;
      exit_shown = true;
      break;
    case ErrorType::ClientNeedUpdate:
      // Either the store button or the exit is shown, never both: without a store page the button
      // has nowhere to lead and is hidden below, so the exit must appear or the player would be
      // stuck.
      exit_shown = store_page.empty();
      break;
    case ErrorType::NoHostFound:
      title = no_host_sprite;
      button = cancel_sprite;
      break;
    case ErrorType::InProgress:
      title = room_if_full;
      button = cancel_sprite;
      break;
    case ErrorType::InGameDisconnect:
      title = ingame_disconnect;
      button = back_to_map;
      break;
    case ErrorType::InGameOpponentDisconnect:
      title = ingame_opponenet_disconnect;
      button = back_to_map;
      break;
    case ErrorType::None:
      exit_shown = true;
      break;
  }
  if (title_renderer) title_renderer->sprite = title;
  if (button_renderer) button_renderer->sprite = button;
  if (exit_btn) exit_btn->game_object().SetActive(exit_shown);
  if (CustomButton* button_object = one_button.get()) {
    button_object->game_object().SetActive(kind != ErrorType::ClientNeedUpdate || !store_page.empty());
  }
}

void MultiplayerErrorPopup::OnEnable() {
  // Cleared on each showing; a flag left from the last closing would block both the automatic exit
  // and the button's.
  exiting = false;
  OneButtonPopupController::OnEnable();
}

void MultiplayerErrorPopup::OnDisable() { RemoveButtonListeners(); }

void MultiplayerErrorPopup::Update() {
  // A lost connection that came back closes its popup by itself.
  const MultiplayerConnectionController* connection = Connection();
  // Runs on each update, so `exiting` is tested to keep a closing already under way from being
  // started again.
  if (error_type == ErrorType::NoInternet && connection != nullptr && connection->IsConnected() &&
      !exiting) {
    StartExitRoutine();
  }
}

void MultiplayerErrorPopup::OnClickTheOneButton(CustomButton& button) {
  OneButtonPopupController::OnClickTheOneButton(button);
  switch (error_type) {
    case ErrorType::NoInternet:
      // Only starts a new attempt and leaves the popup open; Update closes it once the connection
      // is up.
      if (MultiplayerConnectionController* connection = Connection()) connection->Init();
      break;
    case ErrorType::ClientNeedUpdate:
      // The store page is the way out; the popup stays.
      OpenMenuLink(engine(), store_page);
      break;
    default:
      // The remaining kinds have nothing to retry, so the button just closes the popup, and a
      // second click during the closing is ignored.
      if (!exiting) StartExitRoutine();
      break;
  }
}

void MultiplayerErrorPopup::OnClickExit(CustomButton& button) {
  OneButtonPopupController::OnClickExit(button);
  // Without a connection or with an outdated client the lobby is no use: back to the map.
  if (error_type == ErrorType::NoInternet || error_type == ErrorType::ClientNeedUpdate) {
    if (MenuNavigationController* shell = Find<MenuNavigationController>(engine())) {
      shell->MapButtonClicked(false);
    }
  }
}

// Looked up afresh on each call and not stored, so callers must be ready for null.
MultiplayerConnectionController* MultiplayerErrorPopup::Connection() const {
  return Find<MultiplayerConnectionController>(engine());
}

// Builds the popup with no panel and no drawing orders, which are left to the caller. It comes
// back switched off and without a kind chosen, so SetPopup is still to be called.
MultiplayerErrorPopup& BuildErrorPopup(engine::Engine& engine, engine::GameObject* parent,
                                       engine::Vec3 position) {
  engine::GameObject& object = engine.CreateObject("MultiplayerErrorPopup", parent);
  object.transform().position = position;
  auto& popup = object.AddComponent<MultiplayerErrorPopup>();
  popup.title_renderer = &AddSpriteChild(engine, object, "Title", {0, 1.5f, 0}, {"", {6.0f, 1.6f}});
  popup.one_button =
      &AddButton<CustomButton>(engine, object, "ErrorPopupButton", {0, -1.2f, 0}, {3.6f, 1.2f}, "");
  popup.button_renderer = popup.one_button->GetComponent<engine::SpriteRenderer>();
  popup.exit_btn = &AddButton<CustomButton>(engine, object, "ErrorPopupExit", {2.8f, 2.8f, 0},
                                            {0.9f, 0.9f}, "popup_exit");
  // Modal over the screen's buttons, the waiting main button's among them.
  popup.one_button->ui_layer = MultiplayerButton::kPopupLayer;
  popup.exit_btn->ui_layer = MultiplayerButton::kPopupLayer;
  object.SetActive(false);
  return popup;
}

}  // namespace corvane
