/*
 * Builds the map's list of wanted posters and chapter buttons for the active chapter, scrolls it
 * and plays the completion and unlock sequences. Enabling the display reads the saved markers,
 * then creates the list from a template; a chapter change destroys that list and builds another.
 * Posters and buttons choose their look in Start from the data providers, but a pending animation
 * makes them show the earlier state first. Because the list can be replaced during a wait, the
 * routines hold objects through Ref and test them again after waiting.
 */
#include "front/wanted_list.h"

#include <exception>

#include "campaign/chapter_controller.h"
#include "campaign/chapter_data_provider.h"
#include "campaign/wanted_data_provider.h"
#include "engine/log.h"
#include "foundation/animation/easing_function.h"
#include "foundation/animation/time_interpolator.h"
#include "foundation/audio/ui_sound.h"
#include "foundation/managers.h"
#include "foundation/store/store_keys.h"
#include "front/level_popup.h"
#include "front/menu_shell.h"

namespace corvane {
namespace {

// A failed read is logged and gives the zero value of T, so a damaged marker does not stop the map
// from opening. Only exceptions derived from std::exception are caught.
template <class T>
T ReadMarker(DataSerializer<T> store) {
  try {
    return store.LoadOrDefault();
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("A map marker could not be read: ") + error.what());
    return T{};
  }
}

// A failed removal is logged and the calling sequence continues. The marker may then still be
// stored and be found again at a later read.
void RemoveMarker(const DataSerializer<WantedType>& store) {
  try {
    store.Remove();
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("A map marker could not be removed: ") + error.what());
  }
}

}  // namespace

// ---- ChapterWantedListDisplay ----

void ChapterWantedListDisplay::ReadMarkers() {
  last_played_wanted_type =
      ReadMarker(LastPlayedSerializer::GetLastWantedSerializer<WantedType>(engine()));
  last_complete_wanted_type =
      ReadMarker(LastPlayedSerializer::GetLastCompleteSerializer<WantedType>(engine()));
}

// The markers must be read first, because OnChapterChange starts a scroll that uses
// last_played_wanted_type. Without a chapter controller the list falls back to Banjo.
void ChapterWantedListDisplay::OnEnable() {
  ReadMarkers();
  const ChapterController* chapters = Find<ChapterController>(engine());
  OnChapterChange(chapters != nullptr ? chapters->GetActiveChapter() : ChapterType::Banjo);
  if (ChapterDataProvider* data = Find<ChapterDataProvider>(engine()); data != nullptr &&
                                                                      !chapter_listener_) {
    // The handler captures a Ref instead of a bare pointer, so an event raised after this display
    // is gone finds null and does nothing.
    const engine::Ref<ChapterWantedListDisplay> self(this);
    chapter_listener_ = data->chapter_change_event.Add([self](ChapterType chapter) {
      if (ChapterWantedListDisplay* live = self.get()) live->OnChapterChange(chapter);
    });
  }
}

// The id is dropped even when the provider no longer exists; otherwise the next OnEnable would see
// it and skip registering.
void ChapterWantedListDisplay::OnDisable() {
  if (chapter_listener_) {
    if (ChapterDataProvider* data = Find<ChapterDataProvider>(engine())) {
      data->chapter_change_event.Remove(*chapter_listener_);
    }
  }
  chapter_listener_.reset();
}

// Replaces the whole list. Without a template it returns before destroying anything, so an
// existing list stays.
void ChapterWantedListDisplay::OnChapterChange(ChapterType chapter) {
  if (!list_template) return;
  // The parent is taken from the old list before that list is destroyed, so the new one lands in
  // the same place in the hierarchy. With no old list, or an old list without a parent, this
  // object becomes the parent.
  engine::GameObject* parent =
      wanted_display_list ? wanted_display_list->parent() : &game_object();
  if (wanted_display_list) engine().Destroy(*wanted_display_list);
  engine::GameObject& instance = list_template(parent != nullptr ? *parent : game_object(), chapter);
  wanted_display_list = &instance;
  // The first child of the instance is the part that scrolls and whose children are the posters
  // and buttons. An instance without children leaves this null, and the lookups then find nothing.
  wanted_list_object =
      instance.children().empty() ? nullptr : engine::Ref<engine::GameObject>(instance.children()[0]);
  if (scroll) scroll->scrolled_object = wanted_list_object;
  for (const auto& bounds : unclickable_bounds) {
    if (!wanted_list_object || !bounds) continue;
    const engine::Vec3 center = bounds->game_object().world_position();
    // The box takes a centre and half sizes: bounds of 4 by 2 give 2 and 1, with no depth.
    const AxisAlignedBox box{center, {bounds->size.x / 2, bounds->size.y / 2, 0}};
    for (engine::GameObject* child : wanted_list_object->children()) {
      if (auto* poster = child->GetComponent<MapWantedSelectionButton>()) {
        poster->SetUnclickableBounds(box);
      } else if (auto* button = child->GetComponent<ChapterSelectionButton>()) {
        button->SetUnclickableBounds(box);
      }
    }
  }
  // WantedType::None asks for the last played poster, and true places the list without an animated
  // scroll.
  if (is_active_and_enabled()) StartRoutine(SetWantedListScrollPosition(true, WantedType::None));
}

// Only looks at the marker. ScrollListToNewUnlock is what removes it, so asking here does not use
// up the animation.
bool ChapterWantedListDisplay::CanPlayScrollToNewUnlock(engine::Engine& engine) {
  return ReadMarker(LastPlayedSerializer::GetLastUnlockedWantedSerializerForScroll<WantedType>(engine)) !=
         WantedType::None;
}

// Returns null when there is no list or the wanted belongs to another chapter's list. The pointer
// is good only until the list is rebuilt, so callers that wait wrap it in a Ref.
MapWantedSelectionButton* ChapterWantedListDisplay::GetWantedObject(WantedType wanted) const {
  if (!wanted_list_object) return nullptr;
  for (engine::GameObject* child : wanted_list_object->children()) {
    auto* poster = child->GetComponent<MapWantedSelectionButton>();
    if (poster != nullptr && poster->wanted_type == wanted) return poster;
  }
  return nullptr;
}

ChapterSelectionButton* ChapterWantedListDisplay::GetNextChapterButton(ChapterType chapter) const {
  if (!wanted_list_object) return nullptr;
  for (engine::GameObject* child : wanted_list_object->children()) {
    auto* button = child->GetComponent<ChapterSelectionButton>();
    if (button != nullptr && button->chapter_type == chapter) return button;
  }
  return nullptr;
}

// A value of None falls back to the last played wanted. If that is None too, or has no poster in
// this list, the list stays where it is.
engine::Routine ChapterWantedListDisplay::SetWantedListScrollPosition(bool instant,
                                                                      WantedType scroll_to) {
  const WantedType wanted = scroll_to != WantedType::None ? scroll_to : last_played_wanted_type;
  if (wanted == WantedType::None) co_return;
  MapWantedSelectionButton* poster = GetWantedObject(wanted);
  if (poster == nullptr) co_return;
  co_await ScrollList(instant, engine::Ref<engine::GameObject>(poster->game_object()));
}

// Moves the container down until the target reaches world height 0. With y0 = 2 and a target at 6,
// an interpolation of 0.5 puts the container at 2 - 0.5 * 6 = -1, and 1 puts it at -4, a drop of 6
// in all.
engine::Routine ChapterWantedListDisplay::ScrollList(bool instant,
                                                     engine::Ref<engine::GameObject> target) {
  engine::Ref<engine::GameObject> container = wanted_list_object;
  if (!container || !target) co_return;
  const float y0 = container->transform().position.y;
  float last_y = y0;
  const float distance = target->world_position().y;
  TimeInterpolator timer(kScrollMs, EasingFunction::GetEasingFunction(EasingFunction::Ease::EaseInCubic));
  timer.Activate(engine().time());
  // A target already at or below 0 ends the loop at once, so this routine never scrolls the list
  // upwards.
  while (target && container && target->world_position().y > 0 && timer.IsActive()) {
    engine::Vec3& position = container->transform().position;
    if (instant) {
      // This branch never waits, so the steps run back to back within one resume. The final step
      // can carry the target slightly below 0.
      position.y -= kInstantStep;
    } else {
      co_await engine::WaitForFixedStep{};
      // The list may have been rebuilt during the wait. The position is also fetched anew below
      // instead of through the reference taken before it.
      if (!target || !container) co_return;
      container->transform().position.y = y0 - timer.GetInterpolation() * distance;
    }
    engine::Vec3& moved = container->transform().position;
    moved.z = 0;
    // Each pass must leave the container strictly lower than the pass before; otherwise the
    // routine ends, even if the target is still above 0.
    if (!(last_y > moved.y)) co_return;
    last_y = moved.y;
  }
}

// Plays the completed poster first, then scrolls to the newly unlocked one and opens its popup.
// The unlock marker is removed before any wait, so leaving the map halfway does not replay the
// sequence.
engine::Routine ChapterWantedListDisplay::ScrollListToNewUnlock() {
  const auto unlocked_store = LastPlayedSerializer::GetLastUnlockedWantedSerializerForScroll<WantedType>(engine());
  const WantedType unlocked = ReadMarker(unlocked_store);
  RemoveMarker(unlocked_store);
  if (unlocked != WantedType::None) {
    // The poster is put back to its locked look now, because the completion part below takes 2.5
    // seconds and would otherwise show it already open.
    if (MapWantedSelectionButton* poster = GetWantedObject(unlocked)) {
      poster->SetLockedSpritesForUnlockAnimation();
    }
  }
  if (last_complete_wanted_type != WantedType::None) {
    RemoveMarker(LastPlayedSerializer::GetLastCompleteSerializer<WantedType>(engine()));
    if (MapWantedSelectionButton* poster = GetWantedObject(last_complete_wanted_type)) {
      // The saved marker is already removed; clearing the cached copy as well keeps a second call
      // from replaying the completion.
      last_complete_wanted_type = WantedType::None;
      const engine::Ref<MapWantedSelectionButton> held(poster);
      poster->SetUncompleteSpritesForComepleteAnimation();
      co_await engine::WaitForSeconds{0.5};
      if (held) held->StartPlayCompleteWanted();
      co_await engine::WaitForSeconds{2.0};
    } else {
      co_await engine::WaitForSeconds{2.0};
    }
  }
  if (unlocked == WantedType::None) co_return;
  co_await SetWantedListScrollPosition(false, unlocked);
  // Looked up again after the scroll, since the poster found earlier may have been destroyed with
  // its list.
  if (MapWantedSelectionButton* poster = GetWantedObject(unlocked)) {
    const engine::Ref<MapWantedSelectionButton> held(poster);
    poster->StartPlayUnlockWanted();
    // PlayUnlockWanted takes 0.5 + 0.2 + 0.8 = 1.5 seconds, so the popup opens about half a second
    // after the dust.
    co_await engine::WaitForSeconds{2.0};
    if (held) held->OpenPopup();
    co_await engine::WaitForSeconds{0.5};
  }
}

// Shows the button as locked, scrolls to it, plays the unlock and then clicks it for the player.
// Each step after a wait first checks that the button still exists.
engine::Routine ChapterWantedListDisplay::ScrollToChapterUnlock(ChapterType chapter) {
  ChapterSelectionButton* found = GetNextChapterButton(chapter);
  if (found == nullptr) co_return;
  const engine::Ref<ChapterSelectionButton> button(found);
  button->SetLockedState();
  co_await ScrollList(false, engine::Ref<engine::GameObject>(button->game_object()));
  co_await engine::WaitForSeconds{0.5};
  if (!button) co_return;
  co_await button->PlayUnlock();
  if (!button) co_return;
  button->SetUnlockedState();
  co_await engine::WaitForSeconds{0.6};
  if (!button) co_return;
  // The button is not used after this, because a chapter change can destroy it during the final
  // wait.
  button->Click();
  co_await engine::WaitForSeconds{1.0};
}

// ---- MapWantedSelectionButton ----

void MapWantedSelectionButton::Start() {
  CustomButton::Start();
  if (!anim) anim = GetComponent<engine::ClipPlayer>();
  if (number) number->text = wanted_number;
  const WantedDataProvider* wanteds = Find<WantedDataProvider>(engine());
  // Without a provider the poster counts as locked and not completed, so it cannot open a popup.
  is_locked = wanteds == nullptr || !wanteds->IsWantedUnlocked(wanted_type);
  is_completed = wanteds != nullptr && wanteds->IsWantedComplete(wanted_type);
  // The waiting flags may be set before Start runs, and they take priority here so that Start does
  // not reveal the new state ahead of its animation.
  if (is_locked || waiting_for_unlock_animation) {
    SetLockedLook();
    return;
  }
  // A completed poster that still awaits its animation falls through to the current look.
  // PlayCurrentWanted then ends at once, because its loop requires is_completed to be false.
  if (is_completed && !waiting_for_complete_animation) {
    SetCompleteSprites();
    return;
  }
  SetCurrentLook();
  StartRoutine(PlayCurrentWanted());
}

void MapWantedSelectionButton::SetLockedLook() {
  if (render) render->sprite = locked;
  if (icon_render) icon_render->sprite = icon_locked;
}

void MapWantedSelectionButton::SetCurrentLook() {
  if (render) render->sprite = current;
  if (icon_render) icon_render->sprite = icon_current;
}

void MapWantedSelectionButton::SetCompleteSprites() {
  if (render) render->sprite = completed;
  if (icon_render) icon_render->sprite = icon_completed;
}

// Setting the look covers a poster that has already started, and the flag covers one whose Start
// is still to come. is_locked is left alone, so OpenPopup still follows the real progress.
void MapWantedSelectionButton::SetLockedSpritesForUnlockAnimation() {
  waiting_for_unlock_animation = true;
  SetLockedLook();
}

// Works like the locked variant: only the look and the flag change, while is_completed keeps the
// real result.
void MapWantedSelectionButton::SetUncompleteSpritesForComepleteAnimation() {
  waiting_for_complete_animation = true;
  SetCurrentLook();
}

// Repeats the idle clip at random gaps of 1.5 to 3.5 seconds so that it does not follow a fixed
// beat. The clip keeps playing behind an open popup, but its sound is held back.
engine::Routine MapWantedSelectionButton::PlayCurrentWanted() {
  while (!is_locked && !is_completed) {
    co_await engine::WaitForSeconds{engine().platform().random().Range(1.5f, 3.5f)};
    if (anim) anim->Play(kCurrentClip);
    const LevelPopupController* popup = display ? display->GetLevelPopupController() : nullptr;
    if (popup == nullptr || !popup->game_object().active_in_hierarchy()) {
      PlayUiSound(audio_controller, AudioSourceType::WantedAnimationSound);
    }
  }
}

void MapWantedSelectionButton::OnClick() {
  // A press that is part of dragging the list must not open a popup. ScrollListToNewUnlock calls
  // OpenPopup directly and so bypasses this check.
  if (display && display->IsScrolling()) return;
  OpenPopup();
}

void MapWantedSelectionButton::OpenPopup() {
  if (is_locked) {
    PlayUiSound(audio_controller, AudioSourceType::ErrorButton);
    return;
  }
  LevelPopupController* popup = display ? display->GetLevelPopupController() : nullptr;
  if (popup == nullptr) return;
  popup->game_object().SetActive(true);
  PlayUiSound(audio_controller, AudioSourceType::GenClick);
  // Stays 0 when the provider or the configuration is absent, and the popup is then given "0".
  int duels = 0;
  if (const WantedDataProvider* wanteds = Find<WantedDataProvider>(engine())) {
    if (const WantedConfig* config = wanteds->GetWantedConfig(wanted_type)) {
      duels = config->GetOnlyEnemiesCount();
    }
  }
  popup->ShowPopup(wanted_number, wanted_type, popup_text, presented_boss, is_hardlevel,
                   std::to_string(duels));
}

void MapWantedSelectionButton::Dust() {
  if (dust_pr) engine().Instantiate(dust_pr, game_object().world_position(), "Dust");
}

void MapWantedSelectionButton::StartPlayCompleteWanted() { StartRoutine(PlayCompleteWanted()); }
void MapWantedSelectionButton::StartPlayUnlockWanted() { StartRoutine(PlayUnlockWanted()); }

// The completed sprites appear 0.7 seconds in, 0.2 after the clip starts, and the dust follows at
// 1.5 seconds. The current look is set first so that there is a visible change.
engine::Routine MapWantedSelectionButton::PlayCompleteWanted() {
  SetCurrentLook();
  co_await engine::WaitForSeconds{0.5};
  PlayUiSound(audio_controller, AudioSourceType::LevelComplete);
  if (anim) anim->Play(kUnlockClip);
  co_await engine::WaitForSeconds{0.2};
  SetCompleteSprites();
  co_await engine::WaitForSeconds{0.8};
  Dust();
}

// Same timing as PlayCompleteWanted, but going from the locked look to the current one.
engine::Routine MapWantedSelectionButton::PlayUnlockWanted() {
  SetLockedLook();
  co_await engine::WaitForSeconds{0.5};
  PlayUiSound(audio_controller, AudioSourceType::LevelUnlocked);
  if (anim) anim->Play(kUnlockClip);
  co_await engine::WaitForSeconds{0.2};
  SetCurrentLook();
  co_await engine::WaitForSeconds{0.8};
  Dust();
}

// ---- ChapterSelectionButton ----

void ChapterSelectionButton::Start() {
  CustomButton::Start();
  if (!anim) anim = GetComponent<engine::ClipPlayer>();
  const ChapterDataProvider* chapters = Find<ChapterDataProvider>(engine());
  // Banjo is open even without a provider, so at least that chapter can be chosen.
  unlocked = chapter_type == ChapterType::Banjo ||
             (chapters != nullptr && chapters->IsChapterUnlocked(chapter_type));
  // The colour must be saved before SetLockedState tints the title, or SetUnlockedState would
  // restore the tint instead.
  if (title_render) title_color = title_render->color;
  const ChapterType pending =
      ReadMarker(LastPlayedSerializer::GetChapterUnlockedSerializer<ChapterType>(engine()));
  // A chapter whose unlock is still to be shown looks locked although unlocked may be true. The
  // None test keeps an absent marker from matching a button whose type is None.
  if (pending == chapter_type && pending != ChapterType::None) {
    SetLockedState();
  } else {
    SetState();
  }
}

void ChapterSelectionButton::SetLockedState() {
  if (renderer) renderer->color = kLockedTint;
  if (title_render) title_render->color = kLockedTint;
}

// White removes the tint from the renderer. This changes only the look, not the unlocked flag that
// OnClick checks.
void ChapterSelectionButton::SetUnlockedState() {
  if (renderer) renderer->color = {1, 1, 1, 1};
  if (title_render) title_render->color = title_color;
  if (anim) anim->Play(prev_chapter ? kPrevClip : kNextClip);
}

void ChapterSelectionButton::SetState() {
  if (unlocked) {
    SetUnlockedState();
  } else {
    SetLockedState();
  }
}

void ChapterSelectionButton::OnClick() {
  // Ignores further clicks until DelayMapChange clears the flag 0.3 seconds later, so one change
  // is started at a time.
  if (in_transition) return;
  if (!unlocked) {
    if (anim) anim->Play(kLockedClip);
    PlayUiSound(audio_controller, AudioSourceType::ErrorButton);
    return;
  }
  in_transition = true;
  if (anim) anim->Play(kUnlockedClip);
  PlayUiSound(audio_controller, AudioSourceType::MenuBoosterSelection);
  if (auto* shell = Find<MenuNavigationController>(engine())) shell->MapButtonClicked(true);
  StartRoutine(DelayMapChange());
}

engine::Routine ChapterSelectionButton::DelayMapChange() {
  co_await engine::WaitForSeconds{0.3};
  // Changing the chapter rebuilds the list this button is in, so nothing of it is touched after.
  in_transition = false;
  // Without a controller the chapter stays as it is, and the button can be clicked again because
  // the flag is already cleared.
  if (ChapterController* chapters = Find<ChapterController>(engine())) {
    chapters->SetActiveChapter(chapter_type);
  }
}

// The wait is part of the routine, so ScrollToChapterUnlock, which awaits it, restores the colours
// only after the clip has had half a second.
engine::Routine ChapterSelectionButton::PlayUnlock() {
  if (anim) anim->Play(kUnlockedClip);
  co_await engine::WaitForSeconds{0.5};
}

}  // namespace corvane
