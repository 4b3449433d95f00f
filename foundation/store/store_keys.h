/*
 * Ties each store key to the kind of value kept under it, so callers get a serializer without
 * spelling the key. Each call builds a new serializer for the given engine, and the functions keep
 * no state of their own. The strings identify data already saved: after a change of key, the old
 * value is no longer found.
 */
#pragma once

#include "foundation/store/data_serializer.h"

namespace corvane {

// Stores of the map's last played and unlocked chapter and wanted. The chapter and wanted
// enumerations belong to the campaign, which names them as the template argument.
class LastPlayedSerializer {
 public:
  // The template argument is not part of the key, so the code that saves and the code that loads
  // must name the same type.
  template <class ChapterType>
  static DataSerializer<ChapterType> GetLastChapterSerializer(engine::Engine& engine) {
    return DataSerializer<ChapterType>(engine, "last_played_chapter");
  }
  template <class WantedType>
  static DataSerializer<WantedType> GetLastWantedSerializer(engine::Engine& engine) {
    return DataSerializer<WantedType>(engine, "last_played_wanted");
  }
  template <class WantedType>
  static DataSerializer<WantedType> GetLastCompleteSerializer(engine::Engine& engine) {
    return DataSerializer<WantedType>(engine, "last_complete_wanted");
  }
  // The scroll has a key of its own, so saving here leaves the value of
  // GetLastUnlockedWantedSerializer unchanged.
  template <class WantedType>
  static DataSerializer<WantedType> GetLastUnlockedWantedSerializerForScroll(
      engine::Engine& engine) {
    return DataSerializer<WantedType>(engine, "last_unlocked_wanted_scroll");
  }
  template <class WantedType>
  static DataSerializer<WantedType> GetLastUnlockedWantedSerializer(engine::Engine& engine) {
    return DataSerializer<WantedType>(engine, "last_unlocked_wanted");
  }
  template <class ChapterType>
  static DataSerializer<ChapterType> GetChapterUnlockedSerializer(engine::Engine& engine) {
    return DataSerializer<ChapterType>(engine, "last_chapter_unlocked");
  }
};

// Two independent bool stores; saving or removing one leaves the other as it was.
class MenuDataSerializers {
 public:
  static DataSerializer<bool> GetJustUnlockedSkinsSerializer(engine::Engine& engine) {
    return DataSerializer<bool>(engine, "juskins");
  }
  static DataSerializer<bool> GetJustUnlockedShopSerializer(engine::Engine& engine) {
    return DataSerializer<bool>(engine, "jushop");
  }
};

}  // namespace corvane
