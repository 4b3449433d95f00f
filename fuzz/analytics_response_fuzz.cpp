// An analytics server's answer as the client reads it: the status (the first 8 bytes) named for
// the log and the body cut to a log line.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "services/https_client.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  long status = 0;
  if (size < sizeof status) return 0;
  std::memcpy(&status, data, sizeof status);
  const std::string_view body(reinterpret_cast<const char*>(data) + sizeof status,
                              size - sizeof status);
  corvane::StatusName(status);
  corvane::LogExcerpt(body);
  corvane::LogExcerpt(body, 8);
  return 0;
}
