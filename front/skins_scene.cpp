/*
 * Builds the skins screen's objects in code and wires them to its controller. Each build function
 * makes one band of the screen and leaves pointers to it in a SkinsScreenParts, from which
 * BuildSkinsScreen fills a SkinSelectScreen made last. Overlap is settled by draw order: the tiles
 * lie lowest, the header and footer bands cover them, panels and buttons lie on the bands, and the
 * practice ground covers the tile rows. The finished screen is returned switched off.
 */
#include <map>
#include <string>

#include "economy/skins/action_skin_data_provider.h"
#include "engine/presentation/animator.h"
#include "engine/presentation/clip_player.h"
#include "foundation/managers.h"
#include "foundation/ui/custom_horizontal_scroll.h"
#include "front/map_parts.h"
#include "front/map_screens.h"
#include "front/skins_screen.h"

namespace corvane {
namespace {

using namespace map_parts;

constexpr float kTileSize = 2.0f;
// Centre to centre, across and down: 2.4 for tiles of 2.0 leaves a gap of 0.4.
constexpr float kTileSpacing = 2.4f;
constexpr float kFirstTileX = -4.8f;
// The middle row's height; RowOf puts the other two one spacing above and below it.
constexpr float kTilesY = 2.6f;

// Shoot sits at 5.0, Load at 2.6 and anything else, Shield included, at 0.2.
float RowOf(EncounterAction action) {
  switch (action) {
    case EncounterAction::Shoot:
      return kTilesY + kTileSpacing;
    case EncounterAction::Load:
      return kTilesY;
    default:
      return kTilesY - kTileSpacing;
  }
}

// Makes one tile as a button with its pictures as children. The icon and the badge start without a
// sprite, because SkinPrefabDisplay fills them from the skin's data and state.
SkinPrefabDisplay& Tile(engine::Engine& engine, engine::GameObject& tiles, const ActionSkinData& skin,
                        engine::Vec3 position) {
  auto& tile = Button<SkinPrefabDisplay>(engine, &tiles, "Skin" + std::string(ActionSkinTypeName(skin.action_skin_type)), position,
                                         {kTileSize, kTileSize}, "skin_back_shoot", "", kMapLayer,
                                         kMapOrder + 2);
  // The tile looks up its skin by this type, and its Awake already does so, so it has to be set
  // before the tile wakes.
  tile.action_skin_type = skin.action_skin_type;
  tile.back_icon = tile.GetComponent<engine::SpriteRenderer>();
  tile.tile_animator = &tile.game_object().AddComponent<engine::Animator>();
  engine::GameObject& object = tile.game_object();
  tile.icon_render = Picture(engine, &object, "SkinIcon", {0, 0.1f, 0}, {1.4f, 1.4f}, "",
                             kMapOrder + 3)
                         .GetComponent<engine::SpriteRenderer>();
  // 2.3 against the tile's 2.0 and one order beneath it, so only a rim of 0.15 shows on each side.
  tile.selected_outline = &Picture(engine, &object, "SkinOutline", {0, 0, 0},
                                   {kTileSize + 0.3f, kTileSize + 0.3f}, "skin_outline",
                                   kMapOrder + 1);
  tile.selected_outline->SetActive(false);
  // Left switched on: DisplayUnlockedState hides the lock, but DisplayLockedState does not bring
  // it back, so a locked tile relies on this start.
  tile.lock_obj = &Picture(engine, &object, "SkinLock", {-0.6f, 0.6f, 0}, {0.6f, 0.6f},
                           "tab_lock", kMapOrder + 4);
  tile.equiped_obj = &Picture(engine, &object, "SkinEquipped", {0.65f, 0.65f, 0}, {0.6f, 0.6f},
                              "skin_equipped", kMapOrder + 4);
  tile.equiped_obj->SetActive(false);
  tile.unlock_type_obj = Picture(engine, &object, "SkinBadge", {0.65f, -0.65f, 0}, {0.6f, 0.6f},
                                 "", kMapOrder + 4)
                             .GetComponent<engine::SpriteRenderer>();
  // Wider than the outline: 2.5 against 2.0 leaves a rim of 0.25, which still shows around a
  // selected tile.
  tile.unlock_particle = &Picture(engine, &object, "SkinReady", {0, 0, 0},
                                  {kTileSize + 0.5f, kTileSize + 0.5f}, "loot_glow", kMapOrder + 1);
  tile.unlock_particle->SetActive(false);
  return tile;
}

// What the screen's parts hand to the screen's controller, made in the order they are drawn.
struct SkinsScreenParts {
  CustomHorizontalScroll* scroll = nullptr;
  engine::GameObject* tiles = nullptr;
  // The tile the screen opens with. It stays empty when there is no provider or no skin.
  engine::Ref<SkinPrefabDisplay> first;
  engine::GameObject* equipped = nullptr;
  engine::GameObject* swipe = nullptr;
  engine::GameObject* name_panel = nullptr;
  engine::GameObject* info_panel = nullptr;
  // Sits on the info_panel object itself, so the whole panel takes the tap.
  CustomButton* info_panel_button = nullptr;
  ToggleButton* info_toggle = nullptr;
  CustomButton* equip = nullptr;
  engine::GameObject* no_ads = nullptr;
  ToggleButton* target = nullptr;
  CustomButton* exit = nullptr;
  // The ground with everything on it; the dummy and the test buttons are its children.
  engine::GameObject* practice = nullptr;
  engine::Animator* dummy_animator = nullptr;
  CustomButton* shoot_test = nullptr;
  CustomButton* shield_test = nullptr;
  ActionIndicationIcon* effect_icon = nullptr;
};

// The tiles, dragged sideways: one row per action.
void BuildSkinTiles(engine::Engine& engine, engine::GameObject& screen, SkinsScreenParts& parts) {
  // The area takes the drag and stays put, while the tiles hang on a sibling object that the
  // scroll moves. With the tiles' root as the touch area, the collider would slide away with them.
  engine::GameObject& area = engine.CreateObject("SkinTilesArea", &screen);
  area.transform().position = {0, kTilesY, 0};
  area.AddComponent<engine::BoxCollider2D>().size = {kScreenWidth, 3 * kTileSpacing + 0.4f};
  auto& scroll = area.AddComponent<CustomHorizontalScroll>();
  scroll.ui_layer = kMapLayer;
  engine::GameObject& tiles = engine.CreateObject("SkinTiles", &screen);
  scroll.scrolled_object = &tiles;
  // The next free column of each action. A new key starts at 0, so skins listed as Shoot, Load,
  // Shoot land in columns 0, 0 and 1 of their rows.
  std::map<EncounterAction, int> columns;
  // Without a provider the list stays empty, but the scroll and the tiles' root still exist for
  // the controller.
  if (const ActionSkinDataProvider* skins = Find<ActionSkinDataProvider>(engine)) {
    for (const ActionSkinData& skin : skins->action_skin_data_list) {
      const int column = columns[skin.action_type]++;
      SkinPrefabDisplay& tile =
          Tile(engine, tiles, skin,
               {kFirstTileX + kTileSpacing * static_cast<float>(column), RowOf(skin.action_type), 0});
      if (!parts.first) parts.first = &tile;
    }
  }
  parts.scroll = &scroll;
  parts.tiles = &tiles;
}

// The bands over and under the tiles, the title, and the row of equipped skins.
void BuildSkinsHeader(engine::Engine& engine, engine::GameObject& screen, SkinsScreenParts& parts) {
  // Covers the tiles that slide out of the list's band.
  Picture(engine, &screen, "SkinsHeader", {0, 8.7f, 0}, {kScreenWidth, 5.4f}, "menu_background",
          kMapOrder + 6);
  // Reaches from -11.4 to -1.4, and the header's lower edge is at 6.0. The tile rows, from -0.8 to
  // 6.0, stay uncovered between them.
  Picture(engine, &screen, "SkinsFooter", {0, -6.4f, 0}, {kScreenWidth, 10.0f}, "menu_background",
          kMapOrder + 6);
  engine::GameObject& header = engine.CreateObject("SkinsTitleRow", &screen);
  header.transform().position = {0, 10.3f, 0};
  Label(engine, header, "SkinsTitle", {0, 0, 0}, {6, 1.2f}, "Skins", 0.9f);

  engine::GameObject& equipped = engine.CreateObject("EquippedSkins", &screen);
  equipped.transform().position = {0, 8.0f, 0};
  Label(engine, equipped, "EquippedCaption", {-4.4f, 0, 0}, {3.6f, 1}, "Equipped", 0.5f);
  parts.equipped = &equipped;

  // Spans -1.0 to -0.2 and so laps over the lowest tile row; order +7 keeps it in front of the
  // tiles.
  engine::GameObject& swipe = Picture(engine, &screen, "SwipeHint", {0, -0.6f, 0}, {6, 0.8f},
                                      "hint_box", kMapOrder + 7);
  Label(engine, swipe, "SwipeHintText", {0, 0, 0}, {6, 0.8f}, "Drag sideways for more", 0.4f)
      .color = kInkColor;
  auto& swipe_clips = swipe.AddComponent<engine::ClipPlayer>();
  swipe_clips.play_automatically = false;
  // The name, spelled this way, and the 0.3 seconds have to match what TurnOffSwipeIndication
  // plays and waits for.
  swipe_clips.AddClip("Swipe_Dissapear", 0.3);
  parts.swipe = &swipe;
}

// The selected skin's name over its description or its unlock hint, and the buttons under it.
void BuildSkinInfoAndButtons(engine::Engine& engine, engine::GameObject& screen,
                             SkinsScreenParts& parts) {
  parts.name_panel = &Picture(engine, &screen, "SkinNamePanel", {0, -2.0f, 0}, {8, 1.1f}, "tab_back",
                              kMapOrder + 7);
  engine::GameObject& info_panel = Picture(engine, &screen, "SkinInfoPanel", {0, -3.8f, 0},
                                           {10, 2.4f}, "tab_back", kMapOrder + 7);
  // The panel is a plain picture turned into a button here: the collider gives the touch area, and
  // the layer has to be the one the other map buttons use.
  info_panel.AddComponent<engine::BoxCollider2D>().size = {10, 2.4f};
  auto& info_panel_button = info_panel.AddComponent<CustomButton>();
  info_panel_button.ui_layer = kMapLayer;
  info_panel.AddComponent<engine::Animator>();
  parts.info_panel = &info_panel;
  parts.info_panel_button = &info_panel_button;
  auto& info_toggle = Button<ToggleButton>(engine, &screen, "SkinInfoToggle", {5.6f, -3.8f, 0},
                                           {1.1f, 1.1f}, "skin_info_on", "", kMapLayer,
                                           kMapOrder + 8);
  // The toggle swaps its on and off pictures on this renderer, so it has to be handed over along
  // with both sprite names.
  info_toggle.sprite_renderer = info_toggle.GetComponent<engine::SpriteRenderer>();
  info_toggle.on_sprite = "skin_info_on";
  info_toggle.off_sprite = "skin_info_off";
  parts.info_toggle = &info_toggle;

  // The picture is only a start value; EvaluateEquipButton replaces it for each selected skin.
  auto& equip = Button<CustomButton>(engine, &screen, "SkinEquipButton", {1.6f, -6.4f, 0},
                                     {4.4f, 1.6f}, "skin_btn_quest", "", kMapLayer, kMapOrder + 8);
  parts.equip = &equip;
  // A child of the equip button, so it moves and hides with it. EvaluateEquipButton shows it only
  // for a skin unlocked by video.
  parts.no_ads = &Picture(engine, &equip.game_object(), "SkinNoAdsBadge", {2.0f, 0.7f, 0},
                          {0.6f, 0.6f}, "shop_no_ads_badge", kMapOrder + 9);
  auto& target = Button<ToggleButton>(engine, &screen, "TargetPracticeButton", {-3.6f, -6.4f, 0},
                                      {3.2f, 1.6f}, "skin_target_off", "", kMapLayer,
                                      kMapOrder + 8);
  target.sprite_renderer = target.GetComponent<engine::SpriteRenderer>();
  target.on_sprite = "skin_target_on";
  target.off_sprite = "skin_target_off";
  parts.target = &target;
  parts.exit = &Button<CustomButton>(engine, &screen, "SkinsExit", {-5.6f, 10.3f, 0}, {1.3f, 1.3f},
                                     "exit_button", "<", kMapLayer, kMapOrder + 8);
}

// The target practice: the dummy over the tiles and the two test buttons.
void BuildPracticeGround(engine::Engine& engine, engine::GameObject& screen, SkinsScreenParts& parts) {
  // Same centre and size as the tiles' area, but drawn above it, so it hides the rows while
  // practising. Its children are placed relative to it: the dummy at 0 stands at 2.6 in the world,
  // close to kPracticeTarget's 2.5, so moving one means moving the other.
  engine::GameObject& practice = Picture(engine, &screen, "PracticeGround", {0, kTilesY, 0},
                                         {kScreenWidth, 3 * kTileSpacing + 0.4f}, "map_background",
                                         kMapOrder + 10);
  engine::GameObject& dummy = Picture(engine, &practice, "PracticeDummy", {0, 0, 0}, {2.6f, 3.4f},
                                      "practice_dummy", kMapOrder + 11);
  parts.dummy_animator = &dummy.AddComponent<engine::Animator>();
  parts.shoot_test = &Button<CustomButton>(engine, &practice, "TestShootButton", {-4.4f, -2.4f, 0},
                                           {2.4f, 1.6f}, "button_shoot", "", kMapLayer,
                                           kMapOrder + 11);
  parts.shield_test = &Button<CustomButton>(engine, &practice, "TestShieldButton", {4.4f, -2.4f, 0},
                                            {2.4f, 1.6f}, "button_shield", "", kMapLayer,
                                            kMapOrder + 11);
  // The equipped skins' shot, impact and shield are drawn on copies of this.
  engine::GameObject& effect =
      Picture(engine, &practice, "PracticeSkinEffect", {0, 0, 0}, {1.2f, 1.2f}, "", kMapOrder + 12);
  auto& effect_icon = effect.AddComponent<ActionIndicationIcon>();
  effect_icon.life_time = 0.8f;
  effect.SetActive(false);
  // Hidden until StartTestingGround switches it on.
  practice.SetActive(false);
  parts.practice = &practice;
  parts.effect_icon = &effect_icon;
}

}  // namespace

// Makes the parts first and the controller last, then sets the controller's references by hand.
// They have to be in place before it wakes, because its Awake walks the tiles and hooks up the
// buttons.
SkinSelectScreen& BuildSkinsScreen(engine::Engine& engine, SliceTransitionController& transition,
                                   const LinkSettings& links, const LootLooks& looks) {
  engine::GameObject& screen = engine.CreateObject("SkinsScreen");
  Picture(engine, &screen, "SkinsBackground", {0, 0, 0}, {kScreenWidth, kScreenHeight},
          "menu_background", kMapOrder - 10);
  SkinsScreenParts parts;
  BuildSkinTiles(engine, screen, parts);
  BuildSkinsHeader(engine, screen, parts);
  BuildSkinInfoAndButtons(engine, screen, parts);
  BuildPracticeGround(engine, screen, parts);

  // Made after the tiles, so the tiles are set up when the screen first wakes.
  engine::GameObject& holder = engine.CreateObject("SkinSelectScreen", &screen);
  auto& clips = holder.AddComponent<engine::ClipPlayer>();
  clips.play_automatically = false;
  // The screen plays these two by name on entering and leaving practice. StartTestingGround waits
  // the same 0.3 seconds before the test buttons respond.
  clips.AddClip("enter_practice_mode", 0.3);
  clips.AddClip("enter_idle", 0.3);
  auto& skins = holder.AddComponent<SkinSelectScreen>();
  // Needed because the controller's object is not above the tiles: without it Awake would search
  // the holder's own children and find none.
  skins.tiles_root = parts.tiles;
  skins.slice_transition = &transition;
  skins.unlock_screen_prefab = PresentationTemplate(looks);
  skins.scroll = parts.scroll;
  skins.exit_btn = parts.exit;
  skins.equip_btn = parts.equip;
  skins.equip_btn_render = parts.equip->GetComponent<engine::SpriteRenderer>();
  skins.no_ads_icon = parts.no_ads;
  skins.info_panel_button = parts.info_panel_button;
  skins.info_button = parts.info_toggle;
  skins.target_button = parts.target;
  skins.test_shoot_btn = parts.shoot_test;
  skins.test_sheild_btn = parts.shield_test;
  skins.info_panel = parts.info_panel->GetComponent<engine::SpriteRenderer>();
  skins.name_panel = parts.name_panel->GetComponent<engine::SpriteRenderer>();
  // This size and the info text's 0.23 are the ones OnSkinSelect and RefreshInfoText set again
  // later, so a change belongs in both places.
  skins.name_text = &Label(engine, *parts.name_panel, "SkinName", {0, 0, 0}, {7.6f, 1.0f}, "", 0.3f);
  skins.info_text = &Label(engine, *parts.info_panel, "SkinInfo", {0, 0, 0}, {9.4f, 2.2f}, "", 0.23f);
  // Makes one picture of the equipped row, at order +7 to lie in front of the header band at +6.
  // SetEquippedSkinsDisplay supplies the sprite.
  const auto equipped_picture = [&](const char* name, float x) {
    return Picture(engine, parts.equipped, name, {x, 0, 0}, {1.6f, 1.6f}, "", kMapOrder + 7)
        .GetComponent<engine::SpriteRenderer>();
  };
  skins.shoot_action_display = equipped_picture("EquippedShoot", -1.6f);
  skins.load_action_display = equipped_picture("EquippedLoad", 0.6f);
  skins.shield_action_display = equipped_picture("EquippedShield", 2.8f);
  // The whole practice ground and not just the figure, so one SetActive shows or hides the band,
  // the dummy and the test buttons together.
  skins.dummy = parts.practice;
  skins.dummy_animator = parts.dummy_animator;
  skins.screen_animation = &clips;
  skins.skin_particle = parts.effect_icon;
  skins.swipe_indication = parts.swipe;
  // Only names the starting tile; Awake clears it and selects it again through OnSkinSelect.
  skins.selected_skin = parts.first;
  skins.links = links;
  screen.SetActive(false);
  return skins;
}

}  // namespace corvane
