/*
 * Stages the opening of a boss or online duel. Start picks one of three courses: nothing for an
 * ordinary offline encounter, just the boss theme for a boss without its own introduction, or the
 * full introduction. In the full one two strands run side by side: clip events advance the picture
 * through NextTransitionFrame, while the DelayBossMusic routine times the sounds. Neither waits
 * for the other, so a longer clip doesn't shift the name call or the music.
 */
#include "campaign/wanted_transition_controller.h"

#include "campaign/wanted_controller.h"
#include "duel/screen/duel_audio.h"
#include "engine/engine.h"
#include "foundation/interfaces/opponent_avatar.h"
#include "foundation/managers.h"

namespace corvane {

std::optional<AudioSourceType> WantedTransitionController::BossNameSound(WantedType wanted) {
  switch (wanted) {
    case WantedType::TutorialThree:
      return AudioSourceType::BossIntroBigBoss;
    case WantedType::BanjoFive:
      return AudioSourceType::BossIntroBanjo;
    case WantedType::AlienSeven:
      return AudioSourceType::BossIntroBob;
    case WantedType::RobotsTen:
      return AudioSourceType::BossIntroBeeBop;
    case WantedType::SunGardianOne:
    case WantedType::SunGardianTwo:
    case WantedType::SunGardianThree:
    case WantedType::SunGardianFour:
    case WantedType::SunGardianFive:
      return AudioSourceType::BossIntroGardian;
    case WantedType::TheSun:
      return AudioSourceType::BossIntroTheSun;
    default:
      return std::nullopt;
  }
}

bool WantedTransitionController::IsOnline() const {
  return wanted_controller && wanted_controller->IsOnline();
}

void WantedTransitionController::Start() {
  wanted_controller = Find<WantedController>(engine());
  if (!anim) anim = GetComponent<engine::ClipPlayer>();
  if (!wanted_controller) return;
  const bool online = IsOnline();
  if (!wanted_controller->IsBossBattle() && !online) return;
  if (!online && !wanted_controller->IsSpecificBossBattle()) {
    ChangeDuelTheme(engine(), kBossTheme);
    return;
  }
  if (online) LoadOpponentPictures();
  StartRoutine(DelayBossMusic());
  if (engine::ClipPlayer* clips = anim.get()) {
    // The clip and its events are added once per clip player; adding the events again would move
    // the picture on twice per frame.
    if (!clips->HasClip(intro_clip.clip)) {
      clips->AddClip(intro_clip.clip, intro_clip.length_seconds);
      // The events hold a Ref, not a raw pointer, so one that fires after this component is gone
      // finds null and does nothing.
      const engine::Ref<WantedTransitionController> self(this);
      for (const double at : intro_clip.frame_seconds) {
        clips->AddClipEvent(intro_clip.clip, at, [self] {
          if (WantedTransitionController* live = self.get()) live->NextTransitionFrame();
        });
      }
      clips->AddClipEvent(intro_clip.clip, intro_clip.length_seconds, [self] {
        WantedTransitionController* live = self.get();
        if (live == nullptr) return;
        if (engine::SpriteRenderer* render = live->boss_render.get()) render->sprite.clear();
      });
    }
    clips->Play(intro_clip.clip);
  }
}

// The two pictures are read once; each later event only moves on to the next.
void WantedTransitionController::LoadOpponentPictures() {
  multiplayer_intro_sprite.clear();
  const OpponentAvatar* avatars = Find<OpponentAvatar>(engine());
  const auto pictures = avatars != nullptr ? avatars->GetOpponentIntroPictures() : std::nullopt;
  if (pictures) {
    // The order matters: even values of sprite_counter show the black picture, odd ones the
    // outline.
    multiplayer_intro_sprite = {pictures->all_black_sprite, pictures->colored_outline_sprite};
  } else {
    multiplayer_intro_sprite = default_avatar_sprites;
  }
}

void WantedTransitionController::NextTransitionFrame() {
  engine::SpriteRenderer* render = boss_render.get();
  const WantedController* run = wanted_controller.get();
  if (render == nullptr || run == nullptr) return;
  const std::vector<std::string>& pictures =
      run->IsOnline() ? multiplayer_intro_sprite
                      : run->GetWantedEnemyBundle().GetBossIntroSprites();
  if (run->IsOnline()) {
    // The silhouette and the coloured outline, in turn.
    if (pictures.empty()) return;
    // Wraps round, so with two pictures a counter of 3 gives index 1 and the sequence can outlast
    // the list.
    render->sprite = pictures[static_cast<std::size_t>(sprite_counter) % pictures.size()];
    ++sprite_counter;
    return;
  }
  // While the renderer's object is hidden the counter stands still, so no boss picture is skipped.
  if (!render->game_object().active_in_hierarchy()) return;
  // Offline the sequence doesn't wrap: with three pictures, a fourth event leaves the third one
  // up. A negative counter would become a huge index when cast.
  if (sprite_counter < 0 || static_cast<std::size_t>(sprite_counter) >= pictures.size()) return;
  render->sprite = pictures[static_cast<std::size_t>(sprite_counter)];
  ++sprite_counter;
}

void WantedTransitionController::BossName() {
  if (const WantedController* run = wanted_controller.get()) {
    if (const auto sound = BossNameSound(run->GetWantedTypeValue())) PlayDuelSound(engine(), *sound);
  }
}
// The name call comes 3.5 seconds in and the boss theme 2.5 seconds after it, so 6 seconds from
// the start.
engine::Routine WantedTransitionController::DelayBossMusic() {
  MuteDuelTheme(engine());
  PlayDuelSound(engine(), AudioSourceType::FinalBulletButtonEnter);
  PlayDuelSound(engine(), AudioSourceType::BossIntro);
  co_await engine::WaitForSeconds{kNameCallDelaySeconds};
  BossName();
  co_await engine::WaitForSeconds{kMusicDelaySeconds};
  ChangeDuelTheme(engine(), kBossTheme);
  PlayDuelSound(engine(), AudioSourceType::FinalBulletButtonEnter);
}

}  // namespace corvane
