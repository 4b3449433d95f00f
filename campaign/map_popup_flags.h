#pragma once

#include "foundation/store/data_serializer.h"

namespace corvane {

// The popups the map shows at its next start-up once they are due: rate-us and the chat-server
// invitation. The completion rule sets them; the map reads and removes them.
class MapPopupFlags {
 public:
  static constexpr const char* kRateUsKey = "show_rate_us";
  static constexpr const char* kJoinOurDiscordKey = "show_join_our_discord";

  static DataSerializer<bool> GetShouldShowRateUsPopupSerializer() {
    return DataSerializer<bool>(kRateUsKey);
  }
  static DataSerializer<bool> GetShouldShowJoinOurDiscordPopupSerializer() {
    return DataSerializer<bool>(kJoinOurDiscordKey);
  }
  // Written in the background; the map reads them a scene load later.
  static void SetShouldShowRateUsPopup() {
    GetShouldShowRateUsPopupSerializer().SaveInBackground(true);
  }
  static void SetShouldShowJoinOurDiscordPopup() {
    GetShouldShowJoinOurDiscordPopupSerializer().SaveInBackground(true);
  }
};

}  // namespace corvane
