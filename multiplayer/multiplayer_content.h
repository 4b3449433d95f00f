#pragma once

// The online mode's content: the name filter's word list, the bots' names, the avatars and the
// texts of the PvP screens, each read from its file under assets/ and checked once at start.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "foundation/encounter/encounter_action.h"
#include "foundation/encounter/enemy_config.h"
#include "multiplayer/names/multiplayer_name_checker.h"
#include "multiplayer/protocol/multiplayer_types.h"

namespace corvane {

// One avatar: the template that draws it as the duel's opponent (its sprite is the portrait),
// and its silhouette and outline pictures.
struct AvatarData {
  CharacterSkinType type = CharacterSkinType::None;
  EnemyConfig enemy_config;
  std::string all_black_sprite;
  std::string colored_outline_sprite;
};

struct MultiplayerTexts {
  // The searching screen's line for each booster; None's is empty.
  std::map<BoosterType, std::string> booster_info;
  std::string share_subject;
  // Followed by one emoji per icon of the room code.
  std::string share_text;
  // The PvP tab's line when no game server is named in the settings.
  std::string online_not_set_up;
};

struct MultiplayerContent {
  static constexpr const char* kWordsFile = "multiplayer_words.json";
  static constexpr const char* kBotNamesFile = "multiplayer_bot_names.json";
  static constexpr const char* kAvatarsFile = "multiplayer_avatars.json";
  static constexpr const char* kTextsFile = "multiplayer_texts.json";
  static constexpr std::size_t kMinBotNameLength = 2;
  static constexpr std::size_t kMaxBotNameLength = 13;

  std::shared_ptr<const MultiplayerNameChecker> name_checker;
  std::vector<std::string> bot_names;
  // In the file's order; every avatar but None is there once.
  std::vector<AvatarData> avatars;
  MultiplayerTexts texts;
};

// Each file on its own, as the start checks it; every fault raises engine::ContentError naming the
// file and the field.
std::shared_ptr<const MultiplayerNameChecker> LoadWords(const std::string& path);
std::vector<std::string> LoadBotNames(const std::string& path,
                                      const MultiplayerNameChecker& name_checker);
std::vector<AvatarData> LoadAvatars(const std::string& path);
MultiplayerTexts LoadTexts(const std::string& path);

// Reads and checks the four files; every fault raises engine::ContentError naming the file and the
// field. Bot names must pass the word filter.
MultiplayerContent LoadMultiplayerContent(const std::string& assets_folder);

// Hands the content read at start to the engine's online pieces.
void UseMultiplayerContent(engine::Engine& engine, std::shared_ptr<const MultiplayerContent> content);

// The content handed to the engine; an engine composed without it (a test, a tool) reads its
// assets folder's once.
const MultiplayerContent& LoadedMultiplayerContent(engine::Engine& engine);

}  // namespace corvane
