#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/object.h"

namespace engine {
class Engine;
}

namespace corvane {

// The full-screen card a desktop ad shows: its title, a countdown in unscaled seconds (the game's
// time stands still while an ad is open), then a close button. It takes every click and key while
// it is up and keeps the game's input locked. Main thread.
class DesktopAdCard final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "DesktopAdCard";
  static constexpr const char* kCloseButtonName = "DesktopAdCloseButton";
  static constexpr const char* kCardSprite = "ad_card";
  static constexpr const char* kCloseSprite = "ad_close_button";

  // Puts a card on screen; `closed` is called once, when the player closes it.
  static DesktopAdCard& Show(engine::Engine& engine, const std::string& title,
                             double countdown_seconds, std::function<void()> closed);
  // The card on screen is found with Find<DesktopAdCard>(engine).

  bool closable() const { return closable_; }
  double seconds_left() const;
  const std::string& title() const { return title_text_; }
  // As a click on the close button: ignored until the countdown has run out.
  void Close();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Layout();
  bool ClickHitsCloseButton() const;

  std::string title_text_;
  double countdown_seconds_ = 0;
  double shown_at_ = 0;
  bool closable_ = false;
  bool closed_ = false;
  bool locked_input_ = false;
  std::function<void()> closed_callback_;
  engine::Ref<engine::GameObject> title_;
  engine::Ref<engine::GameObject> countdown_;
  engine::Ref<engine::GameObject> close_button_;
};

}  // namespace corvane
