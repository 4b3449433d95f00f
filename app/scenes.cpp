#include "app/scenes.h"

#include <memory>

#include "app/intro_route.h"
#include "campaign/campaign_scenes.h"
#include "campaign/wanted_controller.h"
#include "duel/enemy/enemy_lines_content.h"
#include "duel/game_scene.h"
#include "duel/indication/indication_content.h"
#include "duel/screen/duel_hud_content.h"
#include "duel/screen/info_provider.h"
#include "economy/economy_content.h"
#include "economy/economy_scenes.h"
#include "economy/skins/action_skin_data.h"
#include "economy/unlock_receive.h"
#include "engine/content.h"
#include "engine/presentation/camera.h"
#include "engine/sdl/looks.h"
#include "foundation/audio/audio_content.h"
#include "foundation/audio/audio_controller.h"
#include "foundation/encounter/enemy_config.h"
#include "foundation/input/input_controller.h"
#include "foundation/managers.h"
#include "foundation/presentation/set_fps.h"
#include "foundation/presentation/sprite_data_provider.h"
#include "foundation/scene_names.h"
#include "foundation/store/kiln_application_data_provider.h"
#include "foundation/trackers/metadata_tracker.h"
#include "foundation/trackers/stat_tracker.h"
#include "foundation/trackers/version_updater.h"
#include "multiplayer/multiplayer_content.h"
#include "multiplayer/multiplayer_managers.h"
#include "services/service_managers.h"

namespace corvane {
namespace {

void BuildIntro(engine::Engine& engine, const ServicesSettings& services,
                const CampaignAssets& campaign, const MultiplayerSettings& online) {
  // The data folder is recorded before anything opens a store.
  CreateManager<KilnApplicationDataProvider>(engine);
  CreateManager<InputController>(engine);
  CreateManager<AudioController>(engine);
  CreateManager<SpriteDataProvider>(engine);
  CreateManager<StatTracker>(engine);
  AddServiceManagers(engine, services);
  CreateManager<MetadataTracker>(engine);
  CreateManager<SetFPS>(engine);
  CreateManager<VersionUpdater>(engine);
  AddCampaignManagers(engine, campaign);
  // After the campaign's managers: the economy reads onboarding and the wanted progress.
  AddEconomyManagers(engine);
  AddMultiplayerManagers(engine, online);
  CreateManager<IntroRoute>(engine);

  engine::GameObject& camera = engine.CreateObject("Main Camera");
  camera.set_tag("MainCamera");
  camera.AddComponent<engine::Camera>();
}

}  // namespace

void RegisterScenes(engine::Engine& engine, ServicesSettings services, MultiplayerSettings online) {
  const auto campaign =
      std::make_shared<const CampaignAssets>(LoadCampaignAssets(engine.platform().assets_folder()));
  engine.RegisterScene(kIntroScene, [services = std::move(services), campaign,
                                     online = std::move(online)](engine::Engine& live) {
    BuildIntro(live, services, *campaign, online);
  });
  CampaignSceneSettings scenes = EconomyRunScenes();
  AddMultiplayerToDuel(scenes.duel);
  RegisterCampaignScenes(engine, campaign, scenes);
  RegisterEconomyScenes(engine);
}

bool IsSceneName(const std::string& name) {
  for (const char* scene : {kIntroScene, kGameScene, kGameShopScene, kMapScene, kLootHorseScene,
                            kUnlockReceiveScene}) {
    if (name == scene) return true;
  }
  return false;
}

std::span<const ContentCheck> ContentChecks() {
  static constexpr ContentCheck kChecks[] = {
      {EnemyContent::kFileName,
       [](const std::string& folder) { LoadEnemyContent(folder + "/" + EnemyContent::kFileName); }},
      {"audio.json", [](const std::string& folder) { LoadAudioContent(folder + "/audio.json"); }},
      {"sprite_data.json",
       [](const std::string& folder) {
         ReadSpriteData(engine::LoadContent(folder + "/sprite_data.json"));
       }},
      {EnemyLinesContent::kFileName,
       [](const std::string& folder) {
         LoadEnemyLinesContent(folder + "/" + EnemyLinesContent::kFileName);
       }},
      {IndicationContent::kFileName,
       [](const std::string& folder) {
         LoadIndicationContent(folder + "/" + IndicationContent::kFileName);
       }},
      {DuelHudContent::kFileName, [](const std::string& folder) { LoadDuelHudContent(folder); }},
      {kInfoPanelContentFile,
       [](const std::string& folder) {
         InfoProvider().Load(engine::LoadContent(folder + "/" + kInfoPanelContentFile));
       }},
      {engine::sdl::Looks::kFileName,
       [](const std::string& folder) {
         engine::sdl::Looks::Load(folder + "/" + engine::sdl::Looks::kFileName);
       }},
      {CampaignContent::kFileName,
       [](const std::string& folder) {
         const std::string enemies_path = folder + "/" + EnemyContent::kFileName;
         const EnemyContent enemies = LoadEnemyContent(enemies_path);
         ParseCampaignContent(engine::LoadContent(folder + "/" + CampaignContent::kFileName),
                              enemies);
         MultiplayerBundle(enemies, enemies_path);
       },
       EnemyContent::kFileName},
      {DuelDecorationContent::kFileName,
       [](const std::string& folder) { LoadDuelDecorationContent(folder); }},
      {TutorialContent::kFileName, [](const std::string& folder) { LoadTutorialContent(folder); }},
      {ActionSkinContent::kFileName,
       [](const std::string& folder) {
         ValidateSkinCatalogue(folder, LoadEnemyContent(folder + "/" + EnemyContent::kFileName));
       },
       EnemyContent::kFileName},
      {LootLooks::kFileName, [](const std::string& folder) { LoadLootLooks(folder); }},
      {BoosterLooks::kFileName, [](const std::string& folder) { LoadBoosterLooks(folder); }},
      {MerchantOffers::kFileName, [](const std::string& folder) { LoadMerchantOffers(folder); }},
      {MultiplayerContent::kWordsFile,
       [](const std::string& folder) { LoadWords(folder + "/" + MultiplayerContent::kWordsFile); }},
      {MultiplayerContent::kBotNamesFile,
       [](const std::string& folder) {
         LoadBotNames(folder + "/" + MultiplayerContent::kBotNamesFile,
                      *LoadWords(folder + "/" + MultiplayerContent::kWordsFile));
       },
       MultiplayerContent::kWordsFile},
      {MultiplayerContent::kAvatarsFile,
       [](const std::string& folder) { LoadAvatars(folder + "/" + MultiplayerContent::kAvatarsFile); }},
      {MultiplayerContent::kTextsFile,
       [](const std::string& folder) { LoadTexts(folder + "/" + MultiplayerContent::kTextsFile); }},
  };
  return kChecks;
}

void ValidateContent(const std::string& assets_folder) {
  for (const ContentCheck& check : ContentChecks()) check.check(assets_folder);
}

}  // namespace corvane
