#pragma once

// HTTPS exchanges for the online services, through libcurl. The peer's certificate and host name
// are always verified (against the system's certificates and, when set, one extra CA bundle file);
// there is no switch to turn that off. Only https:// addresses are spoken to and redirects are
// not followed. Everything that comes back is untrusted: the body is read up to a cap and the
// exchange is bounded in time.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane {

struct HttpsSettings {
  // A PEM file of extra certificate authorities (a self-hosted server, the tests); empty: only
  // the system's.
  std::string ca_bundle;
  double connect_timeout_seconds = 5;
  double timeout_seconds = 10;
  std::size_t max_body_bytes = 1024 * 1024;
};

struct HttpsRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

struct HttpsResponse {
  long status = 0;
  std::string body;

  bool success() const { return status >= 200 && status < 300; }
};

// A response, or why there was none (refused, timed out, certificate, body over the cap).
struct HttpsResult {
  std::optional<HttpsResponse> response;
  std::string error;
};

// Blocking; any thread. Never throws for what the network does.
HttpsResult SendHttps(const HttpsSettings& settings, const HttpsRequest& request);

// How many exchanges this process has started, so a test can show that an offline game never
// tried one.
std::uint64_t HttpsAttemptCount();

// "OK", "Not Found", ...: the status code's reason phrase, or "Status N".
std::string StatusName(long status);

// A short, single-line piece of an untrusted text for a log line: control characters escaped,
// cut at `max_chars`.
std::string LogExcerpt(std::string_view text, std::size_t max_chars = 160);

}  // namespace corvane
