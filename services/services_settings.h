#pragma once

// What the online services read from the game's settings file (see foundation/settings_file.h and
// the README's list of settings).

#include <string>

#include "foundation/settings_file.h"
#include "services/https_client.h"

namespace corvane {

// How the desktop ad provider behaves, so that every path of the ads can be reached by hand.
struct DesktopAdsSettings {
  // Every load reports no fill.
  bool simulate_no_fill = false;
  // Every show fails.
  bool simulate_show_failure = false;
  // How long the card counts down (unscaled seconds) before its close button shows.
  double countdown_seconds = 5;
  // How long a load takes (real seconds).
  double load_seconds = 1;
};

struct ServicesSettings {
  // Empty: offline, nothing is fetched.
  std::string remote_config_url;
  // Empty: offline, events and logs are dropped.
  std::string analytics_url;
  // "user:password"; empty sends no Authorization header. Never logged.
  std::string analytics_credential;
  HttpsSettings https;
  DesktopAdsSettings ads;

  bool online() const { return !remote_config_url.empty() || !analytics_url.empty(); }
};

// The file name, beside the settings file, that may hold the analytics credential.
inline constexpr const char* kAnalyticsCredentialFile = "analytics_credential";

// Reads every services setting; throws engine::ContentError naming the member (or variable) that
// is wrong. With "services_host" set, the two addresses default to that host's standard ports.
ServicesSettings ReadServicesSettings(const SettingsFile& settings);

}  // namespace corvane
