#pragma once

#include <functional>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/routine.h"

namespace corvane {

// A flying picture: an action icon, a bullet, a load particle, a shield burst or an explosion.
// Templates of it are copied where they are needed and remove themselves after `life_time`.
// Anything that flies an icon to a point (loot, the shop, the skins screen, the merchant, the
// bonus mode, the streak popup) uses GoTo.
class ActionIndicationIcon : public engine::Cloneable<ActionIndicationIcon> {
 public:
  using Curve = std::function<float(float)>;

  ActionIndicationIcon() = default;
  ActionIndicationIcon(const ActionIndicationIcon& other);

  // Found on the icon's own object when it wakes; may be absent.
  engine::Ref<engine::SpriteRenderer> sprite_renderer;
  // Shapes the flight over 0..1; none is a straight, even flight.
  Curve animation_curve;
  // Seconds after a bullet's flight before its impact effect shows.
  float end_particle_delay = 0.25f;
  // Only indication icons answer the Start and Exit triggers.
  bool isIndication = false;
  // Seconds a copy lives before it removes itself; 0 keeps it.
  float life_time = 0;
  // Seconds an indication icon stays after its Exit trigger (its exit animation); below 0 it
  // stays until its life time is up.
  float exit_time = -1;

  void Awake() override;

  // After `wait_time_ms`, flies from where the icon is then to `pos` (world units) in `time_ms`,
  // one fixed step at a time. It stops when the time is up, without a final placement at `pos`.
  // Several flights of one icon may run at once.
  engine::RoutineHandle GoTo(engine::Vec3 pos, double time_ms, double wait_time_ms);
  void SetActionSprite(const std::string& sprite);
  float GetParticleEndDelay() const { return end_particle_delay; }
  void TriggerStart();
  void TriggerExit();

  // The curve at `progress`, clamped to 0..1.
  float CurveAt(float progress) const;

 private:
  engine::Routine Flight(engine::Vec3 pos, double time_ms, double wait_time_ms);
  void Trigger(const char* name);
};

}  // namespace corvane
