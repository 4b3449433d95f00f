#include "app/intro_route.h"

#include "engine/engine.h"

namespace corvane {

void IntroRoute::Start() { StartRoutine(Route()); }

engine::Routine IntroRoute::Route() {
  co_await engine::WaitForSeconds{wait_seconds};
  engine().LoadScene(next_scene);
}

}  // namespace corvane
