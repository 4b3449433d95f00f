/*
 * Builds the JSON text of event and log messages, and converts the client record to and from its
 * JSON form. Both message builders put their own members beside the two metadata records, which
 * ToWire turns into ordered objects. In those, the order of the assignments is the order of the
 * output, so moving a line changes the message. Two helpers format a GUID from given bits and
 * encode bytes as Base64.
 */
#include "services/analytics_records.h"

#include <openssl/evp.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "foundation/store/json_types.h"

namespace corvane {
namespace {

nlohmann::ordered_json Ordered(const nlohmann::json& json) { return nlohmann::ordered_json(json); }

}  // namespace

// A plain json object sorts its members by name, so the order of this list has no effect; ToWire
// is the form that keeps an order.
void to_json(nlohmann::json& json, const MessageClientMeta& meta) {
  json = nlohmann::json{
      {"platform", meta.platform},
      {"client_id", meta.client_id},
      {"client_install_ts", meta.client_install_ts},
      {"identifier", meta.identifier},
      {"language", meta.language},
      {"locale", meta.locale},
      {"device_name", meta.device_name},
      {"model", meta.model},
      {"session_num", meta.session_num},
      {"debug", meta.debug},
      {"total_playtime_float", meta.total_playtime_float},
      {"total_playtime", meta.total_playtime},
      {"custom_data", nlohmann::json(meta.custom_data)},
  };
}

// The checks at the end run after the members have been filled in, so when this throws, meta may
// already hold values from the refused record and should not be used.
void from_json(const nlohmann::json& json, MessageClientMeta& meta) {
  ReadMember(json, "platform", meta.platform);
  ReadMember(json, "client_id", meta.client_id);
  ReadMember(json, "client_install_ts", meta.client_install_ts);
  ReadMember(json, "identifier", meta.identifier);
  ReadMember(json, "language", meta.language);
  ReadMember(json, "locale", meta.locale);
  ReadMember(json, "device_name", meta.device_name);
  ReadMember(json, "model", meta.model);
  ReadMember(json, "session_num", meta.session_num);
  ReadMember(json, "debug", meta.debug);
  ReadMember(json, "total_playtime_float", meta.total_playtime_float);
  ReadMember(json, "total_playtime", meta.total_playtime);
  // A missing or null custom_data leaves the holder as it was, by default an empty object; an
  // array, text or number is refused.
  if (const auto custom = json.find("custom_data"); custom != json.end() && !custom->is_null()) {
    if (!custom->is_object()) throw std::invalid_argument("custom_data must be an object");
    meta.custom_data = Ordered(*custom);
  }
  // NaN is not less than 0, so the sign test alone would let it through; isfinite stops it, and
  // infinity too.
  if (meta.session_num < 0 || !std::isfinite(meta.total_playtime_float) ||
      meta.total_playtime_float < 0) {
    throw std::invalid_argument("session_num or total_playtime out of range");
  }
}

nlohmann::ordered_json ToWire(const MessageClientMeta& meta) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["platform"] = meta.platform;
  json["client_id"] = meta.client_id;
  json["client_install_ts"] = meta.client_install_ts;
  json["identifier"] = meta.identifier;
  json["language"] = meta.language;
  json["locale"] = meta.locale;
  json["device_name"] = meta.device_name;
  json["model"] = meta.model;
  json["session_num"] = meta.session_num;
  json["debug"] = meta.debug;
  json["total_playtime_float"] = meta.total_playtime_float;
  json["total_playtime"] = meta.total_playtime;
  json["custom_data"] = meta.custom_data;
  return json;
}

nlohmann::ordered_json ToWire(const MessageSessionMeta& meta) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["session_id"] = meta.session_id;
  json["session_length"] = meta.session_length;
  json["session_start_ts"] = meta.session_start_ts;
  json["version"] = meta.version;
  json["os"] = meta.os;
  // This member and last_event have no field in the record. They are written as null so that the
  // names still appear in their places.
  json["app_build"] = nullptr;
  json["seq_no"] = meta.seq_no;
  json["last_event"] = nullptr;
  json["custom_data"] = meta.custom_data;
  return json;
}

std::string EventMessageText(const std::string& event_name, const nlohmann::ordered_json& payload,
                             const MessageClientMeta& client, const MessageSessionMeta& session) {
  nlohmann::ordered_json message = nlohmann::ordered_json::object();
  message["event_data"] = payload.is_null() ? nlohmann::ordered_json::object() : payload;
  // One pair that starts with a string is read by the library as an object, so this gives
  // {"event_name": ...} and not an array.
  message["data"] = nlohmann::ordered_json{{"event_name", event_name}};
  message["client_meta"] = ToWire(client);
  message["session_meta"] = ToWire(session);
  message["context"] = nullptr;
  message["previous_context"] = nullptr;
  // The -1 asks for compact text on one line. With the default error handler, a byte that is not
  // valid UTF-8 would throw and the event would have no text.
  return message.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string LogMessageText(const std::string& log, const std::string& stack_trace,
                           const std::string& type, const MessageSessionMeta& session,
                           const MessageClientMeta& client) {
  nlohmann::ordered_json message = nlohmann::ordered_json::object();
  message["log"] = log;
  message["stack_trace"] = stack_trace;
  message["type"] = type;
  message["session_meta"] = ToWire(session);
  message["client_meta"] = ToWire(client);
  // A logged text may hold bytes that are not UTF-8; they are replaced rather than refused.
  return message.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Adds no randomness of its own: the same two numbers give the same GUID, so the caller must
// supply random bits. Six of the 128 are overwritten; two zeros give
// 00000000-0000-4000-8000-000000000000.
std::string NewGuid(std::uint64_t high, std::uint64_t low) {
  high = (high & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
  // The top two bits become 10, so the fourth group starts with 8, 9, a or b.
  low = (low & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;    // RFC 4122 variant
  // 36 characters and the closing zero.
  char text[37];
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx",
                static_cast<unsigned>(high >> 32), static_cast<unsigned>((high >> 16) & 0xFFFF),
                static_cast<unsigned>(high & 0xFFFF), static_cast<unsigned>(low >> 48),
                static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
  return text;
}

std::string Base64(std::string_view bytes) {
  // Four characters for each started group of three bytes, plus one for the zero that
  // EVP_EncodeBlock writes at the end. Five bytes need 8 + 1 = 9; the call returns 8, and the
  // resize below drops the zero.
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                      reinterpret_cast<const unsigned char*>(bytes.data()),
                                      static_cast<int>(bytes.size()));
  text.resize(written < 0 ? 0 : static_cast<std::size_t>(written));
  return text;
}

}  // namespace corvane
