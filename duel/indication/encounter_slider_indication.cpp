/*
 * Turns an action into a sprite name, a slider colour and, for three boosters, a particle burst.
 * Opening fires an animator trigger, switches the lamp on and hands the look to SetActionRender;
 * the multiplayer entry does the same for the player's side but draws a fixed picture for the
 * enemy. Scene references are tested before use, so a slider with parts left unset still shows the
 * rest.
 */
#include "duel/indication/encounter_slider_indication.h"

namespace corvane {

void EncounterSliderIndication::OpenIndicationSlider(EncounterAction action) {
  // Both marks are hidden first because closing leaves them alone; a waiting mark from the last
  // round would otherwise stay over the new action.
  if (engine::SpriteRenderer* mark = waiting_for_opponent_sprite.get()) mark->game_object().SetActive(false);
  if (engine::SpriteRenderer* mark = player_time_out_sprite.get()) mark->game_object().SetActive(false);
  Fire("Enter");
  if (engine::GameObject* shown = lamp.get()) shown->SetActive(true);
  SetActionRender(action, false, false);
}

void EncounterSliderIndication::CloseIndicationSlider() {
  Fire("Close");
  if (engine::GameObject* shown = lamp.get()) shown->SetActive(false);
}

void EncounterSliderIndication::SetActionRender(EncounterAction action, bool waiting, bool) {
  // Particles and pattern tint carry over between calls, so both are reset before the new look. A
  // Shoot after BoosterQuickDraw would otherwise keep the burst running, and a waiting tint would
  // stay on the pattern.
  SetParticles(false);
  if (engine::SpriteRenderer* pattern = pattern_render.get()) pattern->color = basic_pattern_color;
  using A = EncounterAction;
  switch (action) {
    case A::Shoot:
      Draw(pattern_shoot, shoot_color);
      break;
    case A::Load:
      Draw(pattern_load, load_color);
      break;
    case A::Shield:
      Draw(pattern_shield, shield_color);
      break;
    case A::BoosterEmergencyReload:
      Draw("", shield_color);
      SetParticles(true, shield_color_light);
      break;
    case A::BoosterQuickDraw:
      Draw("", shoot_color);
      SetParticles(true, shoot_color_light);
      break;
    case A::BoosterFullClip:
      Draw("", load_color);
      SetParticles(true, load_color_light);
      break;
    case A::BoosterDeflect:
      Draw(pattern_special, aura_color);
      break;
    case A::ExtraTwoBullets:
    case A::ExtraOneBullet:
      Draw(pattern_special, double_reload);
      break;
    default:
      Draw(pattern_special, special_color);
      break;
  }
  if (!waiting) return;
  engine::SpriteRenderer* mark = waiting_for_opponent_sprite.get();
  // Without the mark, the look chosen by the switch stays, so waiting on such a slider shows the
  // action itself.
  if (mark == nullptr) return;
  SetParticles(false);
  mark->game_object().SetActive(true);
  mark->color = engine::Color{1, 1, 1, 1};
  Draw(waiting_for_sprite, waiting_for_color);
  if (engine::SpriteRenderer* pattern = pattern_render.get()) pattern->color = waiting_for_pattern_color;
}

void EncounterSliderIndication::EnemyMultiplayerOpenIndicationSlider(bool enemy,
                                                                    EncounterAction action,
                                                                    bool time_out) {
  Fire("Waiting");
  if (engine::GameObject* shown = lamp.get()) shown->SetActive(true);
  if (!enemy) {
    SetActionRender(action, true, time_out);
    return;
  }
  // The action is left out here, so the slider does not give away what the enemy picked.
  Draw(multiplayer_enemy_pick, multiplayer_enemy_pick_color);
}

void EncounterSliderIndication::Fire(const char* trigger) {
  if (engine::Animator* animator = anim.get()) animator->SetTrigger(trigger);
}

void EncounterSliderIndication::SetParticles(bool on, engine::Color start_color) {
  engine::ParticleSystem* particles = booster_particles.get();
  if (particles == nullptr) return;
  if (on) {
    particles->start_color = start_color;
    particles->Play();
  } else {
    particles->Stop();
  }
}

void EncounterSliderIndication::Draw(const std::string& pattern, engine::Color slider_color) {
  if (engine::SpriteRenderer* renderer = pattern_render.get()) renderer->sprite = pattern;
  if (engine::SpriteRenderer* renderer = slider_render.get()) renderer->color = slider_color;
}

}  // namespace corvane
