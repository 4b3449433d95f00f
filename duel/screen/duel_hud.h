#pragma once

#include <string>

#include "duel/enemy/enemy_mood_display.h"
#include "duel/screen/ammo_controller.h"
#include "duel/screen/duel_hud_content.h"
#include "duel/screen/encounter_button_controller.h"
#include "duel/screen/health_points_controller.h"
#include "engine/engine.h"

namespace corvane {

class EncounterEnemy;

// The pieces of the duel scene's own displays, laid out as the HUD content says.

// "EncounterButtonController" with its four buttons ("ShootButton", "ShieldButton", "LoadButton",
// "BoosterButton") along the bottom of the view.
EncounterButtonController& BuildActionButtons(engine::Engine& engine, const DuelHudContent& hud);

// A heart unit: picture, logical flag and the "jump" hop.
engine::Template HeartUnitTemplate(const DuelHudContent& hud);

// A row of `units` hearts under `parent`, centred on `position`; `hit_clip` gives the row its
// own hit animation (the player's row).
HealthPointsController& BuildHeartRow(engine::Engine& engine, engine::GameObject& parent,
                                      const std::string& name, const DuelHudContent& hud,
                                      engine::Vec3 position, int units, bool hit_clip);

// Gives a counter its drawing group (so it can be put away) and lays its slots out from
// `position`.
void PlaceCounter(AmmoController& counter, const DuelHudContent& hud, engine::Vec3 position);
// Under the button centred at `button_x`.
void PlaceCounterUnderButton(AmmoController& counter, const DuelHudContent& hud, float button_x);

// The mood display on a child of the enemy's object, its clouds made from the HUD's colours.
EnemyMoodDisplay& BuildMoodDisplay(engine::Engine& engine, engine::GameObject& enemy_object,
                                   EncounterEnemy& enemy, const DuelHudContent& hud);

// "EncounterBackground": the backdrop behind everything.
void BuildEncounterBackground(engine::Engine& engine, const DuelHudContent& hud);

}  // namespace corvane
