#pragma once

#include "foundation/store/data_serializer.h"

namespace corvane {

// The popups the map shows at its next start-up once they are due: rate-us and the chat-server
// invitation. The completion rule sets them; the map reads and removes them.
class MapPopupFlags {
 public:
  static constexpr const char* kRateUsKey = "show_rate_us";
  static constexpr const char* kJoinOurDiscordKey = "show_join_our_discord";

  static DataSerializer<bool> GetShouldShowRateUsPopupSerializer(engine::Engine& engine) {
    return DataSerializer<bool>(engine, kRateUsKey);
  }
  static DataSerializer<bool> GetShouldShowJoinOurDiscordPopupSerializer(engine::Engine& engine) {
    return DataSerializer<bool>(engine, kJoinOurDiscordKey);
  }
  // Written in the background; the map reads them a scene load later.
  static void SetShouldShowRateUsPopup(engine::Engine& engine) {
    GetShouldShowRateUsPopupSerializer(engine).SaveInBackground(true);
  }
  static void SetShouldShowJoinOurDiscordPopup(engine::Engine& engine) {
    GetShouldShowJoinOurDiscordPopupSerializer(engine).SaveInBackground(true);
  }
};

}  // namespace corvane
