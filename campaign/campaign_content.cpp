/*
 * Turns the campaign's content file into chapters, posters and carousel cards, and refuses content
 * that breaks the game's rules. Small readers each check one node and build one value, from
 * encounter to wanted to chapter; ParseCampaignContent then checks what spans several of them,
 * such as repeats, wanteds left out and missing cards. Problems are reported through Fail on the
 * node at fault, and the code after a Fail relies on it not returning. Enemy content must be
 * loaded first, because each wanted takes its enemy bundle from there.
 */
#include "campaign/campaign_content.h"

#include <map>
#include <set>

#include "engine/content.h"

namespace corvane {
namespace {

// The upper end of the hearts a fight may give its enemy; the lower end is 1, so a fight with 0 or
// 11 hearts is refused.
constexpr int kMaxEnemyHearts = 10;

// The wanteds that no chapter lists: the empty value and the online one.
bool BelongsToAChapter(WantedType type) {
  return type != WantedType::None && type != WantedType::Multiplayer;
}

// Fetches a member that must be a list with at least one item. The callers depend on that when
// they use front(), back() or At(0) without a check of their own.
engine::ContentNode List(const engine::ContentNode& parent, std::string_view member) {
  const engine::ContentNode list = parent[member];
  if (!list.is_array()) list.Fail("is not a list");
  if (list.size() == 0) list.Fail("is empty");
  return list;
}

WantedType ReadWantedType(const engine::ContentNode& node) {
  const auto name = node.As<std::string>();
  const auto type = ParseWantedType(name);
  // Has to stop an unknown name here, since the optional is dereferenced on the next line.
  if (!type) node.Fail("is not a wanted name: " + node.Quoted());
  return *type;
}

ChapterType ReadChapterType(const engine::ContentNode& node) {
  const auto name = node.As<std::string>();
  const auto type = ParseChapterType(name);
  if (!type) node.Fail("is not a chapter name: " + node.Quoted());
  return *type;
}

WantedEncounterConfig ReadEncounter(const engine::ContentNode& node) {
  WantedEncounterConfig encounter;
  const engine::ContentNode type = node["type"];
  const auto name = type.As<std::string>();
  if (name == "Fight") {
    encounter.type = EncounterType::Fight;
    encounter.enemy_hp_amount = node.GetBetween("enemy_hp_amount", 1, kMaxEnemyHearts);
  } else if (name == "Merchant") {
    encounter.type = EncounterType::Merchant;
    // A heart count on a merchant stop is refused, not ignored, so a stop mistyped as a merchant
    // shows up at load.
    if (node.Has("enemy_hp_amount")) node["enemy_hp_amount"].Fail("is for fights only");
  } else {
    type.Fail("is neither \"Fight\" nor \"Merchant\"");
  }
  return encounter;
}

// Reads the stops in order, then checks the sequence: a fight first, a fight last, and no two
// merchants in a row.
std::vector<WantedEncounterConfig> ReadEncounters(const engine::ContentNode& wanted) {
  const engine::ContentNode list = List(wanted, "wanted_encounters");
  std::vector<WantedEncounterConfig> encounters;
  for (std::size_t i = 0; i < list.size(); ++i) encounters.push_back(ReadEncounter(list.At(i)));
  if (encounters.front().type != EncounterType::Fight) {
    list.At(0).Fail("is not a fight: a wanted starts with a fight");
  }
  if (encounters.back().type != EncounterType::Fight) {
    list.At(list.size() - 1).Fail("is not a fight: a wanted ends with its boss fight");
  }
  // The last stop is known to be a fight by now, so each merchant has a stop after it to look at.
  // Fight, Merchant, Merchant, Fight fails at index 1.
  for (std::size_t i = 0; i + 1 < encounters.size(); ++i) {
    if (encounters[i].type == EncounterType::Merchant &&
        encounters[i + 1].type != EncounterType::Fight) {
      list.At(i).Fail("is a merchant stop not followed by a fight");
    }
  }
  return encounters;
}

// Builds one poster. Number, level text and boss picture are fetched with Get, while the name,
// percentage and flags have defaults; the flags given here are the starting state that stored
// progress can only raise.
WantedConfig ReadWanted(const engine::ContentNode& node, const EnemyContent& enemies) {
  WantedConfig wanted;
  wanted.type = ReadWantedType(node["type"]);
  if (!BelongsToAChapter(wanted.type)) node["type"].Fail("belongs to no chapter");
  wanted.wanted_name = node.GetOr<std::string>("wanted_name", "");
  wanted.wanted_encounters = ReadEncounters(node);
  wanted.favor_player_pct = node.GetOrBetween("favor_player_pct", 0, 0, 100);
  wanted.unlocked = node.GetOr<bool>("unlocked", false);
  wanted.complete = node.GetOr<bool>("complete", false);
  wanted.number = node.Get<std::string>("number");
  wanted.is_hard = node.GetOr<bool>("is_hard", false);
  wanted.level_text = node.Get<std::string>("level_text");
  wanted.boss_sprite = node.Get<std::string>("boss_sprite");
  const std::string name(WantedTypeName(wanted.type));
  // The bundle is matched by the wanted's type name, so the two content files have to use the same
  // names.
  const EnemyBundle* bundle = enemies.FindBundle(name);
  if (bundle == nullptr) {
    node["type"].Fail("has no enemy bundle in " + std::string(EnemyContent::kFileName));
  }
  // Copied into the config, since LoadCampaignContent drops its EnemyContent when it returns.
  wanted.enemy_bundle = *bundle;
  return wanted;
}

ChapterConfig ReadChapter(const engine::ContentNode& node, const EnemyContent& enemies) {
  ChapterConfig chapter;
  chapter.chapter_type = ReadChapterType(node["chapter_type"]);
  // ComingSoon may appear on a card but not as a chapter, which is what makes its card unplayable
  // later.
  if (chapter.chapter_type == ChapterType::None ||
      chapter.chapter_type == ChapterType::ComingSoon) {
    node["chapter_type"].Fail("is never played and has no configuration");
  }
  chapter.unlocks_chapter = ReadChapterType(node["unlocks_chapter"]);
  chapter.unlocked = node.GetOr<bool>("unlocked", false);
  chapter.chapter_wanted_display_list = node.GetOr<std::string>("chapter_wanted_display_list", "");
  const engine::ContentNode list = List(node, "wanted_config");
  for (std::size_t i = 0; i < list.size(); ++i) {
    chapter.wanted_config.push_back(ReadWanted(list.At(i), enemies));
  }
  return chapter;
}

// Banjo is where a new player starts and where the gates, the onboarding and the stats look.
void CheckBanjo(const engine::ContentNode& node, const ChapterConfig& banjo) {
  const engine::ContentNode list = node["wanted_config"];
  // Only the first place is fixed. The four wanteds below may stand anywhere in the list.
  if (banjo.wanted_config.front().type != WantedType::TutorialThree) {
    list.At(0)["type"].Fail("must be TutorialThree: a new player starts there");
  }
  for (const WantedType needed : {WantedType::BanjoOne, WantedType::VivorIvu,
                                  WantedType::BanjoThree, WantedType::BanjoFive}) {
    bool found = false;
    // Collects over the whole list, so a single match is enough whatever its position.
    for (const WantedConfig& wanted : banjo.wanted_config) found |= wanted.type == needed;
    if (!found) list.Fail("lacks " + std::string(WantedTypeName(needed)));
  }
}

ChapterCard ReadCard(const engine::ContentNode& node) {
  ChapterCard card;
  card.chapter = ReadChapterType(node["chapter"]);
  if (card.chapter == ChapterType::None) node["chapter"].Fail("names no chapter");
  card.title = node.Get<std::string>("title");
  card.sprite = node.Get<std::string>("sprite");
  return card;
}

}  // namespace

// Returns null for a chapter that is not in the list. The pointer goes into the chapters vector,
// so adding a chapter may leave it dangling.
const ChapterConfig* CampaignContent::FindChapter(ChapterType chapter) const {
  for (const ChapterConfig& config : chapters) {
    if (config.chapter_type == chapter) return &config;
  }
  return nullptr;
}

// Reads the chapters first and the cards second, because a card's playable flag and the final card
// check need the full list of chapters. Any broken rule ends the parse, so a returned content has
// passed all the checks below.
CampaignContent ParseCampaignContent(const engine::ContentNode& root, const EnemyContent& enemies) {
  CampaignContent content;
  const engine::ContentNode chapters = List(root, "chapters");
  std::map<WantedType, std::string> listed;  // where each wanted is listed
  for (std::size_t i = 0; i < chapters.size(); ++i) {
    const engine::ContentNode node = chapters.At(i);
    ChapterConfig chapter = ReadChapter(node, enemies);
    // Checked before the chapter is added, or it would find itself.
    if (content.FindChapter(chapter.chapter_type) != nullptr) {
      node["chapter_type"].Fail("repeats the chapter " +
                                std::string(ChapterTypeName(chapter.chapter_type)));
    }
    for (std::size_t j = 0; j < chapter.wanted_config.size(); ++j) {
      const WantedType type = chapter.wanted_config[j].type;
      // Index j fits both lists, because ReadChapter adds exactly one config for each item of the
      // node.
      const engine::ContentNode field = node["wanted_config"].At(j)["type"];
      // One map serves all chapters, so a wanted listed twice is caught within a chapter as well
      // as across two, and the message names the earlier place.
      if (const auto earlier = listed.find(type); earlier != listed.end()) {
        field.Fail("is already listed at " + earlier->second);
      }
      listed.emplace(type, field.field());
    }
    if (chapter.chapter_type == ChapterType::Banjo) CheckBanjo(node, chapter);
    content.chapters.push_back(std::move(chapter));
  }
  if (content.FindChapter(ChapterType::Banjo) == nullptr) chapters.Fail("has no Banjo chapter");
  // Goes through the enum's own name table, so a wanted added to the enum must also be listed in a
  // chapter, or loading fails. None and Multiplayer are exempt.
  for (const auto& entry : EnumNames<WantedType>::table) {
    if (BelongsToAChapter(entry.value) && !listed.contains(entry.value)) {
      chapters.Fail("lists the wanted " + std::string(entry.name) + " in no chapter");
    }
  }

  const engine::ContentNode cards = List(root, "cards");
  std::set<ChapterType> carded;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    ChapterCard card = ReadCard(cards.At(i));
    // insert reports false in second when the chapter already has a card.
    if (!carded.insert(card.chapter).second) cards.At(i)["chapter"].Fail("repeats a card");
    // Worked out from the chapters, not read from the file: a card is playable exactly when its
    // chapter was configured above. A ComingSoon card therefore gets false.
    card.playable = content.FindChapter(card.chapter) != nullptr;
    content.cards.push_back(std::move(card));
  }
  // Every chapter but the tutorial one (whose players are sent on to Banjo) can be the active
  // chapter, and the carousel shows the active chapter's card.
  for (std::size_t i = 0; i < content.chapters.size(); ++i) {
    const ChapterType type = content.chapters[i].chapter_type;
    if (type != ChapterType::Tutorial && !carded.contains(type)) {
      chapters.At(i)["chapter_type"].Fail("can be the active chapter but has no card in /cards");
    }
  }
  return content;
}

CampaignContent LoadCampaignContent(const std::string& assets_folder) {
  // Loaded first, as each wanted looks up its bundle while it is being read.
  const EnemyContent enemies = LoadEnemyContent(assets_folder + "/" + EnemyContent::kFileName);
  return ParseCampaignContent(engine::LoadContent(assets_folder + "/" + CampaignContent::kFileName),
                              enemies);
}

// The online wanted belongs to no chapter and ReadWanted refuses it, so its bundle is fetched
// directly from the enemy content.
EnemyBundle MultiplayerBundle(const EnemyContent& enemies, const std::string& enemies_path) {
  const EnemyBundle* online =
      enemies.FindBundle(std::string(WantedTypeName(WantedType::Multiplayer)));
  if (online == nullptr) {
    // There is no content node at hand to call Fail on, so the error is built from the path the
    // caller passes in, which serves only for this message.
    throw engine::ContentError(enemies_path, "/bundles", "has no bundle for Multiplayer");
  }
  return *online;
}

}  // namespace corvane
