#pragma once

#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/presentation/animator.h"
#include "engine/presentation/particle_system.h"
#include "engine/presentation/sprite_renderer.h"
#include "foundation/encounter/encounter_action.h"

namespace corvane {

// The lamp and slider above one duelist, coloured and patterned by the action it shows.
class EncounterSliderIndication : public engine::Component {
 public:
  engine::Ref<engine::Animator> anim;  // triggers "Enter", "Close", "Waiting"
  // Shown while the slider is open and hidden when it closes, for scenes whose animator has no
  // states of its own to do it; may be absent.
  engine::Ref<engine::GameObject> lamp;
  engine::Ref<engine::SpriteRenderer> pattern_render;
  engine::Ref<engine::SpriteRenderer> slider_render;

  std::string pattern_load = "pattern_load";
  std::string pattern_shoot = "pattern_shoot";
  std::string pattern_shield = "pattern_shield";
  std::string pattern_special = "pattern_special";
  std::string multiplayer_enemy_pick = "multiplayer_enemy_pick";
  std::string waiting_for_sprite = "waiting_for";

  engine::Color shoot_color;
  engine::Color load_color;
  engine::Color shield_color;
  engine::Color special_color;
  engine::Color aura_color;
  engine::Color double_reload;
  engine::Color multiplayer_enemy_pick_color;
  engine::Color shoot_color_light;
  engine::Color load_color_light;
  engine::Color shield_color_light;
  engine::Color waiting_for_color;
  engine::Color waiting_for_pattern_color;
  engine::Color basic_pattern_color;

  engine::Ref<engine::ParticleSystem> booster_particles;
  engine::Ref<engine::SpriteRenderer> waiting_for_opponent_sprite;  // may be absent
  engine::Ref<engine::SpriteRenderer> player_time_out_sprite;       // may be absent

  void OpenIndicationSlider(EncounterAction action);
  void CloseIndicationSlider();
  // `time_out` changes nothing.
  void SetActionRender(EncounterAction action, bool waiting, bool time_out);
  void EnemyMultiplayerOpenIndicationSlider(bool enemy, EncounterAction action, bool time_out);

 private:
  void Fire(const char* trigger);
  void SetParticles(bool on, engine::Color start_color = {});
  void Draw(const std::string& pattern, engine::Color slider_color);
};

}  // namespace corvane
