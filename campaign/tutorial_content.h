#pragma once

#include <array>
#include <map>
#include <string>

#include "engine/engine.h"
#include "engine/math.h"
#include "foundation/ui/text_box_controller.h"

namespace corvane {

// The dialogs of the onboarding lessons.
enum class TutorialDialog : int { Shield, Load, Shoot, Booster, Whistle, Trait, BoosterUnlock };

struct TutorialDialogLine {
  std::string text;
  float y = 0;
  DialogSprite mugshot = DialogSprite::happy;
  bool dark_screen = true;
  bool highlight = false;
};

// The lessons' lines and the look of their dialog box.
struct TutorialContent {
  static constexpr const char* kFileName = "tutorial.json";

  std::map<DialogSprite, std::string> faces;
  std::string box_sprite;
  std::string dark_screen_sprite;
  std::string highlight_sprite;
  engine::Vec3 highlight_scale{1.25f, 1.25f, 0};
  std::array<TutorialDialogLine, 7> dialogs;

  const TutorialDialogLine& Dialog(TutorialDialog dialog) const {
    return dialogs[static_cast<std::size_t>(dialog)];
  }
};

// Every dialog must be there; a fault raises engine::ContentError naming the file and the field.
TutorialContent LoadTutorialContent(const std::string& assets_folder);

// The dialog box template: a full-screen tap button, the dark screen, the box with its face and
// text, and the highlight.
engine::Template TutorialDialogTemplate(const TutorialContent& content);

}  // namespace corvane
