/*
 * Serves booster pictures, voices and texts from one provider, and keeps the on-screen counts of
 * boosters and gold in step with their stocks. The provider fills its fields once from
 * BoosterLooks, and its getters then only read. The displays and the pick button share one
 * pattern: read the stock, write the label, subscribe to the stock's event, and drop the
 * subscription in OnDestroy. A missing stock or wallet counts as 0, and a missing label is
 * skipped.
 */
#include "economy/economy_displays.h"

#include "economy/campaign_links.h"
#include "economy/gold_controller.h"
#include "economy/player_booster_inventory.h"
#include "engine/content.h"
#include "foundation/managers.h"

namespace corvane {


void BoosterDataProvider::Awake() {
  if (!ClaimSingleInstance(*this)) return;
  // The constructor that takes looks leaves content_file empty, so a provider made that way stops
  // here and keeps what SetLooks has already copied.
  if (content_file.empty()) return;
  SetLooks(ParseBoosterLooks(
      engine::LoadContent(engine().platform().assets_folder() + "/" + content_file)));
}

void BoosterDataProvider::SetLooks(const BoosterLooks& looks) {
  // The lookups below use the member copy because operator[] needs a non-const map. A booster
  // absent from it gets an empty entry, so its sprite becomes an empty string instead of an error.
  looks_ = looks;
  null_locked = looks_.null_locked;
  emergency_reload_sprite = looks_.boosters[BoosterType::EmergencyReload].sprite;
  full_clip_sprite = looks_.boosters[BoosterType::FullClip].sprite;
  quickdraw_sprite = looks_.boosters[BoosterType::QuickDraw].sprite;
  medkit_sprite = looks_.boosters[BoosterType::MedKit].sprite;
  deflect_sprite = looks_.boosters[BoosterType::Deflect].sprite;
  emergency_reload_indication_sprite = looks_.boosters[BoosterType::EmergencyReload].indication_sprite;
  full_clip_indication_sprite = looks_.boosters[BoosterType::FullClip].indication_sprite;
  quickdraw_indication_sprite = looks_.boosters[BoosterType::QuickDraw].indication_sprite;
}

const std::string& BoosterDataProvider::GetBoosterSprite(BoosterType type) const {
  switch (type) {
    case BoosterType::None: return null_locked;
    case BoosterType::EmergencyReload: return emergency_reload_sprite;
    case BoosterType::FullClip: return full_clip_sprite;
    case BoosterType::MedKit: return medkit_sprite;
    case BoosterType::Deflect: return deflect_sprite;
    // QuickDraw has no case of its own and is answered here, together with any value not named
    // above.
    default: return quickdraw_sprite;
  }
}

const std::string& BoosterDataProvider::GetBoosterIndicationSprite(BoosterType type) const {
  switch (type) {
    case BoosterType::EmergencyReload: return emergency_reload_indication_sprite;
    case BoosterType::QuickDraw: return quickdraw_indication_sprite;
    case BoosterType::FullClip: return full_clip_indication_sprite;
    // MedKit, Deflect and None end here, since SetLooks copies indication pictures for three types
    // only.
    default: return null_locked;
  }
}

AudioSourceType BoosterDataProvider::GetBoosterIndicationAudioType(BoosterType type) {
  switch (type) {
    case BoosterType::EmergencyReload: return AudioSourceType::BlockAndLoadVocal;
    case BoosterType::QuickDraw: return AudioSourceType::QuickShotVocal;
    case BoosterType::FullClip: return AudioSourceType::QuickClipVocal;
    default: return AudioSourceType::ErrorButton;
  }
}

// Reads looks_ and not the public fields, so a provider whose sprites were set by hand, with no
// looks loaded, answers with an empty text.
std::string BoosterDataProvider::GetBoosterText(BoosterType type) const {
  const auto found = looks_.boosters.find(type);
  return found != looks_.boosters.end() ? found->second.text : std::string{};
}

void HideDuringOnboardingChapter(engine::Component& display) {
  const LootOnboarding* const onboarding = Find<LootOnboarding>(display.engine());
  // With no onboarding found the display stays visible. This function only hides; it does not
  // switch the display on again after the chapter.
  if (onboarding != nullptr && !onboarding->IsOnboardingChapterDone()) {
    display.game_object().SetActive(false);
  }
}

void BoosterSelectionButton::Awake() {
  GetBoosterCountAndSetText();
  if (PlayerBoosterInventory* const stock = Find<PlayerBoosterInventory>(engine())) {
    stock_ = Subscription::To(stock->add_items_event, *stock, *this,
                                [this] { GetBoosterCountAndSetText(); });
  }
}

void BoosterSelectionButton::OnDestroy() { stock_.Reset(); }

void BoosterSelectionButton::GetBoosterCountAndSetText() {
  const PlayerBoosterInventory* const stock = Find<PlayerBoosterInventory>(engine());
  booster_count_ = stock != nullptr ? stock->GetBoosterCount(type) : 0;
  SetBoosterCount(booster_count_);
}

// Changes the label only. booster_count_ stays, so SetBoosterCount(5) on a button whose own count
// is 0 shows 5 while SetSelected still refuses.
void BoosterSelectionButton::SetBoosterCount(int count) {
  if (engine::UIText* const text = booster_count_text.get()) text->text = std::to_string(count);
}

// Returns whether the booster can be picked, not whether it is picked: with 2 owned,
// SetSelected(false) sets the scale to 0.9 and still returns true. With 0 owned either request
// leaves it unselected and returns false.
bool BoosterSelectionButton::SetSelected(bool selected) {
  engine::SpriteRenderer* const look = sprite_renderer.get();
  if (booster_count_ > 0) {
    if (engine::GameObject* const holder = count_holder.get()) holder->SetActive(true);
    const float scale = selected ? 1.1f : 0.9f;
    game_object().transform().scale = {scale, scale, 1};
    if (engine::GameObject* const holder = selected_holder.get()) holder->SetActive(selected);
    if (look != nullptr) look->sprite = sprite_on;
    selected_ = selected;
    return true;
  }
  if (look != nullptr) look->sprite = sprite_off;
  if (engine::GameObject* const holder = count_holder.get()) holder->SetActive(false);
  selected_ = false;
  return false;
}

// Only the picture changes; selected_, the scale and the holders stay as they were, so
// IsSelected() does not report it.
void BoosterSelectionButton::TutorialSelect() {
  if (engine::SpriteRenderer* const look = sprite_renderer.get()) look->sprite = sprite_on;
}

void BoosterCountDisplay::Refresh() {
  const PlayerBoosterInventory* const stock = Find<PlayerBoosterInventory>(engine());
  const auto show = [stock](const engine::Ref<engine::UIText>& text, BoosterType type) {
    if (engine::UIText* const label = text.get()) {
      label->text = std::to_string(stock != nullptr ? stock->GetBoosterCount(type) : 0);
    }
  };
  show(quickshot_counter, BoosterType::QuickDraw);
  show(fullclip_counter, BoosterType::FullClip);
  show(blocknload_counter, BoosterType::EmergencyReload);
}

void BoosterCountDisplay::Awake() {
  Refresh();
  if (PlayerBoosterInventory* const stock = Find<PlayerBoosterInventory>(engine())) {
    stock_ = Subscription::To(stock->add_items_event, *stock, *this, [this] { Refresh(); });
  }
}

void BoosterCountDisplay::Start() { HideDuringOnboardingChapter(*this); }

void BoosterCountDisplay::OnDestroy() { stock_.Reset(); }

void GoldCountDisplay::Refresh() {
  const GoldController* const gold = Find<GoldController>(engine());
  if (engine::UIText* const text = gold_count_text.get()) {
    text->text = std::to_string(gold != nullptr ? gold->GetAmount() : 0);
  }
}

void GoldCountDisplay::Start() {
  Refresh();
  if (GoldController* const gold = Find<GoldController>(engine())) {
    gold_ = Subscription::To(gold->gold_changed_event, *gold, *this, [this] { Refresh(); });
  }
  // Hiding does not drop the subscription made above; that waits for OnDestroy.
  HideDuringOnboardingChapter(*this);
}

void GoldCountDisplay::OnDestroy() { gold_.Reset(); }

}  // namespace corvane
