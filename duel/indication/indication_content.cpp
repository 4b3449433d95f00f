/*
 * Reads the indication's JSON into a plain IndicationContent record and turns such a record into
 * live scene objects. LoadIndicationContent checks names and ranges, so BuildActionIndicator can
 * copy the values as they are. The two halves meet in shared strings: a template, colour or sound
 * name read by the first is looked up under the same key by the second. MakeTemplate and
 * MakeSlider build the repeated parts, and the builder stores references to the results in the
 * indicator's fields.
 */
#include "duel/indication/indication_content.h"

#include "duel/enemy/text_list.h"
#include "duel/screen/content_fields.h"
#include "engine/content.h"
#include "engine/presentation/particle_system.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/ui_text.h"
#include "foundation/presentation/scene_parts.h"

namespace corvane {
namespace {

// The same one-minute ceiling in two units: 60000 ms for the two indication timings, 60 s for the
// delays of a template.
constexpr float kMaxDelayMs = 60000;
constexpr float kMaxDelaySeconds = 60;

// Keeps silence and mistakes apart: an explicit null gives an empty result, meaning no sound,
// while a name that matches no kind goes to Fail instead of passing as silence.
std::optional<AudioSourceType> ReadSound(const engine::ContentNode& node) {
  if (node.json().is_null()) return std::nullopt;
  const auto kind = AudioSourceTypeFromName(node.As<std::string>());
  if (!kind) node.Fail("names no sound kind");
  return kind;
}

// Serves the loader as the list of colour keys to read. MakeSlider fetches the same thirteen names
// with at(), which throws std::out_of_range for a missing key, so a colour added there has to be
// added here too.
const std::vector<std::string>& SliderColorNames() {
  static const std::vector<std::string> names{
      "shoot_color",        "load_color",        "shield_color",
      "special_color",      "aura_color",        "double_reload",
      "multiplayer_enemy_pick_color",            "shoot_color_light",
      "load_color_light",   "shield_color_light", "waiting_for_color",
      "waiting_for_pattern_color",               "basic_pattern_color"};
  return names;
}

// Builds one icon under the holder for the indicator to copy later. The single size becomes both
// width and height, so a size of 1.5 gives a 1.5 by 1.5 square.
engine::GameObject& MakeTemplate(engine::Engine& engine, engine::GameObject& holder,
                                 const std::string& name, const IndicationTemplateContent& look) {
  engine::GameObject& object = AddChild(engine, holder, name);
  AddSprite(object, {.sprite = look.sprite, .size = {look.size, look.size}, .sorting_order = 20});
  auto& icon = object.AddComponent<ActionIndicationIcon>();
  icon.end_particle_delay = look.end_particle_delay;
  icon.isIndication = look.isIndication;
  icon.life_time = look.life_time;
  icon.exit_time = look.exit_time;
  if (look.isIndication) object.AddComponent<engine::Animator>();
  return object;
}

// Lays the slider out as a root with the animator and, below it, a lamp that carries the slider
// sprite, the pattern and the booster particles. Switching the lamp off therefore hides those
// three together while the root stays active.
EncounterSliderIndication& MakeSlider(engine::Engine& engine, engine::GameObject& parent,
                                      const std::string& name, engine::Vec3 position,
                                      const IndicationContent& content, bool waiting_mark) {
  engine::GameObject& object = AddChild(engine, parent, name, position);
  auto& slider = object.AddComponent<EncounterSliderIndication>();
  slider.anim = &object.AddComponent<engine::Animator>();
  engine::GameObject& lamp = AddChild(engine, object, "Lamp");
  lamp.SetActive(false);
  slider.lamp = &lamp;
  slider.slider_render = &AddSpriteChild(
      engine, lamp, "Slider", {}, {.sprite = "slider", .size = {3.0f, 0.5f}, .sorting_order = 10});
  slider.pattern_render =
      &AddSpriteChild(engine, lamp, "Pattern", {}, {.size = {3.0f, 0.5f}, .sorting_order = 11});
  auto& system = AddChild(engine, lamp, "BoosterParticles").AddComponent<engine::ParticleSystem>();
  system.play_on_awake = false;
  slider.booster_particles = &system;
  // The mark hangs from the root and not the lamp, so closing the lamp does not hide it;
  // OpenIndicationSlider does that itself. Without waiting_mark the reference stays unset, and
  // SetActionRender then keeps the action's look.
  if (waiting_mark) {
    auto& mark = AddSpriteChild(engine, object, "WaitingForOpponent", {1.8f, 0, 0},
                                {.sprite = "waiting_for_opponent"});
    slider.waiting_for_opponent_sprite = &mark;
    mark.game_object().SetActive(false);
  }

  const auto color = [&content](const char* key) { return content.slider_colors.at(key); };
  slider.shoot_color = color("shoot_color");
  slider.load_color = color("load_color");
  slider.shield_color = color("shield_color");
  slider.special_color = color("special_color");
  slider.aura_color = color("aura_color");
  slider.double_reload = color("double_reload");
  slider.multiplayer_enemy_pick_color = color("multiplayer_enemy_pick_color");
  slider.shoot_color_light = color("shoot_color_light");
  slider.load_color_light = color("load_color_light");
  slider.shield_color_light = color("shield_color_light");
  slider.waiting_for_color = color("waiting_for_color");
  slider.waiting_for_pattern_color = color("waiting_for_pattern_color");
  slider.basic_pattern_color = color("basic_pattern_color");
  // Patterns are optional one by one: the second argument is the field's current default, so a
  // file that sets just pattern_load changes that sprite and leaves the other five as declared.
  const auto pattern_of = [&content](const char* key, const std::string& fallback) {
    const auto found = content.slider_patterns.find(key);
    return found != content.slider_patterns.end() ? found->second : fallback;
  };
  slider.pattern_load = pattern_of("pattern_load", slider.pattern_load);
  slider.pattern_shoot = pattern_of("pattern_shoot", slider.pattern_shoot);
  slider.pattern_shield = pattern_of("pattern_shield", slider.pattern_shield);
  slider.pattern_special = pattern_of("pattern_special", slider.pattern_special);
  slider.multiplayer_enemy_pick = pattern_of("multiplayer_enemy_pick", slider.multiplayer_enemy_pick);
  slider.waiting_for_sprite = pattern_of("waiting_for_sprite", slider.waiting_for_sprite);
  return slider;
}

}  // namespace

// The names are needed in two places: the loader reads a template for each one, and
// BuildActionIndicator maps each to a field. A name added here alone would be loaded and then
// skipped for want of a slot.
const std::vector<std::string>& IndicationContent::TemplateNames() {
  static const std::vector<std::string> names{
      "shield_sprite",        "load_sprite",          "shoot_sprite",
      "enemy_booster_sprite", "player_shield_sprite", "player_load_sprite",
      "player_shoot_sprite",  "player_booster_sprite", "shoot_particle",
      "ammo_particle",        "shield_particle",      "explosion_small",
      "empty_indication",     "skin_shoot_particle",  "skin_shield_particle",
      "skin_explosion_small", "chain_particle",       "shoot_blueprint",
      "load_blueprint",       "shield_blueprint"};
  return names;
}

// Starts from a record holding the header's defaults and passes each default back as the fallback,
// so an absent optional key keeps its declared value.
IndicationContent LoadIndicationContent(const std::string& path) {
  const engine::ContentNode root = engine::LoadContent(path);
  IndicationContent content;
  content.indication_timing =
      root.GetOrBetween("indication_timing", content.indication_timing, 0.0f, kMaxDelayMs);
  content.indication_enemy_delay =
      root.GetOrBetween("indication_enemy_delay", content.indication_enemy_delay, 0.0f, kMaxDelayMs);
  content.chance_to_speak = root.GetOrBetween("chance_to_speak", content.chance_to_speak, 0.0f, 100.0f);
  content.random_enemy_skin = root.GetOr("random_enemy_skin", content.random_enemy_skin);
  content.player_icon_pos = ReadVec3(root, "player_icon_pos", content.player_icon_pos);
  content.enemy_icon_pos = ReadVec3(root, "enemy_icon_pos", content.enemy_icon_pos);
  content.enemy_pos = ReadVec3(root, "enemy_pos", content.enemy_pos);
  content.player_slider_pos = ReadVec3(root, "player_slider_pos", content.player_slider_pos);
  content.enemy_slider_pos = ReadVec3(root, "enemy_slider_pos", content.enemy_slider_pos);

  const engine::ContentNode templates = root["templates"];
  // Walks the fixed name list instead of the file's own keys, so an extra template in the file is
  // ignored and the result holds an entry for each known name.
  for (const std::string& name : IndicationContent::TemplateNames()) {
    const engine::ContentNode node = templates[name];
    IndicationTemplateContent look;
    look.sprite = node.GetOr<std::string>("sprite", "");
    look.end_particle_delay =
        node.GetOrBetween("end_particle_delay", look.end_particle_delay, 0.0f, kMaxDelaySeconds);
    look.isIndication = node.GetOr("isIndication", look.isIndication);
    look.life_time = node.GetOrBetween("life_time", look.life_time, 0.0f, kMaxDelaySeconds);
    // The lower bound is -1 rather than 0 because -1 means the icon stays.
    look.exit_time = node.GetOrBetween("exit_time", look.exit_time, -1.0f, kMaxDelaySeconds);
    if (const auto size = node.Optional("size")) {
      look.size = size->As<float>();
      // Written as a negated comparison so that NaN would be refused along with zero and negative
      // sizes; size <= 0 would let NaN through.
      if (!(look.size > 0)) size->Fail("must be above 0");
    }
    content.templates[name] = look;
  }

  const engine::ContentNode colors = root["slider_colors"];
  for (const std::string& name : SliderColorNames()) {
    content.slider_colors[name] = ReadHexColor(colors[name]);
  }
  if (const auto patterns = root.Optional("slider_patterns")) {
    content.slider_patterns = patterns->As<std::map<std::string, std::string>>();
  }
  if (const auto sounds = root.Optional("sounds")) {
    // A null sound is stored as an entry with an empty value, which differs from an absent key:
    // BuildActionIndicator copies the empty value over the indicator's default, but leaves the
    // default alone when the key is absent.
    for (const auto& [name, value] : sounds->json().items()) {
      content.sounds[name] = ReadSound((*sounds)[name]);
    }
  }
  if (const auto boosters = root.Optional("boosters")) {
    for (const auto& [name, value] : boosters->json().items()) {
      const engine::ContentNode node = (*boosters)[name];
      const auto type = ParseBoosterType(name);
      // None is a valid enum value but no booster to show, so it is refused together with unknown
      // names. The insertion below dereferences type and relies on Fail not returning.
      if (!type || *type == BoosterType::None) node.Fail("names no booster");
      BoosterIndication shown;
      shown.sprite = node.Get<std::string>("sprite");
      if (const auto sound = node.Optional("sound")) shown.sound = ReadSound(*sound);
      content.boosters[*type] = shown;
    }
  }
  return content;
}

// Creates three separate roots: the indicator with its templates, anchors and sliders, the enemy's
// lines, and the speech bubble. The latter two are tied to the indicator by reference, not as its
// children.
EncounterActionIndicator& BuildActionIndicator(engine::Engine& engine,
                                               const IndicationContent& indication,
                                               const EnemyLinesContent& lines) {
  engine::GameObject& object =
      engine.CreateObject(std::string(EncounterActionIndicator::kObjectName));
  auto& indicator = object.AddComponent<EncounterActionIndicator>();
  indicator.indication_timing = indication.indication_timing;
  indicator.indication_enemy_delay = indication.indication_enemy_delay;
  indicator.chance_to_speak = indication.chance_to_speak;
  indicator.random_enemy_skin = indication.random_enemy_skin;
  indicator.booster_indications = indication.boosters;
  auto& hit_clip = object.AddComponent<engine::ClipPlayer>();
  hit_clip.play_automatically = false;
  hit_clip.AddClip("EnemyHItanimation", 0.3);
  indicator.enemy_color = &hit_clip;

  engine::GameObject& holder = engine.CreateObject("Templates", &object);
  // MakeTemplate leaves its objects active, so the inactive holder is what keeps the originals
  // from showing in the scene.
  holder.SetActive(false);
  // Pairs each template name with the address of the field it fills, so the loop below can assign
  // through the pointer. The pointers refer to the live indicator and are used just within this
  // function.
  std::map<std::string, engine::Ref<engine::GameObject>*> slots{
      {"shield_sprite", &indicator.shield_sprite},
      {"load_sprite", &indicator.load_sprite},
      {"shoot_sprite", &indicator.shoot_sprite},
      {"enemy_booster_sprite", &indicator.enemy_booster_sprite},
      {"player_shield_sprite", &indicator.player_shield_sprite},
      {"player_load_sprite", &indicator.player_load_sprite},
      {"player_shoot_sprite", &indicator.player_shoot_sprite},
      {"player_booster_sprite", &indicator.player_booster_sprite},
      {"shoot_particle", &indicator.shoot_particle},
      {"ammo_particle", &indicator.ammo_particle},
      {"shield_particle", &indicator.shield_particle},
      {"explosion_small", &indicator.explosion_small},
      {"empty_indication", &indicator.empty_indication},
      {"skin_shoot_particle", &indicator.skin_shoot_particle},
      {"skin_shield_particle", &indicator.skin_shield_particle},
      {"skin_explosion_small", &indicator.skin_explosion_small},
      {"chain_particle", &indicator.chain_particle},
      {"shoot_blueprint", &indicator.shoot_blueprint},
      {"load_blueprint", &indicator.load_blueprint},
      {"shield_blueprint", &indicator.shield_blueprint},
  };
  for (const auto& [name, look] : indication.templates) {
    const auto slot = slots.find(name);
    if (slot != slots.end()) *slot->second = &MakeTemplate(engine, holder, name, look);
  }

  indicator.player_icon_pos =
      &AddChild(engine, object, "PlayerIconPos", indication.player_icon_pos);
  indicator.enemy_icon_pos = &AddChild(engine, object, "EnemyIconPos", indication.enemy_icon_pos);
  indicator.enemy_pos = &AddChild(engine, object, "EnemyHitPos", indication.enemy_pos);
  indicator.indication_slider = &MakeSlider(engine, object, "PlayerIndicationSlider",
                                            indication.player_slider_pos, indication, true);
  indicator.enemy_indication_slider = &MakeSlider(engine, object, "EnemyIndicationSlider",
                                                  indication.enemy_slider_pos, indication, false);

  const auto sound = [&indication](const char* name, std::optional<AudioSourceType>& target) {
    const auto found = indication.sounds.find(name);
    if (found != indication.sounds.end()) target = found->second;
  };
  sound("player_shoot_audio", indicator.player_shoot_audio);
  sound("player_shield_audio", indicator.player_shield_audio);
  sound("player_explotion_audio", indicator.player_explotion_audio);
  sound("enemy_shoot_audio", indicator.enemy_shoot_audio);
  sound("enemy_shield_audio", indicator.enemy_shield_audio);
  sound("enemy_explotion_audio", indicator.enemy_explotion_audio);
  sound("enemy_shield_skin_audio", indicator.enemy_shield_skin_audio);

  engine::GameObject& text_object = engine.CreateObject("EnemyInteractionText");
  // Each list of lines gets a child object named after its key, so the name is what tells the
  // lists apart.
  for (const auto& [key, list] : lines.lines) {
    engine.CreateObject(key, &text_object).AddComponent<TextList>().texts = list;
  }
  indicator.ingame_text = &text_object.AddComponent<EnemyInteractionText>();

  engine::GameObject& bubble_object = engine.CreateObject("ActionSpeachBubble");
  bubble_object.transform().position = lines.bubble.position;
  auto& bubble = bubble_object.AddComponent<ActionSpeachBubble>();
  bubble.bubble_animator = &bubble_object.AddComponent<engine::Animator>();
  engine::GameObject& bubble_body = engine.CreateObject("Body", &bubble_object);
  // Just the body starts hidden, so the bubble component and its animator sit on an object that
  // stays active.
  bubble_body.SetActive(false);
  bubble.body = &bubble_body;
  bubble.box_render =
      &AddSpriteChild(engine, bubble_body, "Box", {},
                      {.sprite = "speech_bubble", .size = {6.0f, 1.6f}, .sorting_order = 30});
  auto& display = AddText(engine, bubble_body, "Text", {}, 0.42f);  // world units
  display.size = {5.6f, 1.4f};
  display.color = lines.bubble.text_color;
  bubble.textdisplay = &display;
  bubble.text_color = lines.bubble.text_color;
  bubble.text_highlight = lines.bubble.text_highlight;
  bubble.trait_color = lines.bubble.trait_color;
  bubble.box_color = lines.bubble.box_color;
  bubble.text_delay = lines.bubble.text_delay;
  bubble.time_before_appear = lines.bubble.time_before_appear;
  bubble.text_time_on_screen = lines.bubble.text_time_on_screen;
  bubble.randomtext = lines.bubble.randomtext;
  indicator.speach_bubble = &bubble;
  return indicator;
}

}  // namespace corvane
