/*
 * Owns the game's sound players and its background music. Awake gathers pools, volumes and themes,
 * indexes them in maps and makes one cached player with its own channel per sound kind; Update
 * then samples the loop players with the current settings. Music runs in coroutines: a theme
 * change fades a new channel in while a separate routine fades the old one out and destroys it,
 * and a mute fades the current channel and leaves its removal to a delayed routine. These routines
 * share active_theme, active_theme_channel and the mute_stop_ fields, so the order in which they
 * are stopped and started matters.
 */
#include "foundation/audio/audio_controller.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/animation/time_interpolator.h"
#include "foundation/audio/audio_content.h"
#include "foundation/audio/audio_pool_container.h"
#include "foundation/managers.h"

namespace corvane {
namespace {

// Ties a sound kind to the member that will point at its player. A kind may fill more than one
// member: ShieldBlock and EnemyShieldBlock both use the kind EnemyShieldBlock, so the cache gives
// them the same player and channel.
struct PlayerSlot {
  AudioSourceType kind;
  AudioPoolPlayer* AudioController::*field;
};

// The order in which the players are made, so that channel objects come in a known order.
const std::array<PlayerSlot, 123> kPlayerSlots{{
    {AudioSourceType::Load, &AudioController::EncounterLoadButton},
    {AudioSourceType::Shoot, &AudioController::EncounterShootButton},
    {AudioSourceType::Shield, &AudioController::EncounterShieldButton},
    {AudioSourceType::ReadySet, &AudioController::EncounterReadySetAnimation},
    {AudioSourceType::LampOn, &AudioController::LampOn},
    {AudioSourceType::LampOff, &AudioController::LampOff},
    {AudioSourceType::EnemyShieldBlock, &AudioController::ShieldBlock},
    {AudioSourceType::PlayerHit, &AudioController::PlayerHit},
    {AudioSourceType::EnemyShoot, &AudioController::EnemyShoot},
    {AudioSourceType::EnemyLoad, &AudioController::EnemyLoad},
    {AudioSourceType::EnemyShield, &AudioController::EnemyShield},
    {AudioSourceType::EnemyShieldBlock, &AudioController::EnemyShieldBlock},
    {AudioSourceType::EnemyDie, &AudioController::EnemyDie},
    {AudioSourceType::EnemyText, &AudioController::EnemyText},
    {AudioSourceType::Wanted, &AudioController::Wanted},
    {AudioSourceType::BossWanted, &AudioController::BossWanted},
    {AudioSourceType::ActionButtonNote, &AudioController::ActionButtonNote},
    {AudioSourceType::FinalBulletEnter, &AudioController::FinalBulletEnter},
    {AudioSourceType::FinalBulletShoot, &AudioController::FinalBulletShoot},
    {AudioSourceType::FinalBulletButtonEnter, &AudioController::FinalBulletButtonEnter},
    {AudioSourceType::FinalBulletButtonLeave, &AudioController::FinalBulletButtonLeave},
    {AudioSourceType::GenClick, &AudioController::GenClick},
    {AudioSourceType::TraitChicken, &AudioController::TraitChicken},
    {AudioSourceType::LootAppear, &AudioController::LootAppear},
    {AudioSourceType::LootBagOpen, &AudioController::LootBagOpen},
    {AudioSourceType::LootCollect, &AudioController::LootCollect},
    {AudioSourceType::LootCoinLoop, &AudioController::LootCoinLoop},
    {AudioSourceType::LootModeScreenEnter, &AudioController::LootModeScreenEnter},
    {AudioSourceType::LootModeScreenLeave, &AudioController::LootModeScreenLeave},
    {AudioSourceType::LootBagButton, &AudioController::LootBagButton},
    {AudioSourceType::LootBagShoot, &AudioController::LootBagShoot},
    {AudioSourceType::LootPopOut, &AudioController::LootPopOut},
    {AudioSourceType::LootCollectButton, &AudioController::LootCollectButton},
    {AudioSourceType::PlayerGameOverShot, &AudioController::PlayerGameOverShot},
    {AudioSourceType::MenuBoosterSelection, &AudioController::MenuBoosterSelection},
    {AudioSourceType::MenuBoosterIn, &AudioController::MenuBoosterIn},
    {AudioSourceType::MenuBoosterOut, &AudioController::MenuBoosterOut},
    {AudioSourceType::WantedAnimationSound, &AudioController::WantedAnimationSound},
    {AudioSourceType::TextDonePing, &AudioController::TextDonePing},
    {AudioSourceType::Wistle, &AudioController::Wistle},
    {AudioSourceType::BossIntro, &AudioController::BossIntro},
    {AudioSourceType::LevelComplete, &AudioController::LevelComplete},
    {AudioSourceType::LevelUnlocked, &AudioController::LevelUnlocked},
    {AudioSourceType::LevelBossUnlocked, &AudioController::LevelBossUnlocked},
    {AudioSourceType::SpecialLock, &AudioController::SpecialLock},
    {AudioSourceType::SpecialExtraBullets, &AudioController::SpecialExtraBullets},
    {AudioSourceType::SpecialHeal, &AudioController::SpecialHeal},
    {AudioSourceType::SpecialDoubleDamage, &AudioController::SpecialDoubleDamage},
    {AudioSourceType::SpecialAlienShield, &AudioController::SpecialAlienShield},
    {AudioSourceType::TutorialDialogIn, &AudioController::TutorialDialogIn},
    {AudioSourceType::TutorialDialogOut, &AudioController::TutorialDialogOut},
    {AudioSourceType::TutorialBossJump, &AudioController::TutorialBossJump},
    {AudioSourceType::TutorialGunAppear, &AudioController::TutorialGunAppear},
    {AudioSourceType::TutorialLoadAppear, &AudioController::TutorialLoadAppear},
    {AudioSourceType::TutorialShieldAppear, &AudioController::TutorialShieldAppear},
    {AudioSourceType::ErrorButton, &AudioController::ErrorButton},
    {AudioSourceType::ChapterUnlockScene, &AudioController::ChapterUnlockScene},
    {AudioSourceType::TransitionIn, &AudioController::TransitionIn},
    {AudioSourceType::TransitionOut, &AudioController::TransitionOut},
    {AudioSourceType::DonkeyLove, &AudioController::DonkeyLove},
    {AudioSourceType::MerchantGate, &AudioController::MerchantGate},
    {AudioSourceType::BossIntroBigBoss, &AudioController::BossIntroBigBoss},
    {AudioSourceType::BossIntroBanjo, &AudioController::BossIntroBanjo},
    {AudioSourceType::BossIntroGardian, &AudioController::BossIntroGardian},
    {AudioSourceType::BossIntroBob, &AudioController::BossIntroBob},
    {AudioSourceType::BossIntroBeeBop, &AudioController::BossIntroBeeBop},
    {AudioSourceType::BossIntroTheSun, &AudioController::BossIntroTheSun},
    {AudioSourceType::StupidGun, &AudioController::StupidGun},
    {AudioSourceType::ShopUI, &AudioController::ShopUI},
    {AudioSourceType::BoosterMerchant, &AudioController::BoosterMerchant},
    {AudioSourceType::ChapterButtons, &AudioController::ChapterButtons},
    {AudioSourceType::MerchantVocal, &AudioController::MerchantVocal},
    {AudioSourceType::ButtonsUIEnter, &AudioController::ButtonsUIEnter},
    {AudioSourceType::BoosterUnlockSound, &AudioController::BoosterUnlockSound},
    {AudioSourceType::BanjosSixShooter, &AudioController::BanjosSixShooter},
    {AudioSourceType::Tumblebullet, &AudioController::Tumblebullet},
    {AudioSourceType::BestFriendSubstitute, &AudioController::BestFriendSubstitute},
    {AudioSourceType::BobosSpaceGun, &AudioController::BobosSpaceGun},
    {AudioSourceType::Bobanium, &AudioController::Bobanium},
    {AudioSourceType::Aura, &AudioController::Aura},
    {AudioSourceType::ScrapGun, &AudioController::ScrapGun},
    {AudioSourceType::PortableEnergyStorer, &AudioController::PortableEnergyStorer},
    {AudioSourceType::BulletMagnet, &AudioController::BulletMagnet},
    {AudioSourceType::Dragun, &AudioController::Dragun},
    {AudioSourceType::EternalFlame, &AudioController::EternalFlame},
    {AudioSourceType::AncientFeather, &AudioController::AncientFeather},
    {AudioSourceType::WaterShooter, &AudioController::WaterShooter},
    {AudioSourceType::SkullGun, &AudioController::SkullGun},
    {AudioSourceType::WanderWand, &AudioController::WanderWand},
    {AudioSourceType::ALiteralKnife, &AudioController::ALiteralKnife},
    {AudioSourceType::LittleDuke, &AudioController::LittleDuke},
    {AudioSourceType::LuckyCharm, &AudioController::LuckyCharm},
    {AudioSourceType::ShootHand, &AudioController::ShootHand},
    {AudioSourceType::BlockHand, &AudioController::BlockHand},
    {AudioSourceType::ReloadHand, &AudioController::ReloadHand},
    {AudioSourceType::DreamCatcher, &AudioController::DreamCatcher},
    {AudioSourceType::BulletFish, &AudioController::BulletFish},
    {AudioSourceType::KissBlower, &AudioController::KissBlower},
    {AudioSourceType::LipstickCasing, &AudioController::LipstickCasing},
    {AudioSourceType::LittleBirdie, &AudioController::LittleBirdie},
    {AudioSourceType::QuibbGun, &AudioController::QuibbGun},
    {AudioSourceType::HeartShield, &AudioController::HeartShield},
    {AudioSourceType::GoldAmmo, &AudioController::GoldAmmo},
    {AudioSourceType::AdBlock, &AudioController::AdBlock},
    {AudioSourceType::PiniataIn, &AudioController::PiniataIn},
    {AudioSourceType::PiniataOut, &AudioController::PiniataOut},
    {AudioSourceType::EquipSkin, &AudioController::EquipSkin},
    {AudioSourceType::SwitchDescription, &AudioController::SwitchDescription},
    {AudioSourceType::ShootyFrooty, &AudioController::ShootyFrooty},
    {AudioSourceType::GhostAmmo, &AudioController::GhostAmmo},
    {AudioSourceType::BasicExplotion, &AudioController::BasicExplotion},
    {AudioSourceType::BangBang, &AudioController::BangBang},
    {AudioSourceType::QuickShotVocal, &AudioController::QuickShotVocal},
    {AudioSourceType::BlockAndLoadVocal, &AudioController::BlockAndLoadVocal},
    {AudioSourceType::QuickClipVocal, &AudioController::QuickClipVocal},
    {AudioSourceType::PVPCharacterSelect, &AudioController::PVPCharacterSelect},
    {AudioSourceType::PVPError, &AudioController::PVPError},
    {AudioSourceType::PVPReadyBar, &AudioController::PVPReadyBar},
    {AudioSourceType::PVPCodeCowboy, &AudioController::PVPCodeCowboy},
    {AudioSourceType::PVPCodeSnake, &AudioController::PVPCodeSnake},
    {AudioSourceType::PVPCodeHorse, &AudioController::PVPCodeHorse},
    {AudioSourceType::PVPCodeStar, &AudioController::PVPCodeStar},
    {AudioSourceType::PVPCodeHeart, &AudioController::PVPCodeHeart},
}};


std::string KindName(const AudioSourceType kind) {
  return std::string(AudioSourceTypeName(kind));
}

}  // namespace

// The steps build on one another: the lists must be complete before BuildMaps indexes them, and
// MakePlayers reads its clips and volumes from those maps.
void AudioController::Awake() {
  if (!ClaimSingleInstance(*this)) {
    // A second instance leaves before it registers a listener or makes a player; the flag tells
    // OnDestroy that there is nothing to undo.
    duplicate_ = true;
    return;
  }
  LoadSettings();
  // The callback captures `this`, so the handle is kept for OnDestroy to remove it.
  settings_listener_ =
      AudioSettingsController::settings_change_event(engine()).Add([this] { LoadSettings(); });

  if (!content_file.empty()) {
    AudioContent content =
        LoadAudioContent(engine().platform().assets_folder() + "/" + content_file);
    // Content is appended to whatever the lists already hold. For the themes this order matters,
    // since GetSceneThemeByName falls back to the front one: a theme set beforehand stays the
    // default ahead of those from the content file.
    audio_pools.insert(audio_pools.end(), content.audio_pools.begin(), content.audio_pools.end());
    audio_source_configs.insert(audio_source_configs.end(), content.audio_source_configs.begin(),
                                content.audio_source_configs.end());
    scene_themes.insert(scene_themes.end(), content.scene_themes.begin(),
                        content.scene_themes.end());
  }
  BuildMaps();
  MakePlayers();
}

// Builds the lookup maps from the lists. Because emplace does not replace an existing key, a false
// result means a duplicate, and it is reported by name instead of one entry silently winning over
// the other.
void AudioController::BuildMaps() {
  for (const SceneTheme& theme : scene_themes) {
    if (!scene_to_theme.emplace(theme.scene_name, theme).second) {
      throw std::invalid_argument("AudioController: two music themes for the scene '" +
                                  theme.scene_name + "'");
    }
  }
  // Walks a copy of the child list, because children are destroyed along the way.
  for (engine::GameObject* child : std::vector<engine::GameObject*>(game_object().children())) {
    const AudioPoolContainer* const container = child->GetComponent<AudioPoolContainer>();
    if (container == nullptr) continue;
    // The container's pools are copied out before its object is destroyed, and before the pool map
    // is built, so a kind listed both here and in the content is caught as a duplicate below.
    audio_pools.insert(audio_pools.end(), container->audio_pools.begin(),
                       container->audio_pools.end());
    engine().Destroy(*child);
  }
  for (const AudioPool& pool : audio_pools) {
    if (!audio_source_to_audio_pool.emplace(pool.source_type, pool.pool).second) {
      throw std::invalid_argument("AudioController: two clip pools for the sound kind '" +
                                  KindName(pool.source_type) + "'");
    }
  }
  for (const AudioSourceTypeConfig& config : audio_source_configs) {
    if (!audio_source_type_to_config.emplace(config.source_type, config).second) {
      throw std::invalid_argument("AudioController: two volume settings for the sound kind '" +
                                  KindName(config.source_type) + "'");
    }
  }
}

// Points the table's members at their players. The players belong to audio_pool_player_cache_, so
// these pointers are valid only until OnDestroy clears it.
void AudioController::MakePlayers() {
  for (const PlayerSlot& slot : kPlayerSlots) {
    this->*slot.field = &AcquireAudioPoolPlayer(slot.kind, kDefaultCooldownMs, false);
  }
}

// Returns the cached player of a kind or makes it on first use. The cooldown and the mute flag
// count only when the player is made: a later call with other values gets the existing player
// unchanged. The cache holds players through unique_ptr, so the returned reference survives later
// insertions.
AudioPoolPlayer& AudioController::AcquireAudioPoolPlayer(const AudioSourceType audio_source,
                                                         const float cooldown_ms,
                                                         const bool mute_in_gameover) {
  if (const auto cached = audio_pool_player_cache_.find(audio_source);
      cached != audio_pool_player_cache_.end()) {
    return *cached->second;
  }
  engine::GameObject& channel_object =
      engine().CreateObject(KindName(audio_source) + "Channel", &game_object());
  engine::AudioSource& channel = channel_object.AddComponent<engine::AudioSource>();
  // A kind without a volume setting keeps the channel's initial volume.
  if (const auto config = audio_source_type_to_config.find(audio_source);
      config != audio_source_type_to_config.end()) {
    channel.set_volume(config->second.volume);
  }
  std::vector<std::string> pool;
  if (const auto found = audio_source_to_audio_pool.find(audio_source);
      found != audio_source_to_audio_pool.end()) {
    pool = found->second;
  }
  // A kind missing from the content must not leave the kinds after it without players.
  if (pool.empty()) {
    engine::Log::Warning("AudioController: no clips for the sound kind '" + KindName(audio_source) +
                         "'; it plays nothing");
  }
  auto player = std::make_unique<AudioPoolPlayer>(engine(), audio_source, std::move(pool),
                                                  engine::Ref<engine::AudioSource>(channel),
                                                  cooldown_ms, mute_in_gameover);
  // The reference is taken before the pointer moves into the cache; afterwards `player` is null,
  // while the object itself stays where it is.
  AudioPoolPlayer& made = *player;
  audio_pool_player_cache_.emplace(audio_source, std::move(player));
  return made;
}

// Only looks up: unlike AcquireAudioPoolPlayer it makes nothing, and it gives null for a kind that
// has no player yet.
AudioPoolPlayer* AudioController::GetAudioPoolPlayerFromCache(
    const AudioSourceType audio_source) const {
  const auto found = audio_pool_player_cache_.find(audio_source);
  return found != audio_pool_player_cache_.end() ? found->second.get() : nullptr;
}

// Makes a loop from the first clip of the kind's pool; further clips are not used. The loop plays
// on the same channel as the kind's pool player, so the two share its volume and its output. The
// list stores unique_ptrs, so the returned reference stays valid as more loops are added.
AudioLoopPlayer& AudioController::AddAudioLoopPlayer(const AudioSourceType audio_source,
                                                     AudioLoopPlayer::Sampler sampler) {
  // A kind without clips (already warned about) makes a loop that never sounds.
  AudioPoolPlayer& kind = AcquireAudioPoolPlayer(audio_source, kDefaultCooldownMs, false);
  std::string clip = kind.pool.empty() ? std::string() : kind.pool.front();
  audio_loop_players_.push_back(
      std::make_unique<AudioLoopPlayer>(std::move(clip), kind.audio_channel, std::move(sampler)));
  return *audio_loop_players_.back();
}

void AudioController::Update() {
  for (const auto& loop : audio_loop_players_) loop->Sample(active_settings);
}

// The listener covers scenes loaded from now on, and the direct call at the end covers the scene
// that is already active. An exception inside the listener is logged and goes no further, so it
// does not reach the code raising the event; one from the direct call leaves Start.
void AudioController::Start() {
  scene_listener_ = engine().scene_loaded_event.Add([this](const std::string&) {
    try {
      ChangeThemeByScene();
    } catch (const std::exception& error) {
      engine::Log::Error(std::string("AudioController: ") + error.what());
    }
  });
  ChangeThemeByScene();
}

// A duplicate must not go further, as it registered no listeners and owns no players. The handles
// are checked one by one because scene_listener_ is still empty if Start has not run.
void AudioController::OnDestroy() {
  if (duplicate_) return;
  if (settings_listener_)
    AudioSettingsController::settings_change_event(engine()).Remove(*settings_listener_);
  if (scene_listener_) engine().scene_loaded_event.Remove(*scene_listener_);
  audio_loop_players_.clear();
  audio_pool_player_cache_.clear();
}

// Runs once in Awake and again at each settings change. Switching effects off has to stop the
// loops explicitly, since they may be sounding at that moment; Update passes them the new settings
// from then on.
void AudioController::LoadSettings() {
  active_settings = AudioSettingsController::GetSettings(engine());
  if (!active_settings.sfx) {
    for (const auto& loop : audio_loop_players_) loop->Stop();
  }
  // The theme keeps playing silently, so that it is heard again from where it is.
  if (engine::AudioSource* const channel = active_theme_channel.get()) {
    channel->set_mute(!active_settings.music);
  }
}

// Matches the name exactly and falls back to the first theme, so a scene without an entry still
// gets music. The reference points into scene_themes and lasts only as long as that vector is not
// changed.
const SceneTheme& AudioController::GetSceneThemeByName(const std::string_view name) const {
  if (scene_themes.empty()) throw std::logic_error("AudioController: there are no music themes");
  for (const SceneTheme& theme : scene_themes) {
    if (theme.scene_name == name) return theme;
  }
  return scene_themes.front();
}

void AudioController::ChangeThemeByScene() {
  ChangeTheme(GetSceneThemeByName(engine().active_scene()), static_cast<float>(kSceneFadeMs));
}

// Stops only the two fades that drive the current channel. The routines that fade out a replaced
// theme or remove a muted channel go on running, because they are what destroys those channel
// objects.
void AudioController::StopThemeRoutines() {
  StopRoutine(mute_routine_);
  StopRoutine(theme_change_routine_);
}

// Stops the running fades first, so that an earlier fade does not write the volume against the new
// one. If a mute has already finished, active_theme_channel is empty and differs from
// mute_stop_channel_, so the delayed stop is left to remove the muted channel.
void AudioController::ChangeTheme(const SceneTheme& theme, const float fade_time) {
  StopThemeRoutines();
  // A mute cut short leaves its channel current; its delayed stop would silence the theme.
  if (mute_stop_routine_.IsRunning() && mute_stop_channel_ &&
      mute_stop_channel_.get() == active_theme_channel.get()) {
    StopRoutine(mute_stop_routine_);
    mute_stop_channel_.reset();
  }
  theme_change_routine_ = StartRoutine(ThemeChange(theme, fade_time));
}

// The theme is taken by value because the routine outlives the call: a reference could dangle
// after the first wait.
engine::Routine AudioController::ThemeChange(const SceneTheme theme, const double fade_time_ms) {
  // Themes are compared by clip and not by scene name, so moving between two scenes that share a
  // clip does not restart the music. A theme still marked as fading in takes the full path
  // instead, since ChangeTheme has just stopped the fade that would have brought it to full
  // volume.
  if (active_theme && active_theme->theme_audio == theme.theme_audio && !in_theme_fade_in) {
    // Back to full volume in case a mute was cut short part-way.
    if (engine::AudioSource* const playing = active_theme_channel.get()) {
      playing->set_volume(active_theme->volume_to_set);
    }
    co_return;
  }
  // Copied before the members are overwritten below; the fade-out needs the old channel and the
  // volume it was set to.
  std::optional<SceneTheme> old_theme = active_theme;
  engine::Ref<engine::AudioSource> old_channel = active_theme_channel;

  engine::GameObject& object = engine().CreateObject(theme.theme_audio + "Theme", &game_object());
  engine::AudioSource& source = object.AddComponent<engine::AudioSource>();
  const engine::Ref<engine::AudioSource> channel(source);
  // Set before the first wait, so that a settings change, a mute or another theme change during
  // the fade acts on the new channel.
  active_theme = theme;
  active_theme_channel = channel;
  source.set_clip(theme.theme_audio);
  source.set_loop(true);
  // With a fade the channel starts silent and the loop below raises it. Without one it starts at
  // full volume, and the routine ends before the loop.
  source.set_volume(fade_time_ms > 0 ? 0.0f : theme.volume_to_set);
  source.set_mute(!active_settings.music);
  source.Play();

  // Started as a routine of its own, with no handle kept, so StopThemeRoutines cannot cut it short
  // and leave the old channel playing. With no old theme it only waits out its timer.
  StartRoutine(FadeOutOldTheme(std::move(old_theme), std::move(old_channel)));

  if (fade_time_ms <= 0) co_return;
  in_theme_fade_in = true;
  TimeInterpolator timer(fade_time_ms);
  timer.Activate(engine().time());
  while (timer.IsActive()) {
    // The timer has no curve, so the rise is linear: with a fade of 1000 ms and a volume of 0.8,
    // the channel stands at 0.25 * 0.8 = 0.2 after 250 ms. The channel is tested at each step
    // because its object may be gone after a wait.
    if (channel) channel->set_volume(timer.GetInterpolation() * theme.volume_to_set);
    co_await engine::WaitForFixedStep{};
  }
  in_theme_fade_in = false;
  // The loop ends once the time is up, so its last step usually falls a little short of the
  // target; this sets the exact volume.
  if (channel) channel->set_volume(theme.volume_to_set);
}

// Lowers the old theme from its set volume to 0 and then destroys its object. At the halfway point
// a theme set to 0.8 stands at (1 - 0.5) * 0.8 = 0.4. Both parameters are copies, as the members
// already describe the new theme.
engine::Routine AudioController::FadeOutOldTheme(
    const std::optional<SceneTheme> old_theme, const engine::Ref<engine::AudioSource> old_channel) {
  TimeInterpolator timer(kFadeOutMs);
  timer.Activate(engine().time());
  while (timer.IsActive()) {
    if (old_theme && old_channel) {
      old_channel->set_volume((1.0f - timer.GetInterpolation()) * old_theme->volume_to_set);
    }
    co_await engine::WaitForFixedStep{};
  }
  if (engine::AudioSource* const channel = old_channel.get()) {
    channel->set_volume(0.0f);
    // Destroys the whole object, which was created for this one theme; otherwise each theme change
    // would leave a silent channel behind.
    engine().Destroy(channel->game_object());
  }
}

// A running fade-in is stopped first, since it would keep raising the volume that the mute lowers.
// An earlier mute is stopped too and replaced by one that starts from the volume reached so far.
void AudioController::MuteTheme() {
  StopThemeRoutines();
  mute_routine_ = StartRoutine(Mute());
}

engine::Routine AudioController::Mute() {
  if (!active_theme) co_return;
  const engine::Ref<engine::AudioSource> channel = active_theme_channel;
  TimeInterpolator timer(kMuteMs);
  timer.Activate(engine().time());
  // A repeated mute of the same channel keeps the stop that is already counting down, so the
  // channel is not given a second stop routine and its removal is not put off.
  const bool stop_pending =
      mute_stop_routine_.IsRunning() && mute_stop_channel_.get() == channel.get();
  if (channel && !stop_pending) {
    mute_stop_channel_ = channel;
    mute_stop_routine_ = StartRoutine(StopMutedChannel(channel));
  }
  // Starts from the volume heard now and not from the theme's set volume, so a mute in the middle
  // of a fade-in does not jump up first. From 0.6, the halfway point is 0.6 * (1 - 0.5) = 0.3.
  const float start_volume = channel ? channel->volume() : 0.0f;
  while (timer.IsActive()) {
    if (channel) channel->set_volume(start_volume * (1.0f - timer.GetInterpolation()));
    co_await engine::WaitForFixedStep{};
  }
  if (channel) channel->set_volume(0.0f);
  // With the active theme forgotten, a later change to the same clip does not return early but
  // makes a new channel. The muted object itself lives on until StopMutedChannel destroys it.
  active_theme.reset();
  active_theme_channel.reset();
}

// Destroys the muted channel after its own delay, independent of the fade. ChangeTheme stops this
// routine when the channel is still the current one.
engine::Routine AudioController::StopMutedChannel(const engine::Ref<engine::AudioSource> channel) {
  co_await engine::WaitForSeconds{kMuteStopSeconds};
  if (engine::AudioSource* const source = channel.get()) engine().Destroy(source->game_object());
  // Cleared only if it still refers to this channel: a later mute may have recorded another
  // channel while this routine was waiting.
  if (mute_stop_channel_.get() == channel.get()) mute_stop_channel_.reset();
}

}  // namespace corvane
