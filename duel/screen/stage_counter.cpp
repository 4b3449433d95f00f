/*
 * Chooses the sprite of one stage marker by comparing its own number with the run's stage. Start
 * finds the run and the renderer and then applies the picture, so the number must be set before
 * that.
 */
#include "duel/screen/stage_counter.h"

#include <cstddef>

#include "engine/engine.h"
#include "foundation/interfaces/wanted_run.h"
#include "foundation/managers.h"

namespace corvane {

// Leaves out wanted_controller and render. Start searches for a renderer only when render is
// empty, so a copied one would make the clone draw on the original's.
StageCounter::StageCounter(const StageCounter& other)
    : engine::Cloneable<StageCounter>(other),
      current(other.current),
      passed(other.passed),
      next(other.next),
      boss(other.boss),
      shop(other.shop),
      currentboss(other.currentboss),
      currentshop(other.currentshop),
      counter(other.counter) {}

void StageCounter::Start() {
  wanted_controller = Find<WantedControllerInterface>(engine());
  if (!render) render = GetComponent<engine::SpriteRenderer>();
  SpriteChange();
}

void StageCounter::SpriteChange() {
  engine::SpriteRenderer* picture = render.get();
  const WantedControllerInterface* run = wanted_controller.get();
  if (picture == nullptr || run == nullptr) return;
  picture->sprite = PictureFor(*run);
}

const std::string& StageCounter::PictureFor(const WantedControllerInterface& run) const {
  const int count = run.GetWantedEncounterCount();
  const int here = run.GetStage() - 1;
  // The last marker is tested first and is a boss even when passed. With 5 encounters at stage 3,
  // here is 2: markers 0 and 1 are passed, 2 is current, 3 is next and 4 is the boss.
  if (counter == count - 1) return run.IsBossBattle() ? currentboss : boss;
  // Only a stage that the wanted makes a merchant stop is drawn as one.
  const std::vector<EncounterType> encounters = run.GetWantedEncounters();
  const auto index = static_cast<std::size_t>(counter);
  const bool merchant_stop =
      counter >= 0 && index < encounters.size() && encounters[index] == EncounterType::Merchant;
  if (merchant_stop) {
    if (counter < here) return passed;
    return run.IsMerchant() && counter == here ? currentshop : shop;
  }
  if (counter < here) return passed;
  return counter == here ? current : next;
}

}  // namespace corvane
