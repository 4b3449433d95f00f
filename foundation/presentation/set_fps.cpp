/*
 * Applies the frame rate settings to the engine's clock once, at start.
 */
#include "foundation/presentation/set_fps.h"

#include "engine/engine.h"

namespace corvane {

void SetFPS::Start() {
  engine().time().set_target_frame_rate(60);
  engine().time().set_vsync(false);
}

}  // namespace corvane
