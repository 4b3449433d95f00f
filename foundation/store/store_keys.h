#pragma once

#include "foundation/store/data_serializer.h"

namespace corvane {

// Stores of the map's last played and unlocked chapter and wanted. The chapter and wanted
// enumerations belong to the campaign, which names them as the template argument.
class LastPlayedSerializer {
 public:
  template <class ChapterType>
  static DataSerializer<ChapterType> GetLastChapterSerializer() {
    return DataSerializer<ChapterType>("last_played_chapter");
  }
  template <class WantedType>
  static DataSerializer<WantedType> GetLastWantedSerializer() {
    return DataSerializer<WantedType>("last_played_wanted");
  }
  template <class WantedType>
  static DataSerializer<WantedType> GetLastCompleteSerializer() {
    return DataSerializer<WantedType>("last_complete_wanted");
  }
  template <class WantedType>
  static DataSerializer<WantedType> GetLastUnlockedWantedSerializerForScroll() {
    return DataSerializer<WantedType>("last_unlocked_wanted_scroll");
  }
  template <class WantedType>
  static DataSerializer<WantedType> GetLastUnlockedWantedSerializer() {
    return DataSerializer<WantedType>("last_unlocked_wanted");
  }
  template <class ChapterType>
  static DataSerializer<ChapterType> GetChapterUnlockedSerializer() {
    return DataSerializer<ChapterType>("last_chapter_unlocked");
  }
};

class MenuDataSerializers {
 public:
  static DataSerializer<bool> GetJustUnlockedSkinsSerializer() {
    return DataSerializer<bool>("juskins");
  }
  static DataSerializer<bool> GetJustUnlockedShopSerializer() {
    return DataSerializer<bool>("jushop");
  }
};

}  // namespace corvane
