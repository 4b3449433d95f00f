/*
 * Builds a minimal map screen in code: a camera, the ChapterController and one Play button. When
 * the screen starts, a player whose onboarding chapter is not done is passed to
 * OnboardingController::RunOnboarding, which may launch the tutorial run. A press on the button
 * goes to StartNextWanted, which picks a wanted with NextWanted and launches it through
 * PlayButton::StartWanted.
 */
#include "campaign/placeholder_map.h"

#include "campaign/chapter_controller.h"
#include "campaign/onboarding_controller.h"
#include "campaign/play_button.h"
#include "campaign/wanted_controller.h"
#include "campaign/wanted_data_provider.h"
#include "engine/log.h"
#include "engine/presentation/box_collider_2d.h"
#include "engine/presentation/camera.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/ui_text.h"
#include "foundation/managers.h"
#include "foundation/ui/map_start_up_flag.h"

namespace corvane {
namespace {

class PlayNextWantedButton : public CustomButton {
 public:
  engine::Ref<PlaceholderMapScreen> screen;
  void OnClick() override {
    // The press does nothing once the reference no longer yields a screen.
    if (PlaceholderMapScreen* map = screen.get()) map->StartNextWanted();
  }
};

engine::GameObject& LabelledButton(engine::Engine& engine, const char* name, const char* label,
                                   engine::Vec3 position) {
  engine::GameObject& object = engine.CreateObject(name);
  object.transform().position = position;
  // Collider, sprite and label share the size 6 by 2, so the area that takes the press matches the
  // picture; change them together.
  object.AddComponent<engine::BoxCollider2D>().size = {6, 2};
  auto& look = object.AddComponent<engine::SpriteRenderer>();
  look.sprite = "map_button";
  look.size = {6, 2};
  auto& text =
      engine.CreateObject(std::string(name) + "Label", &object).AddComponent<engine::UIText>();
  text.text = label;
  text.font_size = 0.7f;
  text.alignment = engine::TextAlignment::Center;
  text.size = {6, 2};
  return object;
}

}  // namespace

void MapStartUpFlagReset::OnDestroy() {
  engine().Session<MapStartUpFlag>().in_map_init_animation = false;
}

void PlaceholderMapScreen::Start() {
  OnboardingController* onboarding = Find<OnboardingController>(engine());
  if (onboarding != nullptr && !onboarding->IsOnboardingChapterDone()) onboarding->RunOnboarding();
}

// Walks the configurations in list order and skips locked ones without ending the search. If the
// first is complete, the second locked and the third open, the third is returned; if all unlocked
// ones are complete, the last of them is. None means no provider or nothing unlocked.
WantedType PlaceholderMapScreen::NextWanted() const {
  const WantedDataProvider* wanteds = Find<WantedDataProvider>(engine());
  if (wanteds == nullptr) return WantedType::None;
  WantedType last_unlocked = WantedType::None;
  for (const WantedConfig& config : wanteds->GetWantedConfigurations()) {
    if (!wanteds->IsWantedUnlocked(config.type)) continue;
    if (!config.complete) return config.type;
    last_unlocked = config.type;
  }
  return last_unlocked;
}

void PlaceholderMapScreen::StartNextWanted() {
  const WantedType next = NextWanted();
  if (next == WantedType::None) {
    engine::Log::Warning("The active chapter has no wanted to play");
    return;
  }
  PlayButton::StartWanted(engine(), ChapterType::None, next);
}

void MerchantStopLeaveButton::OnClick() {
  if (WantedController* run = Find<WantedController>(engine())) run->DoPlayerExitMerchant();
  game_object().SetActive(false);
}

void BuildPlaceholderMap(engine::Engine& engine) {
  engine::GameObject& camera = engine.CreateObject("Main Camera");
  camera.set_tag("MainCamera");
  camera.AddComponent<engine::Camera>().orthographic_size = 11.1f;
  // Without a ChapterController, IsFirstWantedDone answers false and the tutorial run would not
  // start.
  CreateManager<ChapterController>(engine);
  engine::GameObject& root = engine.CreateObject("MapScreen");
  root.AddComponent<MapStartUpFlagReset>();
  // Created before the button, which keeps a reference to it.
  auto& screen = root.AddComponent<PlaceholderMapScreen>();
  engine::GameObject& play = LabelledButton(engine, "PlayNextWanted", "Play", {0, -2, 0});
  play.AddComponent<PlayNextWantedButton>().screen = &screen;
}

}  // namespace corvane
