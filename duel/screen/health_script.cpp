/*
 * Holds one heart's full flag and swaps its sprite, skipping the renderer or clip player when
 * either is missing.
 */
#include "duel/screen/health_script.h"

namespace corvane {

void HealthScript::Awake() {
  if (!sprite) sprite = GetComponent<engine::SpriteRenderer>();
  if (!anim_clip) anim_clip = GetComponent<engine::ClipPlayer>();
}

void HealthScript::ShowSprite(bool is_full) {
  if (engine::SpriteRenderer* picture = sprite.get()) picture->sprite = is_full ? hp_full : hp_empty;
}

void HealthScript::ChangeHPSprite(bool is_full) {
  is_hp_full = is_full;
  ShowSprite(is_full);
  if (engine::SpriteRenderer* picture = sprite.get()) picture->flip_x = !picture->flip_x;
  // A heart without the jump clip still changes its picture and mirrors; only the hop is left out.
  if (engine::ClipPlayer* clips = anim_clip.get(); clips != nullptr && clips->HasClip(kJumpClip)) {
    clips->Rewind();
    clips->Play(kJumpClip);
  }
}

}  // namespace corvane
