#pragma once

// The analytics wire format: the two metadata records every message carries, the event message
// and the log message. Members are written in the order listed here, compactly, nulls included.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace corvane {

// Named values added at run time; members keep the order in which they were first added.
struct CustomDataHolder {
  nlohmann::ordered_json custom_data = nlohmann::ordered_json::object();
};

// One per install, kept in "/pvq_client_data". The device fields keep the values of the first run.
struct MessageClientMeta : CustomDataHolder {
  std::string platform;
  std::string client_id;
  // ISO 8601 local time with its offset ("2024-05-01T18:30:00+02:00").
  std::string client_install_ts;
  std::string identifier;
  std::string language;
  std::string locale;
  std::string device_name;
  std::string model;
  int session_num = 1;
  bool debug = false;
  // Seconds of play over all runs. A double: a float stops counting seconds after about 145 hours.
  double total_playtime_float = 0;
  // The same cut to whole seconds, still written as a decimal number ("125.0").
  double total_playtime = 0;
};

// One per process.
struct MessageSessionMeta : CustomDataHolder {
  std::string session_id;
  int session_length = 0;
  std::string session_start_ts;
  std::string version;
  std::string os;
  int seq_no = 1;
  // Not sent.
  double session_length_float = 0;
};

void to_json(nlohmann::json& json, const MessageClientMeta& meta);
// Members missing from the file keep the record's defaults; a member of the wrong type throws.
void from_json(const nlohmann::json& json, MessageClientMeta& meta);

nlohmann::ordered_json ToWire(const MessageClientMeta& meta);
nlohmann::ordered_json ToWire(const MessageSessionMeta& meta);

// {"event_data", "data": {"event_name"}, "client_meta", "session_meta", "context": null,
// "previous_context": null}; a null payload is sent as {}.
std::string EventMessageText(const std::string& event_name, const nlohmann::ordered_json& payload,
                             const MessageClientMeta& client, const MessageSessionMeta& session);
// {"log", "stack_trace", "type", "session_meta", "client_meta"}.
std::string LogMessageText(const std::string& log, const std::string& stack_trace,
                           const std::string& type, const MessageSessionMeta& session,
                           const MessageClientMeta& client);

// A random version 4 GUID in the 36-character hyphenated lower-case form.
std::string NewGuid(std::uint64_t high, std::uint64_t low);

// The Base64 text of the bytes.
std::string Base64(std::string_view bytes);

}  // namespace corvane
