/*
 * Start plays the idle state from the stored phase, and OnEncounterEnd writes the animator's
 * current phase back under the same key, so the next Start resumes where the last duel stopped.
 */
#include "foundation/animation/save_animation_time.h"

#include "engine/engine.h"

namespace corvane {

void SaveAnimationTime::Start() {
  anim = GetComponent<engine::Animator>();
  normalizedTime = engine().platform().preferences().GetFloat(kPreference, 0.0f);
  JumpToTime(kIdleState, normalizedTime);
}

void SaveAnimationTime::OnEncounterEnd() {
  if (!anim) return;
  normalizedTime = static_cast<float>(anim->normalized_time());
  engine().platform().preferences().SetFloat(kPreference, normalizedTime);
}

void SaveAnimationTime::JumpToTime(const std::string& name, const float nTime) {
  if (anim) anim->Play(name, nTime);
}

}  // namespace corvane
