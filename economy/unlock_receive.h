#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "economy/skins/action_skin_data.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/presentation/animator.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/ui_text.h"
#include "engine/routine.h"
#include "foundation/audio/audio_controller.h"
#include "foundation/presentation/sprite_data_provider.h"
#include "foundation/ui/custom_button.h"
#include "foundation/ui/slice_transition_controller.h"
#include "foundation/ui/text_box_controller.h"

namespace corvane {


enum class UnlockReceiveType : int { None = 0, OnboardingBooster = 1, Skin = 2 };

struct UnlockReceiveConfig {
  UnlockReceiveType unlock_type = UnlockReceiveType::None;
  std::string scene_to_load_on_exit;
  ActionSkinType action_skin_type = ActionSkinType::None;
};

// A shop bundle's id is the shop's; the presentation only passes it on to the box opening.
struct ShopPurchaseReceiveConfig {
  int bundle_id = 0;
  std::string scene_to_load_on_exit;
  int gold = 0;
  int quickshot_count = 0;
  int fullclip_count = 0;
  int blocknload_count = 0;
};

struct ShopPurchaseReceiveSpriteConfig {
  int bundle_id = 0;
  SpriteType sprite = SpriteType::None;
};

// The box opening of the shop, which the presentation plays for a purchase. The shop implements it.
class PurchaseOpening {
 public:
  virtual ~PurchaseOpening() = default;
  virtual void StartOpenLoot(int quickshot_count, int fullclip_count, int blocknload_count,
                             int gold) = 0;
  virtual void SetBoxSprite(int bundle_id) = 0;
  virtual bool IsOpening() const = 0;
};

// What the next reward presentation plays, handed over from the screen that granted it. The
// slots live on a manager of the first scene (kept across scene loads), so they reach the scene
// that is loaded next; each set-up replaces its slot, and the presentation empties what it plays.
class UnlockReceiveSlots final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "UnlockReceiveSlots";


  std::optional<UnlockReceiveConfig> unlock_receive_config_to_play;
  std::optional<ShopPurchaseReceiveConfig> shop_purchase_receive_config_to_play;
  std::optional<ShopPurchaseReceiveSpriteConfig> shop_purchase_receive_sprite_config_to_play;

  void Awake() override;
};

// The reward presentation: a claimed skin, a shop purchase's box opening, or one picture. It
// grants nothing. As the scene "unlock_receive_scene" it loads "map" at its end; as a template
// inside another screen it only turns is_active false.
class UnlockReceiveSceneController final : public engine::Component {
 public:
  engine::Color text_color;
  engine::Color text_highlight{1.0f, 0.82f, 0.0f, 1};
  engine::Ref<engine::SpriteRenderer> unlocked_item;
  engine::Ref<engine::GameObject> booster_back;
  engine::Ref<CustomButton> full_screen_button;
  engine::Ref<engine::UIText> name_skin;
  engine::Ref<engine::Component> shop_purchase_mode_controller;
  // Builds the dialog box of each presentation.
  engine::Template tutorial_text_box;
  engine::Template burst_pr;
  engine::Template loop_pr;
  engine::Template explotion_pr;
  bool use_transition = true;
  bool use_background = true;
  engine::Ref<engine::GameObject> background_obj;
  bool is_active = false;
  std::string unlock_description;

  static void SetupForSkinClaim(engine::Engine& engine, ActionSkinType skin);
  static void SetupForShopPurchaseReceive(engine::Engine& engine, int bundle_id, int gold,
                                          int quickshot_count, int fullclip_count,
                                          int blocknload_count);
  static void SetupForShopPurchaseReceiveSprite(engine::Engine& engine, int bundle_id,
                                                SpriteType sprite);
  static void SetupForOnboardingBoosterUnlock(engine::Engine& engine);

  // The last dialog opened, for whoever waits on it.
  TextBoxController* dialog() const { return dialog_.get(); }

  void Start() override;

 private:
  engine::Routine ClaimRoutine(bool show_name, std::string exit_scene);
  engine::Routine EnterItemRutine();
  engine::Routine ShowDialog(const std::string& text, DialogSprite expression);
  engine::Routine BoxOpening(ShopPurchaseReceiveConfig config);
  engine::Routine BoosterReveal(std::string exit_scene);
  engine::Routine StartExitScene(std::string scene);
  engine::Routine Bursts();
  void Shake(float magnitude, float roughness, float fade_in, float fade_out);
  void Spawn(const engine::Template& effect);

  DialogSprite tusik_dialog = DialogSprite::happy;
  engine::Ref<AudioController> audio_;
  engine::Ref<engine::Animator> animator_;
  engine::Ref<SliceTransitionController> slice_transition;
  engine::Ref<TextBoxController> dialog_;
};

// The dialog box of a presentation: a full-screen tap closes it.
void BuildRewardDialog(engine::GameObject& object);
// Builds "unlock_receive_scene".
void BuildUnlockReceiveScene(engine::Engine& engine);
void RegisterUnlockReceiveScene(engine::Engine& engine);

}  // namespace corvane
