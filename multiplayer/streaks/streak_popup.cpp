/*
 * Plays the result of the last match over the streak panel. Enabling it copies the streak's state,
 * loads the stored result and picks a path: a win runs a timed routine, a loss with wins at stake
 * waits for one of two buttons, and anything else hides the panel again. Each path changes the
 * streak record and removes the result before its first wait, so the waits hold back only the
 * show. The flag choosing_ lets just one of the two loss answers take effect.
 */
#include "multiplayer/streaks/streak_popup.h"

#include "duel/indication/action_indication_icon.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/audio/audio_controller.h"
#include "foundation/input/input_controller.h"
#include "foundation/interfaces/rewarded_video.h"
#include "foundation/managers.h"
#include "multiplayer/streaks/multiplayer_streak_controller.h"

namespace corvane {
namespace {

void SetText(const engine::Ref<engine::UIText>& text, const std::string& value) {
  if (text) text->text = value;
}

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

// Without an audio controller or a player for the sound nothing is heard, and the routines go on
// unchanged.
void StreakPopUp::Play(int sound) const {
  if (const AudioController* audio = Find<AudioController>(engine())) {
    if (AudioPoolPlayer* player = audio->GetAudioPoolPlayerFromCache(static_cast<AudioSourceType>(sound))) {
      player->PlayOneshot();
    }
  }
}

void StreakPopUp::BurstSparks() {
  engine::ParticleSystem* sparks = sparks_pr.get();
  if (sparks == nullptr) return;
  // Moved to the chest before each burst, so the sparks start from wherever the chest stands now.
  if (chest_obj) sparks->game_object().set_world_position(chest_obj->world_position());
  sparks->Emit(kSparkBurst);
}

void StreakPopUp::OnEnable() {
  is_active = true;
  choosing_ = false;
  streak_ = Find<MultiplayerStreakController>(engine());
  MultiplayerStreakController* streak = streak_.get();
  if (streak == nullptr) {
    engine::Log::Error("The streak popup found no streak controller");
    Hide();
    return;
  }
  // This copy must be taken before WinPath adds the win. After a rank-up the streak already shows
  // the next rank and a count of 0, while the panel still has to open on the old ones.
  start_state_rank = streak->GetRank();
  start_state_win_count = streak->GetCurrentWinCount();
  start_state_wins_for_next_rank = streak->GetNeededWinCountForNextRank();
  start_state_sprite = streak->GetSpriteForRank(start_state_rank);
  multiplayer_result = MultiplayerStreakController::GetMultiplayerResultSerializer(engine()).LoadOrDefault();

  Play(static_cast<int>(AudioSourceType::PiniataIn));
  // These are the prizes for completing the rank shown on opening; at rank 0 that is 3000 gold and
  // one of each other reward.
  const StreakChest chest = StreakData::ChestForRank(start_state_rank);
  SetText(gold_txt, std::to_string(chest.gold));
  SetText(quickshoot_txt, std::to_string(chest.quick_draw));
  SetText(blockandlock_txt, std::to_string(chest.emergency_reload));
  SetText(fullclip_txt, std::to_string(chest.full_clip));

  if (multiplayer_result == MultiplayerResult::PlayerWon) {
    StartRoutine(WinPath());
  } else if (multiplayer_result == MultiplayerResult::PlayerLost && start_state_win_count > 0) {
    StartLossPath();
  } else {
    Hide();
  }
}

// Takes back what StartLossPath registered. Resetting the ids keeps a second disable from removing
// them again, and the next loss adds fresh listeners.
void StreakPopUp::OnDisable() {
  if (rv_save_streak_button && save_listener_) rv_save_streak_button->click_event.Remove(*save_listener_);
  if (exit_btn && exit_listener_) exit_btn->click_event.Remove(*exit_listener_);
  save_listener_.reset();
  exit_listener_.reset();
  Show(win_obj, false);
  Show(lose_obj, false);
  is_active = false;
}

void StreakPopUp::Hide() { game_object().SetActive(false); }

// Lasts 4 seconds by its own waits (1.0, 0.5, 0.5, 1.0, 1.0), and 4.1 more when RankUp runs in
// between.
engine::Routine StreakPopUp::WinPath() {
  MultiplayerStreakController* streak = streak_.get();
  if (streak == nullptr) co_return;
  streak->Add();
  // Read before PayOwedChest, which clears the flag on success; asked later, it would say no and
  // the rank-up show would be skipped.
  const bool ranked_up = streak->HasJustRankedUp();
  // The chest is paid (and the flag cleared) before the result goes, so a stop between the two
  // never loses it: an owed chest is paid at the next start.
  if (ranked_up) streak->PayOwedChest();
  MultiplayerStreakController::RemoveMultiplayerResult(engine());
  if (ranked_up) {
    // Shows the old rank as just filled: from 2 of 3 wins the text is "3/3" beside the old
    // picture, where the streak itself would already give a count of 0. RankUp puts in the new
    // picture later.
    SetText(streak_text_win, FormatStreakText(start_state_win_count + 1, start_state_wins_for_next_rank));
    if (streak_sprite_win) streak_sprite_win->sprite = start_state_sprite;
  } else {
    SetText(streak_text_win, streak->GetStreakText());
    if (streak_sprite_win) streak_sprite_win->sprite = streak->GetSpriteForRank(streak->GetRank());
  }
  Show(exit_btn ? engine::Ref<engine::GameObject>(&exit_btn->game_object()) : nullptr, false);
  if (animator) animator->SetBool("WonStreak", true);
  Show(win_obj, true);

  if (InputController* input = Find<InputController>(engine())) input->LockInputFor(1.0f);
  co_await engine::WaitForSeconds{1.0};
  if (animator) animator->SetTrigger("GainStreak");
  co_await engine::WaitForSeconds{0.5};
  Play(static_cast<int>(AudioSourceType::ShopUI));
  BurstSparks();
  co_await engine::WaitForSeconds{0.5};
  // Awaited rather than started on its own, so that the exit animation begins only after the
  // rank-up show has ended.
  if (ranked_up) co_await RankUp();
  co_await engine::WaitForSeconds{1.0};
  if (animator) animator->SetTrigger("ExitStreak");
  co_await engine::WaitForSeconds{1.0};
  Hide();
}

// Only plays the show: the chest was paid in WinPath, so missing templates or icons cost the
// player nothing. The waits add up to 4.1 seconds.
engine::Routine StreakPopUp::RankUp() {
  if (animator) animator->SetTrigger("StreakUp");
  Play(static_cast<int>(AudioSourceType::LootBagShoot));
  BurstSparks();
  co_await engine::WaitForSeconds{1.0};
  Play(static_cast<int>(AudioSourceType::LootBagShoot));
  BurstSparks();
  co_await engine::WaitForSeconds{0.6};
  Play(static_cast<int>(AudioSourceType::LootCollect));
  if (rank_up_particle) {
    engine::GameObject& spark = engine().Instantiate(rank_up_particle, game_object(), "RankUpParticle");
    if (auto* icon = spark.GetComponent<ActionIndicationIcon>(); icon && player_bag_display) {
      icon->GoTo(player_bag_display->world_position(), 300, 250);
    }
  }
  co_await engine::WaitForSeconds{0.5};
  MultiplayerStreakController* streak = streak_.get();
  // The controller is looked up again after the waits and may be gone by now; the picture name is
  // then empty.
  const std::string new_rank_sprite = streak != nullptr ? streak->GetSpriteForRank(streak->GetRank()) : "";
  // Held as a Ref and tested again below, because the icon may be gone after the 1.5 second wait.
  engine::Ref<ActionIndicationIcon> rank_icon;
  if (rank_up_sprite_particle) {
    engine::GameObject& object =
        engine().Instantiate(rank_up_sprite_particle, game_object(), "RankUpSpriteParticle");
    object.set_world_position({0, 0, 0});
    if (auto* icon = object.GetComponent<ActionIndicationIcon>()) {
      icon->SetActionSprite(new_rank_sprite);
      icon->TriggerStart();
      rank_icon = icon;
    }
  }
  Play(static_cast<int>(AudioSourceType::LootCollect));
  co_await engine::WaitForSeconds{1.5};
  if (ActionIndicationIcon* icon = rank_icon.get(); icon && streak_sprite_win) {
    icon->GoTo(streak_sprite_win->game_object().world_position(), 250, 0);
    icon->TriggerExit();
  }
  // Replaces the old rank's picture that WinPath left in place, once the flying icon has been sent
  // towards it.
  if (streak_sprite_win) streak_sprite_win->sprite = new_rank_sprite;
  co_await engine::WaitForSeconds{0.5};
}

// Called only from OnEnable after its test for a missing controller, which is why streak is used
// here without one.
void StreakPopUp::StartLossPath() {
  MultiplayerStreakController* streak = streak_.get();
  if (animator) {
    animator->SetBool("WonStreak", false);
    animator->SetTrigger("LoseStreakIdle");
  }
  Show(lose_obj, true);
  SetText(streak_text_lose, streak->GetStreakText());
  if (streak_sprite_lose) streak_sprite_lose->sprite = streak->GetSpriteForRank(streak->GetRank());
  choosing_ = true;
  // The listeners hold a Ref and test it on each click, so they do not rely on the popup still
  // being there.
  const engine::Ref<StreakPopUp> self(this);
  if (rv_save_streak_button) {
    rv_save_streak_button->game_object().SetActive(true);
    save_listener_ = rv_save_streak_button->click_event.Add([self](CustomButton& button) {
      if (self) self->OnClickSaveStreak(button);
    });
  }
  if (exit_btn) {
    exit_btn->game_object().SetActive(true);
    exit_listener_ = exit_btn->click_event.Add([self](CustomButton& button) {
      if (self) self->OnClickExit(button);
    });
  }
}

void StreakPopUp::OnClickSaveStreak(CustomButton&) {
  // Clicks count only while the choice is open. It stays open while the video is requested, so
  // without a reward the player can still try again or exit.
  if (!choosing_) return;
  auto* ads = Find<IronsourceControllerInterface>(engine());
  if (ads == nullptr) return;
  const engine::Ref<StreakPopUp> self(this);
  ads->ShowRewardedVideoIfAvailable(
      kSaveStreakRole,
      [self] {
        // Tested again because the player may have chosen to exit before the reward arrived; the
        // streak is then already reset and must not be shown as saved. Clearing the flag also
        // makes a second reward call do nothing.
        if (StreakPopUp* popup = self.get(); popup && popup->choosing_) {
          popup->choosing_ = false;
          popup->StartRoutine(popup->SavedStreak());
        }
      },
      [] {});
}

// Saving means leaving the record alone: neither Add nor Reset is called. The result is removed
// before the waits, so the same loss is not offered again.
engine::Routine StreakPopUp::SavedStreak() {
  MultiplayerStreakController::RemoveMultiplayerResult(engine());
  if (animator) animator->SetTrigger("SaveStreak");
  if (rv_save_streak_button) rv_save_streak_button->game_object().SetActive(false);
  co_await engine::WaitForSeconds{0.7};
  Play(static_cast<int>(AudioSourceType::ShopUI));
  co_await engine::WaitForSeconds{1.0};
  Hide();
}

void StreakPopUp::OnClickExit(CustomButton&) {
  if (!choosing_) return;
  // Cleared before the routine starts, so a second click or a late reward finds the choice closed.
  choosing_ = false;
  StartRoutine(GaveUp());
}

// The reset and the removal come before the first wait, so hiding the panel early does not bring
// the wins back. The text follows only as the exit animation plays; with rank 1 shown it reads
// "0/3".
engine::Routine StreakPopUp::GaveUp() {
  MultiplayerStreakController* streak = streak_.get();
  if (streak != nullptr) streak->Reset();
  MultiplayerStreakController::RemoveMultiplayerResult(engine());
  if (animator) animator->SetTrigger("ExitStreak");
  co_await engine::WaitForSeconds{0.4};
  Play(static_cast<int>(AudioSourceType::PiniataOut));
  if (streak != nullptr) SetText(streak_text_lose, "0/" + std::to_string(streak->GetNeededWinCountForNextRank()));
  co_await engine::WaitForSeconds{1.3};
  Hide();
}

}  // namespace corvane
