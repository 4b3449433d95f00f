/*
 * Performs one blocking HTTPS exchange per call and reports either a response or an error text.
 * SendHttps first refuses what it will not send (other schemes, headers with line breaks, methods
 * besides GET and POST), then sets up a curl handle of its own, runs it and sorts the outcome. The
 * body is gathered through WriteBody, which stops the transfer at the cap. Calls share only the
 * one-time curl setup and the attempt counter. StatusName and LogExcerpt turn results into text
 * for people.
 */
#include "services/https_client.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>

namespace corvane {
namespace {

std::atomic<std::uint64_t> attempts{0};

// Concurrent first calls wait here until one of them has finished the global setup, which not
// every libcurl build can run from several threads at once.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct BodySink {
  std::string body;
  std::size_t cap = 0;
  bool over_cap = false;
};

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& sink = *static_cast<BodySink*>(user);
  const std::size_t bytes = size * count;
  // The piece that would cross the cap is dropped whole: with a cap of 1048576 and 1048000 bytes
  // held, another 1000 end the transfer. `over_cap` lets SendHttps tell this from other write
  // errors.
  if (sink.body.size() + bytes > sink.cap) {
    sink.over_cap = true;
    return 0;  // makes curl end the transfer
  }
  sink.body.append(data, bytes);
  return bytes;
}

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Rounds to the nearest millisecond, so 0.0126 gives 13. Zero and negative values become 1,
// because curl takes a 0 as no limit or as its own default, not as an immediate timeout.
long Milliseconds(double seconds) {
  return seconds <= 0 ? 1 : static_cast<long>(seconds * 1000.0 + 0.5);
}

bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

HttpsResult SendHttps(const HttpsSettings& settings, const HttpsRequest& request) {
  InitCurlOnce();
  HttpsResult result;
  if (request.url.rfind("https://", 0) != 0) {
    result.error = "refused a non-https address";
    return result;
  }
  const std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) {
    result.error = "could not start an exchange";
    return result;
  }
  std::unique_ptr<curl_slist, ListDeleter> headers;
  for (const auto& [name, value] : request.headers) {
    // Each entry becomes one header line, and a line break inside it would begin another header.
    if (HasLineBreak(name) || HasLineBreak(value)) {
      result.error = "refused a header holding a line break";
      return result;
    }
    // On failure curl returns null and leaves the old list alone, so `headers` still owns and
    // frees it. On success the result is normally the same head, hence release before reset: a
    // plain reset would free the list just extended.
    curl_slist* grown = curl_slist_append(headers.get(), (name + ": " + value).c_str());
    if (grown == nullptr) {
      result.error = "out of memory for the headers";
      return result;
    }
    (void)headers.release();
    headers.reset(grown);
  }

  BodySink sink;
  sink.cap = settings.max_body_bytes;
  char error_text[CURL_ERROR_SIZE] = {};
  CURL* const handle = easy.get();
  curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings.ca_bundle.empty()) {
    curl_easy_setopt(handle, CURLOPT_CAINFO, settings.ca_bundle.c_str());
  }
  // Keeps curl from using signals for its timeouts, which matters because this may run on any
  // thread.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(settings.connect_timeout_seconds));
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, Milliseconds(settings.timeout_seconds));
  // Turns away a response that announces too large a length before its body is read; WriteBody
  // covers those that announce none. A cap of 0 means no limit to this option, but WriteBody still
  // applies it.
  curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(settings.max_body_bytes));
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(handle, CURLOPT_USERAGENT, "corvane");
  if (headers) curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  if (request.method == "POST") {
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    // curl keeps this pointer without copying, so `request.body` has to stay unchanged until the
    // exchange ends. The explicit size lets the body hold zero bytes.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.body.size()));
  } else if (request.method != "GET") {
    result.error = "refused the method " + request.method;
    return result;
  }

  // Counted after the checks, so a refused request does not count while one that fails on the
  // network does.
  attempts.fetch_add(1, std::memory_order_relaxed);
  const CURLcode code = curl_easy_perform(handle);
  // Covers the transfer only: a 404 or a 302 is still a response, with success() false.
  if (code != CURLE_OK) {
    if (sink.over_cap || code == CURLE_FILESIZE_EXCEEDED) {
      result.error = "the response body is larger than " + std::to_string(sink.cap) + " bytes";
    } else {
      // curl does not fill the buffer for every error; the general text for the code stands in
      // when it is empty.
      result.error = error_text[0] != '\0' ? std::string(error_text) : curl_easy_strerror(code);
    }
    return result;
  }
  // Has to be a long, since curl writes one through the pointer.
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  result.response = HttpsResponse{status, std::move(sink.body)};
  return result;
}

std::uint64_t HttpsAttemptCount() { return attempts.load(std::memory_order_relaxed); }

std::string StatusName(long status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status " + std::to_string(status);
  }
}

std::string LogExcerpt(std::string_view text, std::size_t max_chars) {
  std::string excerpt;
  for (const char c : text.substr(0, max_chars)) {
    // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, are not taken for negative values
    // and escaped.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      char escaped[8];
      // A newline becomes the four characters \x0a. `max_chars` counts characters of the input, so
      // the excerpt can come out longer than that.
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      excerpt += escaped;
    } else {
      excerpt += c;
    }
  }
  if (text.size() > max_chars) excerpt += "...";
  return excerpt;
}

}  // namespace corvane
