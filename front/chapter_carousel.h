#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "campaign/campaign_types.h"
#include "engine/object.h"
#include "engine/presentation/animator.h"
#include "engine/presentation/box_collider_2d.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/routine.h"
#include "foundation/input/input_controller.h"
#include "foundation/ui/custom_button.h"

namespace corvane {

class NavigationTabs;

// One card of the chapter carousel.
class ChapterDisplay : public engine::Component {
 public:
  static constexpr engine::Color kLockedColor{0.5f, 0.5f, 0.5f, 1};

  ChapterType chapter_type = ChapterType::None;
  engine::Ref<engine::SpriteRenderer> render;
  std::string chapter_locked = "chapter_card_locked";
  std::string chapter_unlocked;
  engine::Color background_color;
  engine::Ref<engine::Animator> anim;
  engine::Ref<CustomButton> button;
  std::optional<bool> unlocked;  // from the chapter data unless set

  engine::Color saved_bg_color;
  bool locked = false;
  bool dont_evaluate_on_init = false;
  bool disabled_input = false;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void UnlockChapter();
  void LockChapter(bool dont_evaluate);
  void SetActive();
  engine::Color GetBackgroundColor() const { return locked ? kLockedColor : saved_bg_color; }
  void PlaySelectFromRight();
  void PlaySelectFromLeft();
  bool IsChapterLocked() const { return locked; }
  bool IsUnlocked() const { return unlocked.value_or(false); }
  void DisableInput() { disabled_input = true; }
  void EnableInput() { disabled_input = false; }
  void OnChapterButtonClick();

 private:
  std::optional<CustomButtonClickEvent::Id> click_listener_;
};

// The carousel of chapter cards with two arrows; the selected unlocked card's chapter is active.
class ChapterListController : public engine::Component {
 public:
  engine::Ref<CustomButton> prev_arrow_btn;
  engine::Ref<CustomButton> next_arrow_btn;
  engine::Ref<engine::SpriteRenderer> background_color;
  std::vector<engine::Ref<ChapterDisplay>> chapter_list;
  float x_offset_for_chapter = 0;
  int currently_selected_ix = 0;
  engine::Ref<ChapterDisplay> selected_chapter;

  void Awake() override;
  void OnDestroy() override;

  // When no card shows the active chapter, the first card is selected.
  void SetSelectedIndex(int index, bool forward);
  void ClickPreviousArrow();
  void ClickNextArrow();

 private:
  struct Listener {
    engine::Ref<CustomButton> button;
    CustomButtonClickEvent::Id id{};
  };
  std::vector<Listener> listeners_;
};

// Keeps the map tab's icon in step with the active chapter.
class MapIconScript : public engine::Component {
 public:
  engine::Ref<NavigationTabs> map_tab;
  std::string tutorial_map = "map_icon_tutorial";
  std::string bandits_map = "map_icon_bandits";
  std::string robots_map = "map_icon_robots";
  std::string aliens_map = "map_icon_aliens";
  std::string beasts_maps = "map_icon_beasts";

  void Start() override;
  void OnDestroy() override;
  void ChangeSprite(ChapterType chapter);
  const std::string& SpriteFor(ChapterType chapter) const;

 private:
  std::optional<engine::Event<ChapterType>::Id> listener_;
};

// A sideways drag across the carousel's area moves it one card, as its arrows do: a drag to the
// left shows the next card.
class ChapterCarouselSwipe : public engine::Component {
 public:
  engine::Ref<ChapterListController> carousel;
  engine::Ref<engine::BoxCollider2D> area;
  int ui_layer = 0;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnSwipe(const SwipeInputDispatch& swipe);
  std::shared_ptr<SwipeInputListener> listener_;
  engine::Ref<InputController> input_;
};

}  // namespace corvane
