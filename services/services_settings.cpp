/*
 * Reads the services' settings and checks the host, addresses, credential and certificate bundle,
 * throwing a ContentError that names the place of the bad value. One host name yields both default
 * addresses, which explicit settings can replace. The credential comes from the settings or,
 * failing that, from a separate file beside them.
 */
#include "services/services_settings.h"

#include <cctype>
#include <filesystem>

#include "engine/content.h"

namespace corvane {
namespace {

void RequireHttps(const SettingsFile& settings, const char* key, const std::string& url) {
  // rfind limited to position 0 is a prefix test; it does not search the rest of the text.
  if (url.empty() || url.rfind("https://", 0) == 0) return;
  throw engine::ContentError(settings.path(), std::string("/") + key,
                             "must be an https:// address (or empty to stay offline)");
}

void RequireHostName(const SettingsFile& settings, const std::string& host) {
  // An empty host passes the loop and means offline. Colons and slashes are refused because a port
  // and path are appended to the host later.
  for (const char c : host) {
    const bool allowed = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
    if (!allowed) {
      throw engine::ContentError(settings.path(), "/services_host",
                                 "must be a host name or an IPv4 address, without a scheme, port "
                                 "or path");
    }
  }
}

// Checked for its form only: the value itself must never reach a log line.
void RequireCredentialForm(const std::string& where, const std::string& field,
                           const std::string& credential) {
  bool has_colon = false;
  for (const char c : credential) {
    const auto byte = static_cast<unsigned char>(c);
    // Accepts space (0x20) to tilde (0x7e), which shuts out line breaks and other control
    // characters.
    if (byte < 0x20 || byte >= 0x7f) {
      throw engine::ContentError(where, field, "must be printable ASCII");
    }
    has_colon = has_colon || c == ':';
  }
  // Only the presence of a colon is required, so "user:" with an empty password passes.
  if (!has_colon) throw engine::ContentError(where, field, "must have the form user:password");
}

}  // namespace

ServicesSettings ReadServicesSettings(const SettingsFile& settings) {
  ServicesSettings read;
  const std::string host = settings.GetString("services_host", "");
  RequireHostName(settings, host);
  read.remote_config_url = settings.GetString(
      "remote_config_url", host.empty() ? "" : "https://" + host + ":9091/config/molleg");
  read.analytics_url =
      settings.GetString("analytics_url", host.empty() ? "" : "https://" + host + ":8080/");
  // Checked after the defaults are filled in, so an address written out in the settings meets the
  // same rule.
  RequireHttps(settings, "remote_config_url", read.remote_config_url);
  RequireHttps(settings, "analytics_url", read.analytics_url);

  read.analytics_credential = settings.GetString("analytics_credential", "");
  // A credential in the settings wins, and the file is then not read at all.
  if (!read.analytics_credential.empty()) {
    RequireCredentialForm(settings.path(), "/analytics_credential", read.analytics_credential);
  } else {
    const std::string file = settings.folder() + "/" + kAnalyticsCredentialFile;
    // A missing or empty file is no error: the credential stays empty.
    if (const auto credential = ReadSecretFile(file); credential && !credential->empty()) {
      // Names the file as the place of the error, since the value did not come from the settings.
      RequireCredentialForm(file, "", *credential);
      read.analytics_credential = *credential;
    }
  }

  read.https.ca_bundle = settings.GetString("ca_bundle", "");
  // Checked here so that a wrong path stops the reading of the settings instead of surfacing at
  // the first request.
  if (!read.https.ca_bundle.empty() && !std::filesystem::is_regular_file(read.https.ca_bundle)) {
    throw engine::ContentError(settings.path(), "/ca_bundle",
                               "names no readable file: " + read.https.ca_bundle);
  }
  // The field's own initial value is passed as the fallback, so the default is kept in one place,
  // the struct.
  read.https.connect_timeout_seconds =
      settings.GetNumber("http_connect_timeout_seconds", read.https.connect_timeout_seconds, 0.1, 60);
  read.https.timeout_seconds =
      settings.GetNumber("http_timeout_seconds", read.https.timeout_seconds, 0.1, 300);

  read.ads.simulate_no_fill = settings.GetBool("ads_simulate_no_fill", false);
  read.ads.simulate_show_failure = settings.GetBool("ads_simulate_show_failure", false);
  read.ads.countdown_seconds =
      settings.GetNumber("ads_countdown_seconds", read.ads.countdown_seconds, 0, 60);
  read.ads.load_seconds = settings.GetNumber("ads_load_seconds", read.ads.load_seconds, 0, 60);
  return read;
}

}  // namespace corvane
