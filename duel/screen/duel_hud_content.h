#pragma once

#include <string>

#include "engine/content.h"
#include "engine/math.h"

namespace corvane {

// The look and place of one action button.
struct ActionButtonLook {
  float x = 0;
  std::string sprite;
  std::string action_frame;
  std::string locked_frame;
};

struct BoosterIconLook {
  std::string emergency_reload = "booster_emergency_reload";
  std::string full_clip = "booster_full_clip";
  std::string quickdraw = "booster_quickdraw";
  std::string medkit = "booster_medkit";
  std::string deflect = "booster_deflect";
  std::string locked = "booster_locked";
};

// The duel's own displays as the scene lays them out: the four buttons along the bottom, the
// counters under them, both heart rows, the enemy's counters, the mood clouds and the backdrop.
// Positions are world units of the portrait view (about 10 wide, 22 high, origin in the middle).
struct DuelHudContent {
  static constexpr const char* kFileName = "duel_hud.json";

  float button_y = -9.3f;
  engine::Vec2 button_size{2.1f, 2.1f};
  engine::Color locked_color{0.43f, 0.43f, 0.43f, 1};
  engine::Color trail_color{1.0f, 0.85f, 0.45f, 1};
  ActionButtonLook shoot{-3.6f, "button_shoot", "button_pressed", "button_locked"};
  ActionButtonLook shield{-1.2f, "button_shield", "button_pressed", "button_locked"};
  ActionButtonLook load{1.2f, "button_load", "button_pressed", "button_locked"};
  ActionButtonLook booster{3.6f, "button_booster", "button_pressed", "button_locked"};
  BoosterIconLook booster_icons;
  // The uses counters sit this far under their button's centre.
  float counter_drop = 1.55f;
  float counter_slot_spacing = 0.4f;

  float heart_offset = 0.75f;
  std::string heart_full = "heart_full";
  std::string heart_empty = "heart_empty";
  engine::Vec3 player_hearts{-3.0f, -6.6f, 0};
  engine::Vec3 enemy_hearts{0, 8.4f, 0};
  engine::Vec3 enemy_ammo{-3.2f, 7.4f, 0};
  engine::Vec3 enemy_shield{1.6f, 7.4f, 0};

  // The two sides: the enemy's figure (its template's sprite) above the middle, the player's
  // below it. The mood clouds and the player's bullets aim at the enemy's figure.
  engine::Vec3 enemy_figure{0, 3.6f, 0};
  engine::Vec2 enemy_figure_size{3.4f, 3.4f};
  engine::Vec3 player_figure{0, -4.4f, 0};
  engine::Vec2 player_figure_size{2.6f, 2.6f};
  std::string player_sprite = "player_gunslinger";

  engine::Color angry_color{0.88f, 0.25f, 0.16f, 1};
  engine::Color scared_color{0.35f, 0.55f, 0.95f, 1};
  engine::Color laughing_color{0.98f, 0.85f, 0.3f, 1};
  engine::Color shield_color{0.3f, 0.6f, 0.85f, 1};
  engine::Color shieldfake_color{0.6f, 0.6f, 0.65f, 1};
  std::string background_sprite = "duel_background";
};

// Fields missing from the file keep the defaults above; a field of the wrong kind is an error
// naming the file and the field.
DuelHudContent ReadDuelHudContent(const engine::ContentNode& root);
// The file in the assets folder; a missing file gives the defaults.
DuelHudContent LoadDuelHudContent(const std::string& assets_folder);

}  // namespace corvane
