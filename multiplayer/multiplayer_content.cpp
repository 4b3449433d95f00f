/*
 * Reads the four content files under the assets folder into one MultiplayerContent and keeps it in
 * the engine's session. Each loader checks while it reads and gives up at the first fault through
 * Fail, which does not return. The word list has to come first, because its checker judges the bot
 * names. UseMultiplayerContent fills the session's slot, and LoadedMultiplayerContent fills it
 * from disk only when it is still empty.
 */
#include "multiplayer/multiplayer_content.h"

#include <optional>
#include <set>

#include "engine/content.h"
#include "foundation/store/enum_text.h"

namespace corvane {

std::shared_ptr<const MultiplayerNameChecker> LoadWords(const std::string& path) {
  const engine::ContentNode root = engine::LoadContent(path);
  const engine::ContentNode words = root["words"];
  // Only the shape is checked here; an empty list is refused by the checker's constructor, which
  // gets the path so that its errors can name the file.
  if (!words.is_array()) words.Fail("must be a list of texts");
  std::vector<std::string> list;
  for (std::size_t i = 0; i < words.size(); ++i) list.push_back(words.At(i).As<std::string>());
  return std::make_shared<const MultiplayerNameChecker>(list, path);
}

std::vector<std::string> LoadBotNames(const std::string& path,
                                      const MultiplayerNameChecker& checker) {
  const engine::ContentNode root = engine::LoadContent(path);
  const engine::ContentNode names = root["names"];
  if (!names.is_array() || names.size() == 0) names.Fail("must be a list of one name or more");
  std::vector<std::string> list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const engine::ContentNode node = names.At(i);
    std::string name = node.As<std::string>();
    // This counts bytes, which equal characters for each name that also passes the ASCII test
    // below.
    if (name.size() < MultiplayerContent::kMinBotNameLength ||
        name.size() > MultiplayerContent::kMaxBotNameLength) {
      node.Fail("must be 2 to 13 characters, not " + node.Quoted());
    }
    for (const char c : name) {
      // Holds whether char is signed or not: a UTF-8 byte such as 0xC3 is negative when signed and
      // fails the first test, or 195 when unsigned and fails the second.
      if (c < 0x20 || c > 0x7E) node.Fail("must be printable ASCII, not " + node.Quoted());
    }
    // Matches rather than Check, which would write a log line for each bot name.
    if (checker.Matches(name)) node.Fail("is refused by the word filter: " + node.Quoted());
    list.push_back(std::move(name));
  }
  return list;
}

std::vector<AvatarData> LoadAvatars(const std::string& path) {
  const engine::ContentNode root = engine::LoadContent(path);
  const engine::ContentNode avatars = root["avatars"];
  if (!avatars.is_array()) avatars.Fail("must be a list");
  std::vector<AvatarData> list;
  std::set<CharacterSkinType> seen;
  for (std::size_t i = 0; i < avatars.size(); ++i) {
    const engine::ContentNode node = avatars.At(i);
    const engine::ContentNode type_node = node["type"];
    const auto type = ParseCharacterSkinType(type_node.As<std::string>());
    if (!type || *type == CharacterSkinType::None) {
      type_node.Fail("is not an avatar: " + type_node.Quoted());
    }
    // The insert also records the type for the completeness check after the loop.
    if (!seen.insert(*type).second) type_node.Fail("is listed twice");
    AvatarData avatar;
    avatar.type = *type;
    avatar.enemy_config = ParseEnemyConfig(node["enemy"]);
    avatar.all_black_sprite = node.Get<std::string>("all_black_sprite");
    avatar.colored_outline_sprite = node.Get<std::string>("colored_outline_sprite");
    list.push_back(std::move(avatar));
  }
  // A peer may name any avatar, and the game must draw what it names.
  for (int number = 1; number < kCharacterSkinTypeCount; ++number) {
    // Number 0 is left out; with a count of 5, numbers 1 to 4 must each have been seen.
    const auto type = static_cast<CharacterSkinType>(number);
    if (!seen.contains(type)) avatars.Fail("has no entry for " + CharacterSkinTypeName(type));
  }
  return list;
}

MultiplayerTexts LoadTexts(const std::string& path) {
  const engine::ContentNode root = engine::LoadContent(path);
  MultiplayerTexts texts;
  const engine::ContentNode info = root["booster_info"];
  for (const auto& entry : EnumNames<BoosterType>::table) {
    // The enum's name table drives the reads, so a booster added there is looked up in the file
    // under its table name.
    texts.booster_info[entry.value] = info.Get<std::string>(entry.name);
  }
  texts.share_subject = root.Get<std::string>("share_subject");
  texts.share_text = root.Get<std::string>("share_text");
  texts.online_not_set_up = root.Get<std::string>("online_not_set_up");
  return texts;
}

namespace {

// The session's slot for the content. Its type is local to this file, so other code reaches it
// through the two functions below.
struct LoadedContent {
  std::shared_ptr<const MultiplayerContent> content;
};

}  // namespace

void UseMultiplayerContent(engine::Engine& engine, std::shared_ptr<const MultiplayerContent> content) {
  engine.Session<LoadedContent>().content = std::move(content);
}

// The reference points into the content the slot holds. If UseMultiplayerContent later replaces
// it, an earlier reference stays valid only while another shared_ptr keeps the old content alive.
const MultiplayerContent& LoadedMultiplayerContent(engine::Engine& engine) {
  LoadedContent& loaded = engine.Session<LoadedContent>();
  if (!loaded.content) {
    loaded.content =
        std::make_shared<const MultiplayerContent>(LoadMultiplayerContent(engine.platform().assets_folder()));
  }
  return *loaded.content;
}

MultiplayerContent LoadMultiplayerContent(const std::string& assets_folder) {
  const std::string folder = assets_folder + "/";
  MultiplayerContent content;
  content.name_checker = LoadWords(folder + MultiplayerContent::kWordsFile);
  content.bot_names = LoadBotNames(folder + MultiplayerContent::kBotNamesFile, *content.name_checker);
  content.avatars = LoadAvatars(folder + MultiplayerContent::kAvatarsFile);
  content.texts = LoadTexts(folder + MultiplayerContent::kTextsFile);
  return content;
}

}  // namespace corvane
