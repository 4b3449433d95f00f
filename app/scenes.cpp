/*
 * Ties the folders of the game together: it loads their content, registers their scenes and
 * answers which scene and map screen names exist. LoadGameContent fills a GameContent once, and
 * RegisterScenes passes its shared, read-only parts on to the scenes. The intro's builder runs
 * later, when that scene is loaded, and creates the managers, so the intro has to be loaded before
 * the other scenes. ContentChecks goes over content files one at a time, without building a
 * GameContent.
 */
#include "app/scenes.h"

#include <utility>

#include "campaign/campaign_scenes.h"
#include "duel/enemy/enemy_lines_content.h"
#include "duel/indication/indication_content.h"
#include "duel/screen/duel_hud_content.h"
#include "duel/screen/info_provider.h"
#include "economy/economy_content.h"
#include "economy/economy_scenes.h"
#include "economy/skins/action_skin_data.h"
#include "engine/content.h"
#include "engine/presentation/camera.h"
#include "engine/sdl/looks.h"
#include "foundation/managers.h"
#include "foundation/scene_names.h"
#include "front/menu_shell.h"
#include "front/shop_content.h"
#include "multiplayer/multiplayer_content.h"
#include "multiplayer/multiplayer_managers.h"
#include "services/service_managers.h"

namespace corvane {
namespace {

// The first scene: every folder's managers in the folders' order, then the router.
void BuildIntro(engine::Engine& engine, const GameContent& content,
                const ServicesSettings& services, const MultiplayerSettings& online) {
  AddFoundationManagers(engine, content.foundation);
  AddServiceManagers(engine, services);
  AddCampaignManagers(engine, *content.campaign);
  // After the campaign's managers: the economy reads onboarding and the wanted progress.
  AddEconomyManagers(engine, *content.economy);
  AddFrontManagers(engine);
  AddMultiplayerManagers(engine, online, content.multiplayer);
  AddSceneNavigator(engine);

  engine::GameObject& camera = engine.CreateObject("Main Camera");
  camera.set_tag("MainCamera");
  camera.AddComponent<engine::Camera>();
}

}  // namespace

LinkSettings BuildLinks() {
  // The values are matched to LinkSettings' fields by position, so their order here has to follow
  // the order of the fields there.
  return LinkSettings{CORVANE_LINK_OWN_STORE_PAGE, CORVANE_LINK_OTHER_STORE_PAGE,
                      CORVANE_LINK_CHAT_INVITE, CORVANE_LINK_FOLLOW_PAGE, CORVANE_LINK_MAKER_SITE};
}

GameContent LoadGameContent(const std::string& assets_folder) {
  const std::string folder = assets_folder + "/";
  GameContent content;
  content.foundation = LoadFoundationContent(assets_folder);
  content.duel = std::make_shared<const DuelContent>(LoadDuelContent(assets_folder));
  content.campaign = std::make_shared<const CampaignAssets>(LoadCampaignAssets(assets_folder));
  // The desktop back end reads its looks itself; a bad file stops the start here all the same.
  engine::sdl::Looks::Load(folder + engine::sdl::Looks::kFileName);
  // The campaign has to be loaded before this, since the economy content is read against its
  // enemies.
  content.economy = std::make_shared<const EconomyContent>(
      LoadEconomyContent(assets_folder, content.campaign->enemies));
  content.front = std::make_shared<const FrontContent>(LoadFrontContent(assets_folder));
  content.multiplayer =
      std::make_shared<const MultiplayerContent>(LoadMultiplayerContent(assets_folder));
  return content;
}

void RegisterScenes(engine::Engine& engine, const GameContent& content, ServicesSettings services,
                    MultiplayerSettings online) {
  // The builder keeps its own copy of the content, whose shared pointers keep the loaded parts
  // alive as long as the builder is held, so the caller's GameContent may go. services is moved
  // because nothing below needs it; online is copied because AddMultiplayerToMap still uses it.
  engine.RegisterScene(kIntroScene, [content, services = std::move(services),
                                     online](engine::Engine& live) {
    BuildIntro(live, content, services, online);
  });
  CampaignSceneSettings scenes = EconomyRunScenes(content.economy);
  // The run's settings are built up in steps, economy first and then multiplayer, and have to be
  // complete before RegisterCampaignScenes receives them.
  AddMultiplayerToRun(scenes);
  RegisterCampaignScenes(engine, content.campaign, content.duel, scenes);
  RegisterEconomyScenes(engine, content.economy);
  FrontSettings front;
  front.links = BuildLinks();
  // Has to come before the std::move below, which gives the filled settings away.
  AddMultiplayerToMap(front, online);
  RegisterFrontScenes(engine, content.campaign, content.economy, content.front, std::move(front));
}

bool IsSceneName(const std::string& name) {
  // This list stands apart from the registrations above, so a scene added there has to be added
  // here too. The match is exact and case-sensitive.
  for (const char* scene : {kIntroScene, kGameScene, kGameShopScene, kMapScene, kLootHorseScene,
                            kUnlockReceiveScene}) {
    if (name == scene) return true;
  }
  return false;
}

bool IsMapScreenName(const std::string& name) {
  // A name added here also needs a branch in ShowMapScreen, which otherwise runs its one frame and
  // switches nothing.
  return name == "map" || name == "shop" || name == "skins" || name == "pvp";
}

void ShowMapScreen(engine::Engine& engine, const std::string& name) {
  // The frame lets the freshly loaded map's components start before a tab is pressed on them.
  // Without a menu shell nothing more happens, and "map" matches no branch below, so the map keeps
  // the screen it opened with.
  engine.RunFrame();
  MenuNavigationController* shell = Find<MenuNavigationController>(engine);
  if (shell == nullptr) return;
  if (name == "shop") {
    shell->ShopButtonClicked();
  } else if (name == "skins") {
    shell->SkinButtonClicked();
  } else if (name == "pvp") {
    shell->PvpButtonClicked(true);
  }
}

std::span<const ContentCheck> ContentChecks() {
  // Static, so the returned span stays valid after the call. The lambdas capture nothing, which
  // lets them be stored as plain function pointers, and a check reports a bad file by throwing.
  // Some loaders take the folder and others the file's full path, so a new entry has to suit its
  // loader.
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
         // At run time a picture that cannot be drawn leaves its look to its shape; here it is
         // named.
         engine::sdl::Looks::Load(folder + "/" + engine::sdl::Looks::kFileName)
             .CheckPictures(std::string(engine::sdl::Looks::kArtFolder) + "/" +
                                engine::sdl::Looks::kManifestName,
                            folder);
       }},
      {CampaignContent::kFileName,
       [](const std::string& folder) {
         const std::string enemies_path = folder + "/" + EnemyContent::kFileName;
         // The campaign's file is parsed against the enemies, so they are read first and the entry
         // names their file as its `against`. The path is kept in a variable because
         // MultiplayerBundle takes it along with the enemies.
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
         LoadSkinCatalogue(folder, LoadEnemyContent(folder + "/" + EnemyContent::kFileName));
       },
       EnemyContent::kFileName},
      {LootLooks::kFileName, [](const std::string& folder) { LoadLootLooks(folder); }},
      {BoosterLooks::kFileName, [](const std::string& folder) { LoadBoosterLooks(folder); }},
      {MerchantOffers::kFileName, [](const std::string& folder) { LoadMerchantOffers(folder); }},
      {ShopContent::kFileName, [](const std::string& folder) { LoadShopContent(folder); }},
      {MultiplayerContent::kWordsFile,
       [](const std::string& folder) { LoadWords(folder + "/" + MultiplayerContent::kWordsFile); }},
      {MultiplayerContent::kBotNamesFile,
       [](const std::string& folder) {
         // The bot names are checked against the words file, which is read afresh here; the
         // dereferenced result lives until the whole call has ended.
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

}  // namespace corvane
