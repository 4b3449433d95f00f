#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "campaign/campaign_types.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/presentation/box_collider_2d.h"
#include "engine/presentation/clip_player.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/ui_text.h"
#include "engine/routine.h"
#include "foundation/ui/base_custom_scroll.h"
#include "foundation/ui/custom_button.h"
#include "front/level_popup.h"

namespace corvane {

class MapWantedSelectionButton;
class ChapterSelectionButton;

// Builds the poster list of a chapter under `parent`: the instance, whose first child is the
// container of the posters and chapter buttons in display order.
using WantedListTemplate = std::function<engine::GameObject&(engine::GameObject& parent, ChapterType)>;

// The wanted-levels screen's poster list: built for the active chapter, scrolled to the poster
// that matters, and the stage of the map start-up's completion and unlock animations.
class ChapterWantedListDisplay : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "ChapterWantedListDisplay";
  static constexpr double kScrollMs = 150;
  static constexpr float kInstantStep = 0.1f;

  WantedListTemplate list_template;
  engine::Ref<engine::GameObject> wanted_display_list;
  engine::Ref<engine::GameObject> wanted_list_object;
  // Overlays above the scrolled list (the carousel, the tab bar): touches there are not a poster's.
  std::vector<engine::Ref<engine::BoxCollider2D>> unclickable_bounds;
  engine::Ref<LevelPopupController> level_popup_controller;
  engine::Ref<BaseCustomScroll> scroll;
  WantedType last_played_wanted_type = WantedType::None;
  WantedType last_complete_wanted_type = WantedType::None;

  // Built each time it is shown (its creation included), for the active chapter.
  void OnEnable() override;
  void OnDisable() override;

  void OnChapterChange(ChapterType chapter);
  static bool CanPlayScrollToNewUnlock(engine::Engine& engine);
  engine::Routine ScrollListToNewUnlock();
  engine::Routine ScrollToChapterUnlock(ChapterType chapter);
  engine::Routine SetWantedListScrollPosition(bool instant, WantedType scroll_to);
  engine::Routine ScrollList(bool instant, engine::Ref<engine::GameObject> target);
  MapWantedSelectionButton* GetWantedObject(WantedType wanted) const;
  ChapterSelectionButton* GetNextChapterButton(ChapterType chapter) const;
  LevelPopupController* GetLevelPopupController() const { return level_popup_controller.get(); }
  bool IsScrolling() const { return scroll && scroll->scrolling; }

 private:
  void ReadMarkers();
  std::optional<engine::Event<ChapterType>::Id> chapter_listener_;
};

// One poster: locked, current or complete; a tap opens the level popup.
class MapWantedSelectionButton : public CustomButton {
 public:
  static constexpr const char* kCurrentClip = "Current_Wanted";
  static constexpr const char* kUnlockClip = "Unlock_Wanted";

  WantedType wanted_type = WantedType::None;
  std::string wanted_number;
  bool is_hardlevel = false;
  std::string popup_text;
  std::string presented_boss;
  engine::Ref<engine::UIText> number;
  engine::Ref<engine::SpriteRenderer> render;
  std::string locked = "poster_locked";
  std::string current = "poster_current";
  std::string completed = "poster_completed";
  engine::Ref<engine::SpriteRenderer> icon_render;
  std::string icon_locked = "poster_icon_locked";
  std::string icon_current = "poster_icon_current";
  std::string icon_completed = "poster_icon_completed";
  engine::Template dust_pr;
  engine::Ref<engine::ClipPlayer> anim;
  engine::Ref<ChapterWantedListDisplay> display;

  bool is_locked = true;
  bool is_completed = false;
  bool waiting_for_unlock_animation = false;
  bool waiting_for_complete_animation = false;

  void Start() override;
  void OnClick() override;

  WantedType GetWantedType() const { return wanted_type; }
  const std::string& GetWantedNumber() const { return wanted_number; }
  void OpenPopup();
  void SetLockedLook();
  void SetCurrentLook();
  void SetCompleteSprites();
  void SetLockedSpritesForUnlockAnimation();
  void SetUncompleteSpritesForComepleteAnimation();
  void StartPlayCompleteWanted();
  void StartPlayUnlockWanted();

 private:
  engine::Routine PlayCurrentWanted();
  engine::Routine PlayCompleteWanted();
  engine::Routine PlayUnlockWanted();
  void Dust();
};

// At an end of a poster list: leads to the next or the previous chapter.
class ChapterSelectionButton : public CustomButton {
 public:
  static constexpr const char* kUnlockedClip = "ChapterUnlocked";
  static constexpr const char* kLockedClip = "ChapterLocked";
  static constexpr const char* kPrevClip = "PrevChapter";
  static constexpr const char* kNextClip = "NextChapter";
  static constexpr engine::Color kLockedTint{0.5f, 0.5f, 0.5f, 1};

  ChapterType chapter_type = ChapterType::None;
  bool prev_chapter = false;
  engine::Ref<engine::SpriteRenderer> renderer;
  engine::Ref<engine::UIText> title_render;
  engine::Ref<engine::ClipPlayer> anim;
  bool unlocked = false;
  bool in_transition = false;
  engine::Color title_color;

  void Start() override;
  void OnClick() override;

  void SetLockedState();
  void SetUnlockedState();
  void SetState();
  void Click() { OnClick(); }
  engine::Routine PlayUnlock();

 private:
  engine::Routine DelayMapChange();
};

}  // namespace corvane
