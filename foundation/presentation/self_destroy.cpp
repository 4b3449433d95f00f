/*
 * Reads the delay once, in Awake, so it must be set before then.
 */
#include "foundation/presentation/self_destroy.h"

#include "engine/engine.h"

namespace corvane {

void SelfDestroy::Awake() {
  engine().Destroy(game_object(), timebefore);
}

}  // namespace corvane
