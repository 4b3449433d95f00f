/*
 * Builds a DuelHudContent from the HUD's content tree. Reading starts from a default-built struct,
 * and the helpers overwrite a field only when its member is present, so a file can state just the
 * values it changes. An absent section is skipped whole, along with what is nested in it.
 * LoadDuelHudContent settles which path to read and passes the loaded root to ReadDuelHudContent,
 * which does the mapping and never touches the file system itself.
 */
#include "duel/screen/duel_hud_content.h"

#include <filesystem>

#include "duel/screen/content_fields.h"

namespace corvane {
namespace {

engine::Color ReadColor(const engine::ContentNode& node) {
  const std::string text = node.As<std::string>();
  engine::Color color;
  // The length is tested before parsing: '#' and six digits make 7 characters, so "#E04029" goes
  // on to the parser while "#FFF" is refused here.
  if (text.size() != 7 || !ParseHexColor(text, color)) {
    node.Fail("must be a colour written #RRGGBB");
  }
  return color;
}

void ReadColor(const engine::ContentNode& parent, std::string_view member, engine::Color& into) {
  if (const auto node = parent.Optional(member)) into = ReadColor(*node);
}

void ReadPoint(const engine::ContentNode& parent, std::string_view member, engine::Vec3& into) {
  const auto node = parent.Optional(member);
  if (!node) return;
  // The shape is checked before At(0) and At(1) are read. A third element is refused as well,
  // since z is fixed at 0 for HUD points.
  if (!node->is_array() || node->size() != 2) node->Fail("must be a point [x, y]");
  into = {node->At(0).As<float>(), node->At(1).As<float>(), 0};
}

void ReadSize(const engine::ContentNode& parent, std::string_view member, engine::Vec2& into) {
  const auto node = parent.Optional(member);
  if (!node) return;
  if (!node->is_array() || node->size() != 2) node->Fail("must be a size [width, height]");
  into = {node->At(0).As<float>(), node->At(1).As<float>()};
  // Written as a negated "both above 0" so that a NaN fails too, not just zero and negative
  // values; [2.1, 0] is refused.
  if (!(into.x > 0 && into.y > 0)) node->Fail("must be a size above 0");
}

// Each fallback is the field's current value, so {"x": -3} moves the button and leaves its sprite
// and frame names as they were.
void ReadButton(const engine::ContentNode& parent, std::string_view member,
                ActionButtonLook& into) {
  const auto node = parent.Optional(member);
  if (!node) return;
  into.x = node->GetOr<float>("x", into.x);
  into.sprite = node->GetOr<std::string>("sprite", into.sprite);
  into.action_frame = node->GetOr<std::string>("action_frame", into.action_frame);
  into.locked_frame = node->GetOr<std::string>("locked_frame", into.locked_frame);
}

}  // namespace

DuelHudContent ReadDuelHudContent(const engine::ContentNode& root) {
  DuelHudContent hud;
  if (const auto buttons = root.Optional("buttons")) {
    hud.button_y = buttons->GetOr<float>("y", hud.button_y);
    ReadSize(*buttons, "size", hud.button_size);
    ReadColor(*buttons, "locked_color", hud.locked_color);
    ReadColor(*buttons, "trail_color", hud.trail_color);
    ReadButton(*buttons, "shoot", hud.shoot);
    ReadButton(*buttons, "shield", hud.shield);
    ReadButton(*buttons, "load", hud.load);
    ReadButton(*buttons, "booster", hud.booster);
    if (const auto icons = buttons->Optional("booster_icons")) {
      BoosterIconLook& look = hud.booster_icons;
      look.emergency_reload = icons->GetOr<std::string>("emergency_reload", look.emergency_reload);
      look.full_clip = icons->GetOr<std::string>("full_clip", look.full_clip);
      look.quickdraw = icons->GetOr<std::string>("quickdraw", look.quickdraw);
      look.medkit = icons->GetOr<std::string>("medkit", look.medkit);
      look.deflect = icons->GetOr<std::string>("deflect", look.deflect);
      look.locked = icons->GetOr<std::string>("locked", look.locked);
    }
    hud.counter_drop = buttons->GetOr<float>("counter_drop", hud.counter_drop);
    hud.counter_slot_spacing =
        buttons->GetOr<float>("counter_slot_spacing", hud.counter_slot_spacing);
  }
  if (const auto hearts = root.Optional("hearts")) {
    hud.heart_offset = hearts->GetOr<float>("unit_offset", hud.heart_offset);
    hud.heart_full = hearts->GetOr<std::string>("full_sprite", hud.heart_full);
    hud.heart_empty = hearts->GetOr<std::string>("empty_sprite", hud.heart_empty);
    ReadPoint(*hearts, "player", hud.player_hearts);
    ReadPoint(*hearts, "enemy", hud.enemy_hearts);
  }
  if (const auto counters = root.Optional("enemy_counters")) {
    ReadPoint(*counters, "ammo", hud.enemy_ammo);
    ReadPoint(*counters, "shield", hud.enemy_shield);
  }
  if (const auto moods = root.Optional("mood_colors")) {
    ReadColor(*moods, "angry", hud.angry_color);
    ReadColor(*moods, "scared", hud.scared_color);
    ReadColor(*moods, "laughing", hud.laughing_color);
    ReadColor(*moods, "shield", hud.shield_color);
    ReadColor(*moods, "shieldfake", hud.shieldfake_color);
  }
  hud.background_sprite = root.GetOr<std::string>("background_sprite", hud.background_sprite);
  return hud;
}

DuelHudContent LoadDuelHudContent(const std::string& assets_folder) {
  const std::string path = assets_folder + "/" + DuelHudContent::kFileName;
  // The empty folder has to be tested as well: without a folder the path would be
  // "/duel_hud.json", looked up at the root of the file system.
  if (assets_folder.empty() || !std::filesystem::exists(path)) return {};
  return ReadDuelHudContent(engine::LoadContent(path));
}

}  // namespace corvane
