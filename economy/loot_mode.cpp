/*
 * Drives the loot scene from the first tap on a sack to the loading of the map. LootMode::Flow is
 * a coroutine that sets the order of the steps and twice waits on is_active; the click handlers
 * end each wait by clearing that flag. LootModeCourier holds the sacks, opens them tap by tap,
 * keeps the tallies for the counters and hands the loot to the grant journal. Showing and granting
 * are separate: OpenLootBag feeds icons and tallies, while GainLoot does the granting. The builder
 * at the end creates the objects and wires the references that the components use.
 */
#include "economy/loot_mode.h"

#include "economy/economy_scenes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "foundation/interfaces/analytics_reporter_interface.h"
#include "foundation/interfaces/rewarded_video.h"
#include "foundation/managers.h"
#include "foundation/scene_names.h"
#include "duel/duel_collaborators.h"
#include "economy/campaign_links.h"
#include "economy/loot_grant.h"
#include "economy/scene_parts.h"
#include "economy/skins/action_skin_data_provider.h"
#include "economy/unlock_tracker.h"
#include "engine/log.h"
#include "engine/presentation/camera.h"
#include "engine/presentation/clip_player.h"
#include "foundation/trackers/stat_tracker.h"
#include "foundation/animation/time_interpolator.h"
#include "foundation/audio/ui_sound.h"

namespace corvane {
namespace {

constexpr const char* kDoubleLootRole = "DoubleLoot";

// May be null, so callers test the result before they report anything.
AnalyticsReporterInterface* Reporter(const engine::Engine& engine) {
  return Find<AnalyticsReporterInterface>(engine);
}

void EvaluateUnlocks(const engine::Engine& engine) {
  if (UnlockTracker* const unlocks = Find<UnlockTracker>(engine)) unlocks->EvaluateAll();
}

// Without a StatTracker the sacks simply go uncounted. The caller passes a whole batch, so three
// sacks add 3 in one save rather than 1 three times.
void AddOpenLootStat(const engine::Engine& engine, int sacks) {
  if (StatTracker* const stats = Find<StatTracker>(engine)) {
    stats->AddAndSave(StatType::OpenLoot, static_cast<float>(sacks));
  }
}

}  // namespace

void LootModeButton::Start() {
  CustomButton::Start();
  button_animator_ = GetComponent<engine::Animator>();
}

// Does nothing while the animator reference is empty, which is the case until Start has looked it
// up, or for good if the object has no Animator.
void LootModeButton::Trigger(const char* name) {
  if (engine::Animator* const animator = button_animator_.get()) animator->SetTrigger(name);
}

void LootModeButton::ShowButton() { Trigger("Enter"); }
void LootModeButton::HideButton() { Trigger("Exit"); }

void LootModeButton::SpriteSwapFrame(FrameName frame) {
  if (swapframes* const frames = render_animator.get()) frames->SetFrame(frame);
}

// The actionable state is polled at every update, so Lock, Unlock or an override of
// IsButtonActionable needs no notification to change the look.
void LootModeButton::Update() {
  CustomButton::Update();
  const bool actionable = IsButtonActionable();
  if (engine::Animator* const animator = button_animator_.get()) {
    animator->SetInteger("State", actionable ? 0 : 2);
  }
  const engine::Color look = actionable ? engine::Color{} : locked_color;
  // A flip-book, when there is one, takes the place of tinting the icon; the main sprite is tinted
  // in both cases.
  if (swapframes* const frames = render_animator.get()) {
    // The flip-book restarts only when the look changes, not at every frame.
    if (!shown_actionable_ || *shown_actionable_ != actionable) {
      frames->SetFrame(actionable ? FrameName::None : FrameName::Locked);
    }
  } else if (engine::SpriteRenderer* const icon = icon_renderer.get()) {
    icon->color = look;
  }
  // Starts out empty, so the first update always sets a frame. Afterwards a frame set through
  // SpriteSwapFrame stays until the actionable state flips, which lets LootMode show the Action
  // frame on the collect button without this method replacing it.
  shown_actionable_ = actionable;
  if (engine::ParticleSystem* const particle = button_particle.get()) {
    particle->simulation_speed = actionable ? 1.0f : 0.1f;
  }
  if (engine::SpriteRenderer* const sprite = sprite_renderer.get()) sprite->color = look;
}

// A locked button ignores the click entirely. An actionable one plays its press animation even
// when no shot follows, as happens with no target, no template or particle_on off.
void LootModeButton::OnClick() {
  if (!IsButtonActionable()) return;
  Trigger("Action");
  engine::GameObject* const at = target.get();
  const ActionIndicationIcon* const shot = shoot_particle.get();
  if (at == nullptr || !particle_on || shot == nullptr) return;
  // The template is inactive, so the copy is placed at the button first and then activated;
  // otherwise it would not appear.
  engine::GameObject& copy = engine().Instantiate(shot->game_object());
  copy.set_world_position(game_object().world_position());
  copy.SetActive(true);
  engine::Random& random = engine().platform().random();
  // The aim is scattered by up to half a unit on x and y, so repeated taps on one sack don't all
  // land on the same point.
  const engine::Vec3 aim = at->world_position() +
                           engine::Vec3{random.Range(-0.5f, 0.5f), random.Range(-0.5f, 0.5f), 0};
  if (auto* const flying = copy.GetComponent<ActionIndicationIcon>()) flying->GoTo(aim, 250, 0);
}

void LootModeCourier::SetCount(const engine::Ref<engine::UIText>& text, int value) {
  if (engine::UIText* const label = text.get()) label->text = std::to_string(value);
}

void LootModeCourier::Start() {
  audio_ = Find<AudioController>(engine());
  for (const auto* counter : {&gold_counter, &quickshot_counter, &fullclip_counter, &blocknload_counter}) {
    SetCount(*counter, 0);
  }
  loot_bags = LootSerializer::Load(engine()).bags;
  // The bag loaded last becomes index 0 and is opened first. Slots, taps and the later grant all
  // use this reversed order.
  std::reverse(loot_bags.begin(), loot_bags.end());
  const int slots = static_cast<int>(loot_list.size());
  // Fills the slots from the far end: with 10 slots and 3 bags the first bag sits in slot 7 and
  // the last in slot 9. With 12 bags the start is clamped to 0 and SlotAt maps the surplus bags to
  // the last slot, which then shows the look of the bag drawn last.
  current_loot_ix = std::max(0, slots - static_cast<int>(loot_bags.size()));
  for (std::size_t i = 0; i < loot_bags.size(); ++i) {
    if (LootController* const slot = SlotAt(current_loot_ix + static_cast<int>(i))) {
      slot->SetLootRender(loot_bags[i].rarity, loot_bags[i].HasSkin());
    }
  }
}

// An index past the end gives the last slot, so index 11 of 10 slots gives slot 9. Null comes back
// for a negative index, an empty list or an empty reference, and callers must handle it.
LootController* LootModeCourier::SlotAt(int index) const {
  if (loot_list.empty() || index < 0) return nullptr;
  const std::size_t at = std::min(static_cast<std::size_t>(index), loot_list.size() - 1);
  return loot_list[at].get();
}

// Whether anything is left is judged by the bags, not the slots, because SlotAt would go on
// returning the last slot after the final sack.
engine::GameObject* LootModeCourier::GetBagPos() const {
  if (loot_bag_ix >= static_cast<int>(loot_bags.size())) return nullptr;
  LootController* const slot = SlotAt(current_loot_ix);
  return slot != nullptr ? &slot->game_object() : nullptr;
}

// One call is one tap, and a sack may need several. The two indexes advance together but differ in
// meaning: loot_bag_ix counts bags from 0, while current_loot_ix starts at the first filled slot.
bool LootModeCourier::HitNextSack() {
  if (granted_) return true;
  if (loot_bag_ix < static_cast<int>(loot_bags.size())) {
    LootController* const slot = SlotAt(current_loot_ix);
    // Decided before the hit is passed on, so this tap is counted by the + 1: a sack that needs 3
    // hits opens when its count stands at 2. A missing slot opens its bag at once, so that a bag
    // without a picture can't block the flow.
    const bool opens = slot == nullptr || slot->GetHitCount() + 1 >= slot->GetHitCountToOpen();
    if (slot != nullptr) slot->LootSackHit(opens);
    if (opens) {
      PlayUiSound(audio_, AudioSourceType::LootPopOut);
      OpenLootBag(loot_bags[static_cast<std::size_t>(loot_bag_ix)], true);
      ++current_loot_ix;
      ++loot_bag_ix;
    }
  }
  // Tested again after the indexes have moved, so the tap that opens the last sack also grants the
  // loot and returns true. With no bags at all, the first tap gets straight here.
  if (loot_bag_ix < static_cast<int>(loot_bags.size())) return false;
  GainLoot();
  AddOpenLootStat(engine(), static_cast<int>(loot_bags.size()));
  return true;
}

// Adds one sack to the tallies and starts its icons, but grants nothing. The tallies accumulate,
// so running the same sack again for the doubling turns 40 gold into 80 on the counter.
void LootModeCourier::OpenLootBag(const LootBag& sack, bool show_skin) {
  LootIndicationController* const icons = loot_indication_controller.get();
  AnalyticsReporterInterface* const reporter = Reporter(engine());
  for (const BoosterEntry& entry : sack.GetBoosters()) {
    if (reporter != nullptr) reporter->AddBooster();
    const BoosterType type = entry.GetItemData().GetBoosterType();
    if (icons != nullptr) icons->StartLootBooster(type);
    switch (type) {
      case BoosterType::EmergencyReload: ++blocknload_count; break;
      case BoosterType::QuickDraw: ++quickshot_count; break;
      case BoosterType::FullClip: ++fullclip_count; break;
      // Other booster types still get an icon and a report, but have no counter here.
      default: break;
    }
  }
  if (icons != nullptr) icons->StartLootCoins(sack.GetGold());
  if (show_skin && sack.HasSkin() && icons != nullptr) {
    if (const ActionSkinDataProvider* const skins = Find<ActionSkinDataProvider>(engine())) {
      if (const ActionSkinData* const skin = skins->GetActionSkinData(sack.skin)) {
        icons->StartLootSkin(skin->original);
      }
    }
  }
  // The whistle icon is added for each sack opened while the onboarding chapter that drops loot is
  // still unfinished, the same condition as in TutorialLootLesson.
  if (const LootOnboarding* const onboarding = Find<LootOnboarding>(engine());
      onboarding != nullptr && onboarding->ShouldDropLoot() &&
      !onboarding->IsOnboardingChapterDone() && icons != nullptr) {
    icons->StartLootSprite(wistle_unlock);
  }
  if (reporter != nullptr) reporter->AddGold(sack.GetGold());
  // Summed in a wider type and capped, because an int sum could overflow: 2147483600 plus 100
  // gives 2147483647 instead of wrapping.
  total_gold_count = static_cast<int>(
      std::min<long long>(static_cast<long long>(total_gold_count) + sack.GetGold(),
                          std::numeric_limits<int>::max()));
}

// The grant that consumes the sacks happens once, guarded by granted_. A grant with consume_sacks
// false passes the guard every time and leaves granted_ alone, so its caller must limit the
// repeats, as DoubleLoot does with doubled_.
void LootModeCourier::GainLoot(bool consume_sacks) {
  if (!granted_ || !consume_sacks) {
    LootGrantJournal::Grant(engine(), loot_bags, consume_sacks);
    if (consume_sacks) granted_ = true;
  }
  EvaluateUnlocks(engine());
}

// Needs the first grant to have happened and works once. loot_bags still holds the sacks in memory
// after they were consumed, so the same list can be granted and tallied again. Skins are not shown
// a second time.
void LootModeCourier::DoubleLoot() {
  if (!granted_ || doubled_) return;
  doubled_ = true;
  GainLoot(false);
  for (const LootBag& sack : loot_bags) OpenLootBag(sack, false);
  AddOpenLootStat(engine(), static_cast<int>(loot_bags.size()));
  // GainLoot has already evaluated the unlocks, but before the stat above was raised; this second
  // pass runs with the new value.
  EvaluateUnlocks(engine());
}

void LootModeCourier::StartPlayGoldCounter(engine::Vec3 position) {
  if (LootIndicationController* const icons = loot_indication_controller.get()) {
    icons->LootBag(position);
  }
  // The totals are passed by value, so the count runs to the amounts held at the moment of
  // collecting.
  StartRoutine(PlayCountersCount(total_gold_count, quickshot_count, blocknload_count, fullclip_count));
}

// The boosters appear at once and only the gold rolls up. Half way through the interpolation, 250
// gold shows as 125.
engine::Routine LootModeCourier::PlayCountersCount(int gold, int quickshot, int blocknload,
                                                   int fullclip) {
  SetCount(quickshot_counter, quickshot);
  SetCount(blocknload_counter, blocknload);
  SetCount(fullclip_counter, fullclip);
  TimeInterpolator timer(1500);
  timer.Activate(engine().time());
  while (timer.IsActive()) {
    SetCount(gold_counter, static_cast<int>(std::floor(static_cast<double>(gold) *
                                                       timer.GetInterpolation())));
    co_await engine::WaitForFixedStep{};
  }
  // The loop may end on a step just short of the full amount, so the exact total is written last.
  SetCount(gold_counter, gold);
}

void LootMode::Awake() { audio_ = Find<AudioController>(engine()); }

void LootMode::Start() { StartRoutine(Flow()); }

bool LootMode::TutorialLootLesson() const {
  const LootOnboarding* const onboarding = Find<LootOnboarding>(engine());
  return onboarding != nullptr && onboarding->ShouldDropLoot() &&
         !onboarding->IsOnboardingChapterDone();
}

// The same is_active flag gates two stages: the sack taps, ended by OnClick, and then the collect,
// ended by OnClickExit. It has to be set again between them, or the second wait would fall
// through.
engine::Routine LootMode::Flow() {
  is_active = true;
  co_await engine::WaitForSeconds{0.2};
  PlayUiSound(audio_, AudioSourceType::LootModeScreenEnter);
  if (engine::Animator* const animator = anim.get()) animator->SetTrigger("Enter");
  co_await engine::WaitForSeconds{1.5};

  if (TutorialLootLesson()) {
    // The dereference relies on TutorialLootLesson having just found the same object, with no
    // suspension in between.
    co_await Find<LootOnboarding>(engine())->LootModeBeforeGettingTheWhistleDialog();
  }
  // The listeners capture a reference instead of a bare pointer, so a click that arrives after
  // this component is gone is ignored.
  const engine::Ref<LootMode> self(this);
  PlayUiSound(audio_, AudioSourceType::LootCollectButton);
  if (LootModeButton* const shoot = button.get()) {
    shoot->game_object().SetActive(true);
    shoot->ShowButton();
    // The first target has to be set here, since OnClick updates it only after a tap. With no
    // sacks it is null and the button fires no shot.
    if (LootModeCourier* const courier = loot_mode_courier.get()) shoot->SetTarget(courier->GetBagPos());
    shoot_listener_ = shoot->click_event.Add([self](CustomButton& clicked) {
      if (self) self->OnClick(clicked);
    });
  }
  PlayUiSound(audio_, AudioSourceType::LootBagButton);
  while (is_active) co_await engine::WaitForFixedStep{};

  // The shoot button must be out of action before is_active is set again. A further tap would find
  // the loot granted, report done and clear the flag, ending the collect stage with nothing
  // collected.
  if (LootModeButton* const shoot = button.get()) {
    if (shoot_listener_) shoot->click_event.Remove(*shoot_listener_);
    shoot_listener_.reset();
    shoot->HideButton();
    shoot->Lock();
  }
  is_active = true;
  co_await engine::WaitForSeconds{1.0};

  if (TutorialLootLesson()) {
    co_await Find<LootOnboarding>(engine())->LootModeAfterGettingTheWhistleDialog();
  }
  const LootOnboarding* const onboarding = Find<LootOnboarding>(engine());
  const WantedProgress* const progress = Find<WantedProgress>(engine());
  // The offer needs finished onboarding and the named wanted completed; if either lookup finds
  // nothing, the flow goes on without an offer.
  if (onboarding != nullptr && onboarding->IsOnboardingDone() && progress != nullptr &&
      progress->IsArbitraryWantedComplete("Banjo", "BanjoOne")) {
    ShowDoubleLootOffer();
    co_await engine::WaitForSeconds{0.6};
  }
  if (LootModeButton* const shoot = button.get()) shoot->particle_on = false;
  if (LootModeButton* const collect = button_exit.get()) {
    collect->game_object().SetActive(true);
    collect->ShowButton();
    exit_listener_ = collect->click_event.Add([self](CustomButton& clicked) {
      if (self) self->OnClickExit(clicked);
    });
  }
  PlayUiSound(audio_, AudioSourceType::LootCollectButton);
  while (is_active) co_await engine::WaitForFixedStep{};

  // From here to the scene load the waits add up to 2.7 seconds, which leaves time for the icons
  // and the gold count that OnClickExit started.
  co_await engine::WaitForSeconds{0.5};
  co_await engine::WaitForSeconds{1.5};
  if (LootModeButton* const collect = button_exit.get()) collect->SpriteSwapFrame(FrameName::None);
  co_await engine::WaitForSeconds{0.5};
  PlayUiSound(audio_, AudioSourceType::LootModeScreenLeave);
  if (SliceTransitionController* const transition = slice_transition.get()) {
    transition->PlayIntoTransition(true);
  }
  co_await engine::WaitForSeconds{0.2};
  engine().LoadScene(kMapScene);
}

// Tests is_active and the lock itself, so taps outside the sack stage change nothing. The shot for
// the next tap is aimed anew each time, because the target moves on only when a sack has opened.
void LootMode::OnClick(CustomButton&) {
  LootModeCourier* const courier = loot_mode_courier.get();
  LootModeButton* const shoot = button.get();
  if (courier == nullptr || !is_active || (shoot != nullptr && !shoot->IsButtonActionable())) return;
  const bool done = courier->HitNextSack();
  if (shoot != nullptr) shoot->particle_on = !done;
  PlayUiSound(audio_, AudioSourceType::LootBagShoot);
  if (done) {
    is_active = false;
  } else if (shoot != nullptr) {
    shoot->SetTarget(courier->GetBagPos());
  }
}

void LootMode::ShowDoubleLootOffer() {
  DoubleLootButton* const offer = double_loot_button.get();
  if (offer == nullptr) return;
  offer->game_object().SetActive(true);
  const engine::Ref<LootMode> self(this);
  double_listener_ = offer->click_event.Add([self](CustomButton& clicked) {
    if (self) self->OnClickDoubleLoot(clicked);
  });
}

// Also runs when no offer was made: the listener id is then empty and only the deactivation takes
// place.
void LootMode::HideDoubleLootOffer() {
  if (DoubleLootButton* const offer = double_loot_button.get()) {
    if (double_listener_) offer->click_event.Remove(*double_listener_);
    offer->game_object().SetActive(false);
  }
  double_listener_.reset();
}

void LootMode::OnClickDoubleLoot(CustomButton&) {
  if (double_loot_pending_ || collected_) return;
  IronsourceControllerInterface* const ads = FindRewardedVideos(engine());
  // Without a video provider nothing has been changed yet, so the offer and the collect button
  // stay usable.
  if (ads == nullptr) return;
  // Until the video answers neither the offer nor the collect can be pressed, so the loot is
  // doubled at most once and never after the scene has moved on.
  double_loot_pending_ = true;
  if (DoubleLootButton* const offer = double_loot_button.get()) offer->SetEnabled(false);
  if (LootModeButton* const collect = button_exit.get()) collect->SetEnabled(false);
  const engine::Ref<LootMode> self(this);
  // Whichever callback comes first clears double_loot_pending_, and the other then returns early.
  // Failure enables both buttons, so the player can try again or collect.
  ads->ShowRewardedVideoIfAvailable(
      kDoubleLootRole,
      [self] {
        if (self) self->DoubleLootRoutine();
      },
      [self] {
        if (!self || !self->double_loot_pending_) return;
        self->double_loot_pending_ = false;
        if (DoubleLootButton* const offer = self->double_loot_button.get()) offer->SetEnabled(true);
        if (LootModeButton* const collect = self->button_exit.get()) collect->SetEnabled(true);
      });
}

// The collect button is enabled again here because OnClickDoubleLoot disabled it; the offer is
// withdrawn before the courier doubles the loot.
void LootMode::DoubleLootRoutine() {
  if (!double_loot_pending_) return;
  double_loot_pending_ = false;
  if (LootModeButton* const collect = button_exit.get()) collect->SetEnabled(true);
  HideDoubleLootOffer();
  if (LootModeCourier* const courier = loot_mode_courier.get()) courier->DoubleLoot();
}

// Ignored while a video is pending, since leaving then would lose the doubling. collected_ blocks
// repeated taps during the closing waits, and hiding the offer stops a video from being started
// after the collect.
void LootMode::OnClickExit(CustomButton&) {
  if (double_loot_pending_ || collected_) return;
  HideDoubleLootOffer();
  LootModeButton* const collect = button_exit.get();
  if (collect != nullptr) collect->SpriteSwapFrame(FrameName::Action);
  if (is_active) {
    collected_ = true;
    PlayUiSound(audio_, AudioSourceType::LootCollect);
    if (LootModeCourier* const courier = loot_mode_courier.get()) {
      courier->StartPlayGoldCounter(collect != nullptr ? collect->game_object().world_position()
                                                       : engine::Vec3{});
    }
  }
  // Releases the second wait in Flow, which then plays the exit and loads the map.
  is_active = false;
}

void BuildLootHorseScene(engine::Engine& engine, const LootLooks& looks) {
  engine::GameObject& camera = engine.CreateObject("Main Camera");
  camera.set_tag("MainCamera");
  camera.AddComponent<engine::Camera>().orthographic_size = 11.1f;

  engine::GameObject& root = engine.CreateObject("LootMode");
  auto& scene_animator = root.AddComponent<engine::Animator>();
  engine::GameObject& backdrop = engine.CreateObject("Backdrop", &root);
  AddSprite(backdrop, {looks.background, {12.0f, 22.0f}}).sorting_order = -100;
  engine::GameObject& horse = engine.CreateObject("LootHorse", &root);
  horse.transform().position = {0, 1.0f, 0};
  AddSprite(horse, {looks.horse, {7.0f, 5.0f}});

  auto& courier = root.AddComponent<LootModeCourier>();
  for (int i = 0; i < looks.horse_slots; ++i) {
    const std::string name = "LootSlot" + std::to_string(i);
    // Slots are 0.8 apart starting at -3.6, so ten of them end at 3.6 and sit centred on the
    // horse. As the courier fills from the highest index, the empty places are on the left.
    const float x = -3.6f + 0.8f * static_cast<float>(i);
    courier.loot_list.emplace_back(&AddSackSlot(engine, horse, name.c_str(), {x, 1.6f, 0}, looks));
  }
  auto& icons = AddLootIndication(engine, root, {0, 1.0f, 0}, looks);
  courier.loot_indication_controller = &icons;
  engine::GameObject& counters = engine.CreateObject("Counters", &root);
  counters.transform().position = {0, 8.6f, 0};
  courier.gold_counter = &AddText(engine, counters, "GoldCounter", {-3.0f, 0, 0}, 0.7f, "0");
  courier.quickshot_counter = &AddText(engine, counters, "QuickshotCounter", {-1.0f, 0, 0}, 0.6f, "0");
  courier.fullclip_counter = &AddText(engine, counters, "FullclipCounter", {1.0f, 0, 0}, 0.6f, "0");
  courier.blocknload_counter = &AddText(engine, counters, "BlocknloadCounter", {3.0f, 0, 0}, 0.6f, "0");
  // The icon controller gets the object that carries the courier's gold text, so what it reveals
  // is the counter that rolls up.
  icons.gold_counter = &courier.gold_counter->game_object();

  auto& shoot = AddButton<LootModeButton>(engine, root, "LootShootButton", {0, -7.6f, 0},
                                          {3.0f, 2.4f}, "button_shoot");
  shoot.game_object().AddComponent<engine::Animator>();
  shoot.sprite_renderer = shoot.GetComponent<engine::SpriteRenderer>();
  // All three buttons start inactive, and Flow activates each at its stage. The shoot and collect
  // buttons share one position, which works because the first is hidden before the second appears.
  shoot.game_object().SetActive(false);
  engine::GameObject& shot = engine.CreateObject("LootShot", &root);
  shot.SetActive(false);
  AddSprite(shot, {"bullet", {0.4f, 0.4f}});
  shot.AddComponent<ActionIndicationIcon>().life_time = 0.4f;
  shoot.shoot_particle = shot.GetComponent<ActionIndicationIcon>();

  auto& collect = AddButton<LootModeButton>(engine, root, "LootCollectButton", {0, -7.6f, 0},
                                            {3.6f, 2.0f}, looks.collect);
  collect.game_object().AddComponent<engine::Animator>();
  collect.sprite_renderer = collect.GetComponent<engine::SpriteRenderer>();
  collect.game_object().SetActive(false);
  auto& doubling = AddButton<DoubleLootButton>(engine, root, "DoubleLootButton", {0, -4.6f, 0},
                                               {3.6f, 1.6f}, looks.double_loot);
  doubling.game_object().SetActive(false);

  // Created without a parent, unlike the rest of the loot objects, and under the name the
  // transition class defines. Its clip does not start by itself; Flow asks for the transition on
  // the way out.
  engine::GameObject& transition_object = engine.CreateObject(std::string(SliceTransitionController::kObjectName));
  transition_object.AddComponent<engine::ClipPlayer>().play_automatically = false;
  auto& transition = transition_object.AddComponent<SliceTransitionController>();

  auto& mode = root.AddComponent<LootMode>();
  mode.button = &shoot;
  mode.button_exit = &collect;
  mode.double_loot_button = &doubling;
  mode.anim = &scene_animator;
  mode.loot_mode_courier = &courier;
  mode.loot_indication_controller = &icons;
  mode.slice_transition = &transition;
}

// The lambda shares ownership of the content, so it lives as long as the registration does. The
// pointer must not be null: it is dereferenced when the scene is built, not here.
void RegisterLootHorseScene(engine::Engine& engine, std::shared_ptr<const EconomyContent> content) {
  engine.RegisterScene(kLootHorseScene, [content = std::move(content)](engine::Engine& live) {
    BuildLootHorseScene(live, content->loot);
  });
}

}  // namespace corvane
