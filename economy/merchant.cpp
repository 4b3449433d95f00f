/*
 * Runs a merchant stop: AddMerchantStop builds the scene objects and wires them to one shared
 * MerchantExit and one carried-booster display. A tap on an offer goes through OnClick, which
 * checks gold and need, lets Buy take the payment and apply the effect, then redraws the button.
 * Changes of gold or of the remote price redraw it too. Sleep and the popup's exit both have to
 * win Claim on the shared exit before they call Leave, which hands control to the MerchantRun. The
 * rewarded video is a separate path that adds gold to the same wallet.
 */
#include "economy/merchant.h"

#include <algorithm>
#include <string>

#include "duel/duel_collaborators.h"
#include "duel/rules/run_records.h"
#include "duel/screen/health_points_controller.h"
#include "economy/campaign_links.h"
#include "economy/gold_controller.h"
#include "economy/remote_values.h"
#include "economy/scene_parts.h"
#include "economy/unlock_tracker.h"
#include "engine/log.h"
#include "engine/presentation/camera.h"
#include "engine/presentation/camera_shake.h"
#include "foundation/audio/ui_sound.h"
#include "foundation/input/input_controller.h"
#include "foundation/interfaces/analytics.h"
#include "foundation/interfaces/rewarded_video.h"
#include "foundation/managers.h"
#include "foundation/trackers/stat_tracker.h"

namespace corvane {
namespace {

// Used as the refill amount, as the limit below which a refill can be bought, and as the counter's
// maximum, so the three stay in step.
constexpr int kRefilledUses = 3;
constexpr const char* kMerchantGoldRole = "MerchantGold";
const engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};

// Adds 1 to the stat and saves it; without a StatTracker in the scene nothing is counted and the
// purchase goes on.
void AddStat(const engine::Engine& engine, StatType type) {
  if (StatTracker* const stats = Find<StatTracker>(engine)) stats->AddAndSave(type, 1);
}

}  // namespace

// The first caller gets true and later ones get false, because claimed_ is never cleared. Whoever
// gets true has to call Leave, or the stop stays claimed with nobody moving the run on.
bool MerchantExit::Claim() {
  if (claimed_) return false;
  claimed_ = true;
  return true;
}

// Does not test claimed_ itself, so callers must claim first.
void MerchantExit::Leave() {
  if (left_) return;
  // Set before the run is told, so a second call made while the run is moving on returns at once.
  // It also stays set when no run is found, so that failure is logged once and not retried.
  left_ = true;
  if (MerchantRun* const run = Find<MerchantRun>(engine())) {
    run->DoPlayerExitMerchant();
  } else {
    engine::Log::Error("The merchant stop found no run to move on");
  }
}

// The uses come first because SetBoosterUses also reads the saved type into active_booster, which
// SetBooster then draws. In the other order the icon would show the type held before the load.
void MerchantSelectedBooster::Awake() {
  SetBoosterUses();
  SetBooster(active_booster);
}

// Without a BoosterDataProvider the icon falls back to the locked sprite, though the type is still
// recorded.
void MerchantSelectedBooster::SetBooster(BoosterType type) {
  active_booster = type;
  const BoosterDataProvider* const data = Find<BoosterDataProvider>(engine());
  if (engine::SpriteRenderer* const icon = icon_renderer.get()) {
    icon->sprite = data != nullptr ? data->GetBoosterSprite(type) : locked;
  }
}

// Reads the saved record into both the type and the count. No record, or one that throws while
// loading, gives a default BoosterWantedSave, so the display still gets a defined state.
void MerchantSelectedBooster::SetBoosterUses() {
  std::optional<BoosterWantedSave> record;
  try {
    record = BoosterDataSerializer(engine()).Load();
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("The carried booster could not be read: ") + error.what());
  }
  const BoosterWantedSave save = record.value_or(BoosterWantedSave{});
  active_booster = save.type;
  // A negative saved count is shown as 0.
  booster_uses = std::max(0, save.uses);
  if (AmmoController* const counter = booster_count_controller.get()) counter->SetCount(booster_uses);
}

// Changes just the display and its own count; the saved record is written by MerchantButton::Buy,
// so calling this alone would be undone by the next SetBoosterUses.
void MerchantSelectedBooster::FillBoosterUses() {
  booster_uses = kRefilledUses;
  if (AmmoController* const counter = booster_count_controller.get()) counter->SetCount(kRefilledUses);
}

void MerchantButton::Awake() {
  audio_ = Find<AudioController>(engine());
  // Remembered before the first EvaluateState, which may paint the trail grey; taken later, grey
  // could be kept as the unlocked colour.
  if (engine::TrailRenderer* const trail = trail_render.get()) trail_color_ = trail->start_color;
  EvaluateState();
  if (GoldController* const wallet = Find<GoldController>(engine())) {
    // Every gold change redraws this button, so paying for one offer can turn its neighbours grey
    // when the rest of the gold no longer covers them.
    gold_ = Subscription::To(wallet->gold_changed_event, *wallet, *this, [this] { EvaluateState(); });
  }
  remote_.Listen(*this, [this](const nlohmann::json* document) { LoadPriceFromRemoteConfig(document); });
}

// Both handlers capture this, so they are dropped before the button goes.
void MerchantButton::OnDestroy() {
  gold_.Reset();
  remote_.Reset();
}

void MerchantButton::LoadPriceFromRemoteConfig(const nlohmann::json* document) {
  const std::string path = "merchant." + MerchantActionKey(action) + ".price";
  // The current price is the fallback, so a document without this key changes nothing. For
  // example, with a price of 50, a remote 80 gives 80, a missing key leaves 50 and a remote -5
  // gives 0.
  item_price = std::max(0, JsonUtils::GetOrDefault<int>(document, path, item_price));
  EvaluateState();
}

// Asks whether the offer would do any good, leaving gold aside. EvaluateState needs this answer
// apart from the price check to choose between showing the price and "Full".
bool MerchantButton::CanPressBasedOnResource() const {
  switch (action) {
    case MerchantEncounterAction::RefreshBooster: {
      const MerchantSelectedBooster* const display = booster_indication.get();
      const EncounterPlayer* const side = player.get();
      // With 2 uses left a refill can be bought, with 3 it cannot. The uses come from the display
      // but the booster type from the player, so both have to be wired; a missing one refuses the
      // offer.
      return display != nullptr && display->booster_uses < kRefilledUses && side != nullptr &&
             side->GetActiveBooster() != BoosterType::None;
    }
    case MerchantEncounterAction::Health: {
      const EncounterPlayer* const side = player.get();
      // Refused at full health, so the player cannot pay for a point that would not fit.
      return side != nullptr && side->health && side->health->GetCount() < side->health->GetMaxHealth();
    }
    default:
      // Sleep and Gold fill nothing up, so for them the price alone decides.
      return true;
  }
}

// Without a wallet no offer can be bought, not even one priced at 0.
bool MerchantButton::MeetingCondition() const {
  const GoldController* const wallet = Find<GoldController>(engine());
  return wallet != nullptr && wallet->CanPurchase(item_price) && CanPressBasedOnResource();
}

// Redraws the button from the current gold, need and locked flag. It changes none of them, so it
// can be called at any time, and each visual part that is not wired is skipped.
void MerchantButton::EvaluateState() {
  const bool unlocked = !locked && MeetingCondition();
  engine::UIText* const price = price_txt.get();
  if (unlocked) {
    if (price != nullptr) price->text = std::to_string(item_price);
    if (engine::ParticleSystem* const particles = button_pr.get()) {
      particles->start_color = particle_color;
      particles->simulation_speed = 1;
    }
    if (engine::TrailRenderer* const trail = trail_render.get()) trail->start_color = trail_color_;
    if (engine::SpriteRenderer* const look = render.get()) look->sprite = unlocked_sprite;
    return;
  }
  const GoldController* const wallet = Find<GoldController>(engine());
  const bool affordable = wallet != nullptr && wallet->CanPurchase(item_price);
  if (price != nullptr) {
    // The price stays readable when gold is short but the offer would still help, so the player
    // sees what to save for. In the other cases, such as full health or a bought offer that is
    // still affordable, the text is "Full".
    price->text = !affordable && CanPressBasedOnResource() ? std::to_string(item_price) : "Full";
  }
  if (engine::ParticleSystem* const particles = button_pr.get()) {
    particles->start_color = kGrey;
    particles->simulation_speed = 0.2f;
  }
  if (engine::TrailRenderer* const trail = trail_render.get()) trail->start_color = kGrey;
  if (engine::SpriteRenderer* const look = render.get()) look->sprite = locked_sprite;
}

void MerchantButton::OnClick() {
  CustomButton::OnClick();
  // Checked afresh on the tap instead of relying on the last drawn state, since health or booster
  // uses can change without a gold event to redraw the button.
  if (!locked && MeetingCondition()) Buy();
  // Runs after Buy, so the trackers see the gold and stats as the purchase left them. It runs on a
  // tap that bought nothing as well.
  if (UnlockTracker* const unlocks = Find<UnlockTracker>(engine())) unlocks->EvaluateAll();
  // Needed after Buy because locked is set there after the gold was taken, so the redraw caused by
  // the gold event still saw the offer as unlocked.
  EvaluateState();
}

// Called once the gold has been taken, by the booster and health offers; Sleep sends no event.
void MerchantButton::PostPurchase() {
  if (auto* const analytics = Find<ParvexAnalyticsInterface>(engine())) {
    analytics->PostEventMessage(
        "MerchantPurchase",
        {{"item_price", item_price}, {"merchant_purchase_type", MerchantActionKey(action)}}, true);
  }
}

// Applies one purchase. A branch that fails returns before setting locked, so the offer can be
// tried again; a branch that succeeds locks it for the rest of the visit.
void MerchantButton::Buy() {
  GoldController* const wallet = Find<GoldController>(engine());
  switch (action) {
    case MerchantEncounterAction::Sleep: {
      MerchantExit* const way_out = exit.get();
      // Claimed before the lock and the sound, so if the popup's exit is already leaving, Sleep
      // does nothing at all.
      if (way_out != nullptr && !way_out->Claim()) return;
      locked = true;
      PlayUiSound(audio_, AudioSourceType::BossWanted);
      if (way_out != nullptr) way_out->Leave();
      break;
    }
    case MerchantEncounterAction::RefreshBooster: {
      EncounterPlayer* const side = player.get();
      const BoosterType booster = side != nullptr ? side->GetActiveBooster() : BoosterType::None;
      // Remove comes last in the chain, so no gold is taken when there is no booster to refill. It
      // can still fail after OnClick's check, and its result is what decides.
      if (booster == BoosterType::None || wallet == nullptr || !wallet->Remove(item_price)) {
        PlayUiSound(audio_, AudioSourceType::ErrorButton);
        return;
      }
      PlayUiSound(audio_, AudioSourceType::BoosterMerchant);
      // The gold is already gone here, so a failed save is logged and the rest of the purchase
      // goes on instead of the exception leaving the click handler.
      try {
        BoosterDataSerializer(engine()).Save(BoosterWantedSave{booster, kRefilledUses});
      } catch (const std::exception& error) {
        engine::Log::Error(std::string("Could not save the refilled booster: ") + error.what());
      }
      // The display keeps its own count, which CanPressBasedOnResource reads; without this the
      // offer would still look needed after the refill.
      if (MerchantSelectedBooster* const display = booster_indication.get()) display->FillBoosterUses();
      AddStat(engine(), StatType::RefillBoosterInMerchant);
      locked = true;
      PostPurchase();
      break;
    }
    case MerchantEncounterAction::Health: {
      if (wallet == nullptr || !wallet->Remove(item_price)) {
        PlayUiSound(audio_, AudioSourceType::ErrorButton);
        return;
      }
      PlayUiSound(audio_, AudioSourceType::SpecialHeal);
      EncounterPlayer* const side = player.get();
      if (side != nullptr && side->health) {
        // Health of another kind skips the added visual and still gains its point below.
        if (auto* const row = dynamic_cast<HealthPointsController*>(side->health.get())) row->AddVisual();
        side->health->Add();
        if (MerchantRun* const run = Find<MerchantRun>(engine())) {
          // Runs after Add, so the run stores the raised count and not the one from before the
          // purchase.
          run->SavePlayerHealth(side->health->GetCount());
        }
      }
      PostPurchase();
      AddStat(engine(), StatType::RefillHpInMerchant);
      locked = true;
      break;
    }
    case MerchantEncounterAction::Gold:
      break;
  }
}

void RVGoldButton::Awake() {
  SetEnabled(true);
  ShowFirstChild(true);
  if (engine::UIText* const text = gold_text.get()) text->text = "+" + std::to_string(gold);
  // Comes after the default text is set, because the remote handler may run at once and write the
  // new amount over it.
  remote_.Listen(*this, [this](const nlohmann::json* document) { LoadPriceFromRemoteConfig(document); });
}

void RVGoldButton::OnDestroy() { remote_.Reset(); }

void RVGoldButton::Start() {
  CustomButton::Start();
  // A display wired by the builder is kept; the lookup by object name is for a button that was set
  // up without one.
  if (!gold_display) {
    if (engine::GameObject* const display = engine().Find(GoldCountDisplay::kObjectName)) {
      gold_display = display->GetComponent<GoldCountDisplay>();
    }
  }
}

void RVGoldButton::ShowFirstChild(bool shown) {
  // The check comes first because front() on an empty list is undefined.
  if (!game_object().children().empty()) game_object().children().front()->SetActive(shown);
}

void RVGoldButton::LoadPriceFromRemoteConfig(const nlohmann::json* document) {
  gold = std::max(0, JsonUtils::GetOrDefault<int>(document, "merchant.rv.gold_amount", gold));
  if (engine::UIText* const text = gold_text.get()) text->text = "+" + std::to_string(gold);
}

// Asks for a video and waits for one of two callbacks. The button moves from idle to pending, then
// either to paid for good or back to idle when the video fails.
void RVGoldButton::OnClick() {
  CustomButton::OnClick();
  if (pending_ || paid_) return;
  IronsourceControllerInterface* const ads = FindRewardedVideos(engine());
  if (ads == nullptr) return;
  // Set before the request, since a callback may arrive during the call itself: GainGold ignores a
  // reward that is not pending.
  pending_ = true;
  SetEnabled(false);
  // The callbacks can outlive the button if the scene closes during the video, so they hold a
  // checked reference instead of a bare this.
  const engine::Ref<RVGoldButton> self(this);
  ads->ShowRewardedVideoIfAvailable(
      kMerchantGoldRole,
      [self] {
        if (self) self->GainGold();
      },
      [self] {
        // After a reward pending_ is already false, so a late failure callback cannot switch a
        // paid button back on.
        if (!self || !self->pending_) return;
        self->pending_ = false;
        self->SetEnabled(true);
      });
}

// Turns the first reward into gold. Both flags change before the routine starts, so a repeated
// reward callback returns above and pays nothing.
void RVGoldButton::GainGold() {
  if (!pending_ || paid_) return;
  pending_ = false;
  paid_ = true;
  StartRoutine(GainGoldRoutine());
  SetEnabled(false);
  ShowFirstChild(false);
}

engine::Routine RVGoldButton::GainGoldRoutine() {
  // Paid before any of the visuals, so a missing burst or gold display costs the player no gold.
  if (GoldController* const wallet = Find<GoldController>(engine())) wallet->Add(gold);
  const ActionIndicationIcon* const burst = gold_explotion_indication.get();
  const GoldCountDisplay* const display = gold_display.get();
  if (burst != nullptr && display != nullptr && display->GetSpriteTransform() != nullptr) {
    // The wired burst is an inactive template; each reward flies a copy that is switched on here,
    // and the template stays as it was.
    engine::GameObject& copy = engine().Instantiate(burst->game_object());
    copy.set_world_position(game_object().world_position());
    copy.SetActive(true);
    if (auto* const flying = copy.GetComponent<ActionIndicationIcon>()) {
      flying->GoTo(display->GetSpriteTransform()->world_position(), 300, 250);
    }
  }
  co_await engine::WaitForSeconds{1.5};
}

// The animator is looked up first because ShowPopup uses it. The listener's id is kept so
// OnDisable can remove exactly this one; otherwise each time the popup is enabled again would add
// another.
void MechantPopUpController::OnEnable() {
  animator_ = GetComponent<engine::Animator>();
  ShowPopup();
  if (CustomButton* const button = exit_button.get()) {
    const engine::Ref<MechantPopUpController> self(this);
    exit_listener_ = button->click_event.Add([self](CustomButton& clicked) {
      if (self) self->OnExitClick(clicked);
    });
  }
}

void MechantPopUpController::OnDisable() {
  if (exit_listener_) {
    if (CustomButton* const button = exit_button.get()) button->click_event.Remove(*exit_listener_);
  }
  exit_listener_.reset();
}

void MechantPopUpController::ShowPopup() {
  if (InputController* const input = Find<InputController>(engine())) input->LockInputFor(0.5f);
  if (engine::Animator* const animator = animator_.get()) animator->SetBool("Show_Popup", true);
}

// Claims before the closing animation starts, so a second tap, or Sleep pressed during the wait,
// finds the exit taken. Without a wired exit the popup stays open.
void MechantPopUpController::OnExitClick(CustomButton&) {
  MerchantExit* const way_out = exit.get();
  if (way_out == nullptr || !way_out->Claim()) return;
  StartRoutine(LeaveRoutine());
}

// Input is locked for the same 1.5 seconds as the wait, covering the time the popup takes to
// close.
engine::Routine MechantPopUpController::LeaveRoutine() {
  if (swapframes* const frames = button_frames.get()) frames->SetFrame(FrameName::Locked);
  if (engine::Animator* const animator = animator_.get()) animator->SetBool("Show_Popup", false);
  if (InputController* const input = Find<InputController>(engine())) input->LockInputFor(1.5f);
  co_await engine::WaitForSeconds{1.5};
  // Comes before the popup is switched off, so moving the run on does not depend on this routine
  // continuing under an inactive object.
  if (MerchantExit* const way_out = exit.get()) way_out->Leave();
  game_object().SetActive(false);
}

void MerchantController::Start() {
  // Fetched before Entrance starts, which plays the gate sound through it.
  audio_ = Find<AudioController>(engine());
  StartRoutine(Entrance());
  if (CustomButton* const button = merchant.get()) {
    const engine::Ref<MerchantController> self(this);
    button->click_event.Add([self](CustomButton& clicked) {
      if (self) self->OnclickMerchant(clicked);
    });
  }
}

engine::Routine MerchantController::Entrance() {
  co_await engine::WaitForSeconds{1.0};
  PlayUiSound(audio_, AudioSourceType::MerchantGate);
  if (engine::Animator* const animator = anim.get()) animator->SetTrigger("Enter");
  co_await engine::WaitForSeconds{0.06};
  if (engine::Camera* const camera = engine::Camera::main(engine())) {
    auto* shake = camera->GetComponent<engine::CameraShake>();
    // A shake component already on the camera is reused, so repeated stops do not pile them up.
    if (shake == nullptr) shake = &camera->game_object().AddComponent<engine::CameraShake>();
    shake->Shake(2, 3, 0.1f, 1.0f);
  }
}

void MerchantController::OnclickMerchant(CustomButton&) {
  PlayUiSound(audio_, AudioSourceType::MerchantVocal);
}

// Builds the stop under one root object. The exit and the carried-booster display are made before
// the popup and the offers because those keep references to them. References to MerchantExit must
// all point at this one instance, or Sleep and the popup could each move the run on.
void AddMerchantStop(engine::Engine& engine, const DuelScene& duel, const MerchantOffers& offers) {
  engine::GameObject& root = engine.CreateObject("MerchantStop");
  auto& way_out = root.AddComponent<MerchantExit>();

  engine::GameObject& character = engine.CreateObject("MerchantController", &root);
  character.transform().position = {0, 3.6f, 0};
  auto& merchant = character.AddComponent<MerchantController>();
  merchant.anim = &character.AddComponent<engine::Animator>();
  merchant.merchant =
      &AddButton<CustomButton>(engine, character, "MerchantFigure", {0, 0, 0}, {3.4f, 3.4f},
                               offers.merchant_sprite);

  engine::GameObject& gold_object = engine.CreateObject(std::string(GoldCountDisplay::kObjectName), &root);
  gold_object.transform().position = {3.2f, 10.2f, 0};
  auto& gold_display = gold_object.AddComponent<GoldCountDisplay>();
  gold_display.gold_count_text = &AddText(engine, gold_object, "GoldCount", {0.8f, 0, 0}, 0.6f, "0");
  engine::GameObject& coin = engine.CreateObject("GoldCoin", &gold_object);
  AddSprite(coin, {"gold_coin", {0.7f, 0.7f}});
  gold_display.sprite = &coin;

  engine::GameObject& booster_object = engine.CreateObject("MerchantSelectedBooster", &root);
  booster_object.transform().position = {-3.2f, -2.4f, 0};
  auto& carried = booster_object.AddComponent<MerchantSelectedBooster>();
  carried.icon_renderer = &AddSprite(booster_object, {"", {1.2f, 1.2f}});
  carried.locked = "booster_locked";
  engine::GameObject& uses_object = engine.CreateObject("CarriedBoosterUses", &booster_object);
  uses_object.transform().position = {0, -0.9f, 0};
  auto& uses = uses_object.AddComponent<AmmoController>();
  uses.max_amount = kRefilledUses;
  carried.booster_count_controller = &uses;

  engine::GameObject& popup_object = engine.CreateObject("MechantPopUpController", &root);
  popup_object.transform().position = {0, -5.0f, 0};
  popup_object.AddComponent<engine::Animator>();
  AddSprite(popup_object, {offers.popup_sprite, {10.0f, 6.0f}}).sorting_order = -1;
  auto& popup = popup_object.AddComponent<MechantPopUpController>();
  popup.exit = &way_out;
  popup.exit_button = &AddButton<CustomButton>(engine, popup_object, "MerchantExitButton",
                                               {4.3f, 2.6f, 0}, {1.0f, 1.0f}, "merchant_exit");

  // Offers stand 3 units apart from left to right: three of them land at -3, 0 and 3, and a fourth
  // would be at 6.
  float x = -3.0f;
  for (const MerchantOffers::Offer& offer : offers.offers) {
    const std::string name = "Merchant" + MerchantActionKey(offer.action);
    auto& button = AddButton<MerchantButton>(engine, popup_object, name.c_str(), {x, 0.4f, 0},
                                             {2.4f, 2.4f}, offer.sprite);
    x += 3.0f;
    button.action = offer.action;
    button.item_price = offer.price;
    button.unlocked_sprite = offer.sprite;
    button.locked_sprite = offer.locked_sprite;
    // No trail or particles are wired here, so EvaluateState shows the state of these buttons
    // through the sprite and the price text alone.
    button.render = button.GetComponent<engine::SpriteRenderer>();
    button.price_txt = &AddText(engine, button.game_object(), "Price", {0, -1.6f, 0}, 0.5f);
    button.booster_indication = &carried;
    button.player = duel.player;
    button.exit = &way_out;
  }
  auto& video = AddButton<RVGoldButton>(engine, popup_object, "RVGoldButton", {0, -2.0f, 0},
                                        {3.6f, 1.2f}, "merchant_rv_gold");
  video.gold = offers.rv_gold;
  video.gold_text = &AddText(engine, video.game_object(), "GoldText", {0, -0.9f, 0}, 0.45f);
  video.gold_display = &gold_display;
  engine::GameObject& burst = engine.CreateObject("GoldBurst", &root);
  // Switched off before its sprite is added, so the template itself is not seen; GainGoldRoutine
  // shows copies of it.
  burst.SetActive(false);
  AddSprite(burst, {"gold_coin", {0.6f, 0.6f}});
  burst.AddComponent<ActionIndicationIcon>().life_time = 0.7f;
  video.gold_explotion_indication = burst.GetComponent<ActionIndicationIcon>();
}

}  // namespace corvane
