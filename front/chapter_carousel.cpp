/*
 * Drives the chapter menu: the cards, the list that slides them, the map tab's icon and the
 * swipes. Arrow clicks and swipes both end in SetSelectedIndex, which moves the list, lets only
 * the selected card take input and makes an unlocked card's chapter active through
 * ChapterController. A click on the selected card, if unlocked, also activates its chapter and
 * then calls the menu shell. MapIconScript follows the data provider's change event instead, so it
 * needs no link to the list.
 */
#include "front/chapter_carousel.h"

#include <cmath>

#include "campaign/chapter_controller.h"
#include "campaign/chapter_data_provider.h"
#include "foundation/audio/ui_sound.h"
#include "foundation/managers.h"
#include "front/menu_shell.h"

namespace corvane {

// ---- ChapterDisplay ----

void ChapterDisplay::Awake() {
  saved_bg_color = background_color;
  if (!anim) anim = GetComponent<engine::Animator>();
}

// A value already in `unlocked` wins over the chapter data, and without a data provider the card
// counts as locked. Until this has run, IsUnlocked answers false for a card with no preset value.
void ChapterDisplay::Start() {
  if (!unlocked) {
    const ChapterDataProvider* chapters = Find<ChapterDataProvider>(engine());
    unlocked = chapters != nullptr && chapters->IsChapterUnlocked(chapter_type);
  }
  if (button && !click_listener_) {
    const engine::Ref<ChapterDisplay> self(this);
    click_listener_ = button->click_event.Add([self](CustomButton&) {
      if (self) self->OnChapterButtonClick();
    });
  }
  // LockChapter(true) called before Start sets this flag, and the look it gave the card is then
  // left alone.
  if (dont_evaluate_on_init) return;
  if (*unlocked) {
    UnlockChapter();
  } else {
    LockChapter(false);
  }
}

void ChapterDisplay::OnDestroy() {
  if (button && click_listener_) button->click_event.Remove(*click_listener_);
  click_listener_.reset();
}

void ChapterDisplay::UnlockChapter() {
  if (render) {
    render->sprite = chapter_unlocked;
    render->color = {1, 1, 1, 1};
  }
  background_color = saved_bg_color;
  locked = false;
}

// Apart from the flag for Start, this changes only the look and `locked`. Clicks and activation go
// by `unlocked`, which stays as it was, while GetBackgroundColor goes by `locked`.
void ChapterDisplay::LockChapter(bool dont_evaluate) {
  dont_evaluate_on_init = dont_evaluate;
  if (render) {
    render->sprite = chapter_locked;
    render->color = kLockedColor;
  }
  background_color = kLockedColor;
  locked = true;
}

void ChapterDisplay::SetActive() {
  if (ChapterController* chapters = Find<ChapterController>(engine())) {
    // Selecting the card of the chapter that is already active does not set it again.
    if (chapters->GetActiveChapter() != chapter_type) chapters->SetActiveChapter(chapter_type);
  }
}

void ChapterDisplay::PlaySelectFromRight() {
  if (anim) anim->SetTrigger("Right");
}

void ChapterDisplay::PlaySelectFromLeft() {
  if (anim) anim->SetTrigger("Left");
}

void ChapterDisplay::OnChapterButtonClick() {
  AudioController* audio = button ? button->audio_controller.get() : nullptr;
  // The list disables input on the cards beside the selected one, so a click on those gives the
  // error sound even when they are unlocked.
  if (!IsUnlocked() || disabled_input) {
    PlayUiSound(audio, AudioSourceType::ErrorButton);
    return;
  }
  PlayUiSound(audio, AudioSourceType::MenuBoosterSelection);
  if (ChapterController* chapters = Find<ChapterController>(engine())) {
    chapters->SetActiveChapter(chapter_type);
  }
  if (auto* shell = Find<MenuNavigationController>(engine())) shell->MapButtonClicked(false);
}

// ---- ChapterListController ----

void ChapterListController::Awake() {
  if (chapter_list.empty()) {
    for (engine::GameObject* child : game_object().children()) {
      if (auto* card = child->GetComponent<ChapterDisplay>()) chapter_list.emplace_back(card);
    }
  }
  // The spacing comes from the first two cards, so the slide fits the rest only if they are
  // equally spaced. With fewer than two cards the field keeps its value.
  if (chapter_list.size() >= 2) {
    x_offset_for_chapter = std::abs(chapter_list[1]->transform().position.x -
                                    chapter_list[0]->transform().position.x);
  }
  const engine::Ref<ChapterListController> self(this);
  if (prev_arrow_btn) {
    listeners_.push_back({prev_arrow_btn, prev_arrow_btn->click_event.Add([self](CustomButton&) {
                            if (self) self->ClickPreviousArrow();
                          })});
  }
  if (next_arrow_btn) {
    listeners_.push_back({next_arrow_btn, next_arrow_btn->click_event.Add([self](CustomButton&) {
                            if (self) self->ClickNextArrow();
                          })});
  }
  const ChapterController* chapters = Find<ChapterController>(engine());
  const ChapterType active = chapters != nullptr ? chapters->GetActiveChapter() : ChapterType::None;
  int index = 0;
  for (std::size_t i = 0; i < chapter_list.size(); ++i) {
    if (chapter_list[i] && chapter_list[i]->chapter_type == active) {
      index = static_cast<int>(i);
      break;
    }
  }
  // Comes last because it needs the spacing measured above. `index` is still 0 when no card
  // matched.
  SetSelectedIndex(index, true);
}

void ChapterListController::OnDestroy() {
  for (const Listener& listener : listeners_) {
    if (listener.button) listener.button->click_event.Remove(listener.id);
  }
  listeners_.clear();
}

void ChapterListController::SetSelectedIndex(int index, bool forward) {
  if (chapter_list.empty()) return;
  const int last = static_cast<int>(chapter_list.size()) - 1;
  // An index out of range goes to the first card and is not clamped: with 4 cards, index 4 becomes
  // 0.
  if (index < 0 || index > last) index = 0;
  engine::Vec3& position = transform().position;
  // The list itself moves left by one spacing per card: with cards 5 units apart, index 2 gives x
  // = -10.
  position.x = -x_offset_for_chapter * static_cast<float>(index);
  position.z = 0;
  currently_selected_ix = index;
  selected_chapter = chapter_list[static_cast<std::size_t>(index)];
  for (const auto& card : chapter_list) {
    if (!card) continue;
    if (card.get() == selected_chapter.get()) {
      card->EnableInput();
    } else {
      card->DisableInput();
    }
  }
  ChapterDisplay* selected = selected_chapter.get();
  if (selected == nullptr) return;
  if (background_color) background_color->color = selected->GetBackgroundColor();
  if (selected->IsUnlocked()) selected->SetActive();
  // `forward` affects the animation alone; the position depends only on `index`.
  if (forward) {
    selected->PlaySelectFromRight();
  } else {
    selected->PlaySelectFromLeft();
  }
  // Hides the arrow that has nowhere to go at either end; with a single card both are hidden.
  if (prev_arrow_btn) prev_arrow_btn->game_object().SetActive(index != 0);
  if (next_arrow_btn) next_arrow_btn->game_object().SetActive(index != last);
}

void ChapterListController::ClickPreviousArrow() {
  if (prev_arrow_btn) PlayUiSound(prev_arrow_btn->audio_controller, AudioSourceType::ChapterButtons);
  if (currently_selected_ix > 0) SetSelectedIndex(currently_selected_ix - 1, false);
}

void ChapterListController::ClickNextArrow() {
  if (next_arrow_btn) PlayUiSound(next_arrow_btn->audio_controller, AudioSourceType::ChapterButtons);
  if (currently_selected_ix + 1 < static_cast<int>(chapter_list.size())) {
    SetSelectedIndex(currently_selected_ix + 1, true);
  }
}

// ---- MapIconScript ----

void MapIconScript::Start() {
  const ChapterController* chapters = Find<ChapterController>(engine());
  // Set once here so that the icon is right before any change is announced.
  ChangeSprite(chapters != nullptr ? chapters->GetActiveChapter() : ChapterType::None);
  if (ChapterDataProvider* data = Find<ChapterDataProvider>(engine())) {
    const engine::Ref<MapIconScript> self(this);
    listener_ = data->chapter_change_event.Add([self](ChapterType chapter) {
      if (self) self->ChangeSprite(chapter);
    });
  }
}

void MapIconScript::OnDestroy() {
  if (listener_) {
    // Looked up again because the provider may already be gone at teardown.
    if (ChapterDataProvider* data = Find<ChapterDataProvider>(engine())) {
      data->chapter_change_event.Remove(*listener_);
    }
  }
  listener_.reset();
}

// None and any chapter without a case of its own get the tutorial map.
const std::string& MapIconScript::SpriteFor(ChapterType chapter) const {
  switch (chapter) {
    case ChapterType::Banjo:
      return bandits_map;
    case ChapterType::Robots:
      return robots_map;
    case ChapterType::Aliens:
      return aliens_map;
    case ChapterType::Beasts:
      return beasts_maps;
    default:
      return tutorial_map;
  }
}

void MapIconScript::ChangeSprite(ChapterType chapter) {
  NavigationTabs* tab = map_tab.get();
  if (tab == nullptr) return;
  tab->SetIconSprite(SpriteFor(chapter));
  tab->unlocked_with_icon = SpriteFor(chapter);
}

// ---- ChapterCarouselSwipe ----

void ChapterCarouselSwipe::OnEnable() {
  input_ = Find<InputController>(engine());
  if (!input_) return;
  // The callback captures a bare `this`, so OnDisable has to unregister it before the component
  // goes.
  listener_ = input_->Register(SwipeInputProcessor(*this,
                                                   [this](const SwipeInputDispatch& swipe) {
                                                     OnSwipe(swipe);
                                                   }),
                               ui_layer);
}

void ChapterCarouselSwipe::OnDisable() {
  if (input_ && listener_) input_->Unregister(listener_);
  listener_.reset();
}

void ChapterCarouselSwipe::OnSwipe(const SwipeInputDispatch& swipe) {
  ChapterListController* list = carousel.get();
  // The start of the drag decides whether it belongs to the carousel; where it ends does not
  // matter.
  if (list == nullptr || swipe.direction.x == 0 || !area ||
      !area->Bounds().Contains(swipe.start_position)) {
    return;
  }
  // A drag to the left has negative x and aims at the next card. The target is checked here
  // because the arrow methods play their sound before testing the range: at index 0 a drag to the
  // right gives -1 and stays silent.
  const int index = list->currently_selected_ix + (swipe.direction.x < 0 ? 1 : -1);
  if (index < 0 || index >= static_cast<int>(list->chapter_list.size())) return;
  if (swipe.direction.x < 0) {
    list->ClickNextArrow();
  } else {
    list->ClickPreviousArrow();
  }
}

}  // namespace corvane
