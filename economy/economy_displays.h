#pragma once

#include <string>
#include <string_view>

#include "foundation/encounter/encounter_action.h"
#include "economy/economy_content.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/presentation/sprite_renderer.h"
#include "engine/presentation/ui_text.h"
#include "foundation/audio/audio_source_type.h"
#include "foundation/ui/custom_button.h"
#include "foundation/interfaces/subscription.h"

namespace corvane {

// The boosters' pictures, texts and voice sounds. A manager of the first scene kept across scene
// loads (a second copy destroys its own object); it reads boosters.json when it wakes, unless it
// was made with the looks read at start.
class BoosterDataProvider final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "BoosterDataProvider";


  BoosterDataProvider() = default;
  // With the looks read at start: the provider reads no file.
  explicit BoosterDataProvider(const BoosterLooks& looks) : content_file() { SetLooks(looks); }

  // Empty reads none (the fields below stay as set).
  std::string content_file = BoosterLooks::kFileName;
  std::string emergency_reload_sprite;
  std::string full_clip_sprite;
  std::string quickdraw_sprite;
  std::string medkit_sprite;
  std::string deflect_sprite;
  std::string null_locked;
  std::string emergency_reload_indication_sprite;
  std::string full_clip_indication_sprite;
  std::string quickdraw_indication_sprite;

  const std::string& GetBoosterSprite(BoosterType type) const;
  const std::string& GetBoosterIndicationSprite(BoosterType type) const;
  static AudioSourceType GetBoosterIndicationAudioType(BoosterType type);
  // '[' and ']' mark the highlighted part; empty for None.
  std::string GetBoosterText(BoosterType type) const;

  void Awake() override;

 private:
  void SetLooks(const BoosterLooks& looks);

  BoosterLooks looks_;
};

// The booster pick of a level popup or the online search: one booster type, its owned count,
// selectable only while some are owned. Follows the stock while it lives.
class BoosterSelectionButton final : public CustomButton {
 public:
  engine::Ref<engine::SpriteRenderer> sprite_renderer;
  std::string sprite_on;
  std::string sprite_off;
  BoosterType type = BoosterType::None;
  engine::Ref<engine::GameObject> count_holder;
  engine::Ref<engine::UIText> booster_count_text;
  engine::Ref<engine::GameObject> selected_holder;

  bool SetSelected(bool selected);
  bool IsSelected() const { return selected_; }
  BoosterType GetType() const { return type; }
  bool IsBoosterAvailable() const { return booster_count_ > 0; }
  void TutorialSelect();
  void SetBoosterCount(int count);
  void GetBoosterCountAndSetText();

  void Awake() override;
  void OnDestroy() override;

 private:
  bool selected_ = false;
  int booster_count_ = 0;
  Subscription stock_;
};

// The owned quick draws, full clips and emergency reloads.
class BoosterCountDisplay final : public engine::Component {
 public:
  engine::Ref<engine::UIText> quickshot_counter;
  engine::Ref<engine::UIText> fullclip_counter;
  engine::Ref<engine::UIText> blocknload_counter;

  void Refresh();
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Subscription stock_;
};

// The gold balance, kept current while it lives; its coin is where flying gold lands.
class GoldCountDisplay final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "GoldCountDisplay";

  engine::Ref<engine::UIText> gold_count_text;
  engine::Ref<engine::GameObject> sprite;

  engine::GameObject* GetSpriteTransform() const { return sprite.get(); }
  void Refresh();
  void Start() override;
  void OnDestroy() override;

 private:
  Subscription gold_;
};

// Hides a display while the onboarding chapter runs.
void HideDuringOnboardingChapter(engine::Component& display);

}  // namespace corvane
