#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "campaign/campaign_types.h"
#include "foundation/encounter/enemy_config.h"
#include "foundation/interfaces/wanted_run.h"
#include "foundation/store/data_serializer.h"

namespace corvane {

class RemoteValueWarnings;

inline constexpr const char* kWantedProgressKey = "wanted_dn";
inline constexpr const char* kChapterLocksKey = "chapter_locks";

// One stage of a wanted: a fight with the enemy's hearts, or a merchant stop.
struct WantedEncounterConfig {
  EncounterType type = EncounterType::Fight;
  int enemy_hp_amount = 0;
};

// One wanted poster: its encounters (the last is the boss fight), its enemies, its tuning, what
// its poster shows, and the player's progress on it. Flags only ever rise.
struct WantedConfig {
  std::vector<WantedEncounterConfig> wanted_encounters;
  WantedType type = WantedType::None;
  std::string wanted_name;
  EnemyBundle enemy_bundle;
  int favor_player_pct = 0;
  bool unlocked = false;
  bool complete = false;
  // The poster: its number, whether it is hard, the line spoken over it and the boss picture.
  std::string number;
  bool is_hard = false;
  std::string level_text;
  std::string boss_sprite;

  // Raises the flags that the stored document holds; a flag already set is not read again. A
  // missing file, member or value of another kind reads as false.
  void LoadDynamicData(engine::Engine& engine);
  void LoadDynamicData(const nlohmann::json& document);
  // Sets the flag here and in the stored document (written in the background).
  void SetUnlockedState(engine::Engine& engine, bool value);
  void SetCompleteState(engine::Engine& engine, bool value);
  std::string GetDynamicDataKey() const { return WantedKey(type); }
  // The favour-the-player percentage at "wanted.<key>.ftp_pct", clamped to 0..100; a missing
  // document, path or number keeps the current value.
  void LoadDataFromRemoteConfig(const nlohmann::json* document, RemoteValueWarnings& warnings);
  // The document with a member for this wanted (both flags false) when it had none.
  nlohmann::json CreateJsonAndDefaultDataIfNeeded(nlohmann::json document) const;

  int GetOnlyEnemiesCount() const;

  static DataSerializer<nlohmann::json> GetWantedDataSerializer(engine::Engine& engine) {
    return DataSerializer<nlohmann::json>(engine, kWantedProgressKey);
  }
  // The stored progress document; a damaged file is set aside (logged) and reads as none.
  static nlohmann::json LoadWantedDocument(engine::Engine& engine);

 private:
  void SetState(engine::Engine& engine, const char* member, bool value);
};

// One chapter: its posters in order, the chapter its last poster opens, and whether it is open.
struct ChapterConfig {
  ChapterType chapter_type = ChapterType::None;
  std::vector<WantedConfig> wanted_config;
  // The template of the chapter's poster list on the map.
  std::string chapter_wanted_display_list;
  bool unlocked = false;
  ChapterType unlocks_chapter = ChapterType::None;

  void LoadDynamicData(engine::Engine& engine);
  void LoadDynamicData(const nlohmann::json& document);
  void SetUnlockedState(engine::Engine& engine, bool value);

  static DataSerializer<nlohmann::json> GetChapterLocksSerializer(engine::Engine& engine) {
    return DataSerializer<nlohmann::json>(engine, kChapterLocksKey);
  }
  static nlohmann::json LoadChapterDocument(engine::Engine& engine);
};

// The chapter's picture in the chapter carousel. A card may stand for a chapter that is never
// played (ComingSoon).
struct ChapterCard {
  ChapterType chapter = ChapterType::None;
  std::string title;
  std::string sprite;
  bool playable = true;
};

}  // namespace corvane
