#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio_source.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "foundation/audio/audio_content.h"
#include "foundation/audio/audio_loop_player.h"
#include "foundation/audio/audio_pool_player.h"
#include "foundation/audio/audio_records.h"
#include "foundation/audio/audio_settings.h"
#include "foundation/audio/audio_settings_controller.h"
#include "foundation/audio/audio_source_type.h"

namespace corvane {

// The one sound manager, on the object "AudioController" of the first scene, kept across scene
// loads; a second copy destroys its own object at creation. It makes one player per sound kind at
// creation and plays one looping music theme at a time, chosen by the active scene's name or by
// name, with fades. The sound switches are AudioSettingsController::SetSfx / SetMusic.
// Found with Find<AudioController>(engine).
class AudioController final : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "AudioController";
  static constexpr float kDefaultCooldownMs = 10.0f;
  static constexpr double kFadeOutMs = 500.0;
  static constexpr double kSceneFadeMs = 500.0;
  static constexpr double kMuteMs = 500.0;
  static constexpr double kMuteStopSeconds = 1.0;

  AudioController() = default;
  // With the content read at start: the controller reads no file.
  explicit AudioController(const AudioContent& content)
      : content_file(),
        audio_pools(content.audio_pools),
        audio_source_configs(content.audio_source_configs),
        scene_themes(content.scene_themes) {}

  // The content file (under the assets folder) whose pools, volumes and themes are added to the
  // lists below at creation; empty reads none.
  static constexpr const char* kContentFile = "audio.json";
  std::string content_file = kContentFile;

  std::vector<AudioPool> audio_pools;
  std::vector<AudioSourceTypeConfig> audio_source_configs;
  // The first theme is the one played where no other fits.
  std::vector<SceneTheme> scene_themes;

  std::map<AudioSourceType, std::vector<std::string>> audio_source_to_audio_pool;
  std::map<AudioSourceType, AudioSourceTypeConfig> audio_source_type_to_config;
  std::unordered_map<std::string, SceneTheme> scene_to_theme;

  std::optional<SceneTheme> active_theme;
  engine::Ref<engine::AudioSource> active_theme_channel;
  // Stays set when a fade-in is cut short, so that asking for that theme again restarts it.
  bool in_theme_fade_in = false;
  AudioSettings active_settings;

  // The kind's player, made on first request. A kind without a pool gets a silent player (and one
  // warning); the result is never null.
  AudioPoolPlayer& AcquireAudioPoolPlayer(AudioSourceType audio_source, float cooldown_ms,
                                          bool mute_in_gameover);
  // Null for a kind that was never acquired (ShieldBlock, BossIntroVocals, UnlockParticleLoop and
  // the seven skin kinds without a field below); callers then play nothing.
  AudioPoolPlayer* GetAudioPoolPlayerFromCache(AudioSourceType audio_source) const;

  // A looping sound of the kind's first clip on the kind's channel, on while `sampler` holds
  // (sampled once a frame) and sfx is on. Nothing in the game makes one yet.
  AudioLoopPlayer& AddAudioLoopPlayer(AudioSourceType audio_source,
                                      AudioLoopPlayer::Sampler sampler);

  // Switches the music to `theme`, fading it in over fade_time ms (0 or less: at once); the old
  // theme fades out over 500 ms.
  void ChangeTheme(const SceneTheme& theme, float fade_time);
  // The first theme whose scene_name is `name`, else the first theme. Throws std::logic_error
  // when there are no themes.
  const SceneTheme& GetSceneThemeByName(std::string_view name) const;
  void ChangeThemeByScene();
  // Fades the current theme out over 500 ms and drops it.
  void MuteTheme();
  void LoadSettings();

  // One player per kind, named like the kind (Load, Shoot, Shield and ReadySet excepted).
  // ShieldBlock is the player of EnemyShieldBlock. TitaniumHat, GoodolDynamite, IronBoot,
  // CactusLauncher, Cactield, FilmCamera and Megaphone stay null: those skins are silent.
  AudioPoolPlayer* EncounterLoadButton = nullptr;
  AudioPoolPlayer* EncounterShootButton = nullptr;
  AudioPoolPlayer* EncounterShieldButton = nullptr;
  AudioPoolPlayer* EncounterReadySetAnimation = nullptr;
  AudioPoolPlayer* LampOff = nullptr;
  AudioPoolPlayer* LampOn = nullptr;
  AudioPoolPlayer* ShieldBlock = nullptr;
  AudioPoolPlayer* PlayerHit = nullptr;
  AudioPoolPlayer* EnemyShoot = nullptr;
  AudioPoolPlayer* EnemyLoad = nullptr;
  AudioPoolPlayer* EnemyShield = nullptr;
  AudioPoolPlayer* EnemyShieldBlock = nullptr;
  AudioPoolPlayer* EnemyDie = nullptr;
  AudioPoolPlayer* EnemyText = nullptr;
  AudioPoolPlayer* Wanted = nullptr;
  AudioPoolPlayer* BossWanted = nullptr;
  AudioPoolPlayer* ActionButtonNote = nullptr;
  AudioPoolPlayer* FinalBulletEnter = nullptr;
  AudioPoolPlayer* FinalBulletShoot = nullptr;
  AudioPoolPlayer* FinalBulletButtonEnter = nullptr;
  AudioPoolPlayer* FinalBulletButtonLeave = nullptr;
  AudioPoolPlayer* GenClick = nullptr;
  AudioPoolPlayer* TraitChicken = nullptr;
  AudioPoolPlayer* LootAppear = nullptr;
  AudioPoolPlayer* LootBagOpen = nullptr;
  AudioPoolPlayer* LootCollect = nullptr;
  AudioPoolPlayer* LootCoinLoop = nullptr;
  AudioPoolPlayer* LootModeScreenEnter = nullptr;
  AudioPoolPlayer* LootModeScreenLeave = nullptr;
  AudioPoolPlayer* LootBagButton = nullptr;
  AudioPoolPlayer* LootBagShoot = nullptr;
  AudioPoolPlayer* LootPopOut = nullptr;
  AudioPoolPlayer* LootCollectButton = nullptr;
  AudioPoolPlayer* PlayerGameOverShot = nullptr;
  AudioPoolPlayer* MenuBoosterSelection = nullptr;
  AudioPoolPlayer* MenuBoosterIn = nullptr;
  AudioPoolPlayer* MenuBoosterOut = nullptr;
  AudioPoolPlayer* WantedAnimationSound = nullptr;
  AudioPoolPlayer* TextDonePing = nullptr;
  AudioPoolPlayer* Wistle = nullptr;
  AudioPoolPlayer* BossIntro = nullptr;
  AudioPoolPlayer* LevelComplete = nullptr;
  AudioPoolPlayer* LevelUnlocked = nullptr;
  AudioPoolPlayer* LevelBossUnlocked = nullptr;
  AudioPoolPlayer* SpecialLock = nullptr;
  AudioPoolPlayer* SpecialExtraBullets = nullptr;
  AudioPoolPlayer* SpecialHeal = nullptr;
  AudioPoolPlayer* SpecialDoubleDamage = nullptr;
  AudioPoolPlayer* SpecialAlienShield = nullptr;
  AudioPoolPlayer* TutorialDialogIn = nullptr;
  AudioPoolPlayer* TutorialDialogOut = nullptr;
  AudioPoolPlayer* TutorialBossJump = nullptr;
  AudioPoolPlayer* TutorialGunAppear = nullptr;
  AudioPoolPlayer* TutorialLoadAppear = nullptr;
  AudioPoolPlayer* TutorialShieldAppear = nullptr;
  AudioPoolPlayer* MerchantGate = nullptr;
  AudioPoolPlayer* ErrorButton = nullptr;
  AudioPoolPlayer* ChapterUnlockScene = nullptr;
  AudioPoolPlayer* TransitionIn = nullptr;
  AudioPoolPlayer* TransitionOut = nullptr;
  AudioPoolPlayer* DonkeyLove = nullptr;
  AudioPoolPlayer* BossIntroBigBoss = nullptr;
  AudioPoolPlayer* BossIntroBanjo = nullptr;
  AudioPoolPlayer* BossIntroBob = nullptr;
  AudioPoolPlayer* BossIntroGardian = nullptr;
  AudioPoolPlayer* BossIntroTheSun = nullptr;
  AudioPoolPlayer* StupidGun = nullptr;
  AudioPoolPlayer* BossIntroBeeBop = nullptr;
  AudioPoolPlayer* ShopUI = nullptr;
  AudioPoolPlayer* BoosterMerchant = nullptr;
  AudioPoolPlayer* ChapterButtons = nullptr;
  AudioPoolPlayer* MerchantVocal = nullptr;
  AudioPoolPlayer* ButtonsUIEnter = nullptr;
  AudioPoolPlayer* BoosterUnlockSound = nullptr;
  AudioPoolPlayer* BanjosSixShooter = nullptr;
  AudioPoolPlayer* Tumblebullet = nullptr;
  AudioPoolPlayer* BestFriendSubstitute = nullptr;
  AudioPoolPlayer* BobosSpaceGun = nullptr;
  AudioPoolPlayer* Bobanium = nullptr;
  AudioPoolPlayer* Aura = nullptr;
  AudioPoolPlayer* ScrapGun = nullptr;
  AudioPoolPlayer* PortableEnergyStorer = nullptr;
  AudioPoolPlayer* BulletMagnet = nullptr;
  AudioPoolPlayer* Dragun = nullptr;
  AudioPoolPlayer* EternalFlame = nullptr;
  AudioPoolPlayer* AncientFeather = nullptr;
  AudioPoolPlayer* ShootyFrooty = nullptr;
  AudioPoolPlayer* WaterShooter = nullptr;
  AudioPoolPlayer* SkullGun = nullptr;
  AudioPoolPlayer* WanderWand = nullptr;
  AudioPoolPlayer* ALiteralKnife = nullptr;
  AudioPoolPlayer* TitaniumHat = nullptr;
  AudioPoolPlayer* LittleDuke = nullptr;
  AudioPoolPlayer* GoodolDynamite = nullptr;
  AudioPoolPlayer* IronBoot = nullptr;
  AudioPoolPlayer* LuckyCharm = nullptr;
  AudioPoolPlayer* ShootHand = nullptr;
  AudioPoolPlayer* BlockHand = nullptr;
  AudioPoolPlayer* ReloadHand = nullptr;
  AudioPoolPlayer* DreamCatcher = nullptr;
  AudioPoolPlayer* CactusLauncher = nullptr;
  AudioPoolPlayer* BangBang = nullptr;
  AudioPoolPlayer* BulletFish = nullptr;
  AudioPoolPlayer* Cactield = nullptr;
  AudioPoolPlayer* FilmCamera = nullptr;
  AudioPoolPlayer* KissBlower = nullptr;
  AudioPoolPlayer* LipstickCasing = nullptr;
  AudioPoolPlayer* LittleBirdie = nullptr;
  AudioPoolPlayer* Megaphone = nullptr;
  AudioPoolPlayer* QuibbGun = nullptr;
  AudioPoolPlayer* EquipSkin = nullptr;
  AudioPoolPlayer* SwitchDescription = nullptr;
  AudioPoolPlayer* HeartShield = nullptr;
  AudioPoolPlayer* GhostAmmo = nullptr;
  AudioPoolPlayer* AdBlock = nullptr;
  AudioPoolPlayer* PiniataIn = nullptr;
  AudioPoolPlayer* PiniataOut = nullptr;
  AudioPoolPlayer* GoldAmmo = nullptr;
  AudioPoolPlayer* BasicExplotion = nullptr;
  AudioPoolPlayer* QuickShotVocal = nullptr;
  AudioPoolPlayer* BlockAndLoadVocal = nullptr;
  AudioPoolPlayer* QuickClipVocal = nullptr;
  AudioPoolPlayer* PVPCharacterSelect = nullptr;
  AudioPoolPlayer* PVPError = nullptr;
  AudioPoolPlayer* PVPReadyBar = nullptr;
  AudioPoolPlayer* PVPCodeCowboy = nullptr;
  AudioPoolPlayer* PVPCodeSnake = nullptr;
  AudioPoolPlayer* PVPCodeHorse = nullptr;
  AudioPoolPlayer* PVPCodeStar = nullptr;
  AudioPoolPlayer* PVPCodeHeart = nullptr;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void BuildMaps();
  void MakePlayers();
  engine::Routine ThemeChange(SceneTheme theme, double fade_time_ms);
  engine::Routine FadeOutOldTheme(std::optional<SceneTheme> old_theme,
                                  engine::Ref<engine::AudioSource> old_channel);
  engine::Routine Mute();
  engine::Routine StopMutedChannel(engine::Ref<engine::AudioSource> channel);
  void StopThemeRoutines();

  std::unordered_map<AudioSourceType, std::unique_ptr<AudioPoolPlayer>> audio_pool_player_cache_;
  std::vector<std::unique_ptr<AudioLoopPlayer>> audio_loop_players_;
  engine::RoutineHandle theme_change_routine_;
  engine::RoutineHandle mute_routine_;
  // The muted channel's stop, one second after the mute began; a new theme request cancels it
  // while that channel is still the current one.
  engine::RoutineHandle mute_stop_routine_;
  engine::Ref<engine::AudioSource> mute_stop_channel_;
  bool duplicate_ = false;
  std::optional<engine::Event<>::Id> settings_listener_;
  std::optional<engine::Event<const std::string&>::Id> scene_listener_;
};

}  // namespace corvane
