#include "services/parvex_analytics.h"

#include <sys/utsname.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

#include "engine/engine.h"
#include "foundation/store/data_serializer.h"
#include "foundation/kiln_thread.h"
#include "foundation/managers.h"

namespace corvane {
namespace {

struct DeviceInfo {
  std::string os = "Linux";
  std::string machine = "unknown";
  std::string language = "English";
  std::string locale = "en";
};

// The user-interface language from the locale variables, as a two-letter code and its English
// name; the C and POSIX locales read as English.
std::pair<std::string, std::string> LanguageOfLocale() {
  static constexpr std::array<std::pair<const char*, const char*>, 16> kNames{{
      {"en", "English"}, {"de", "German"},  {"fr", "French"},     {"es", "Spanish"},
      {"it", "Italian"}, {"pt", "Portuguese"}, {"nl", "Dutch"},   {"ru", "Russian"},
      {"ja", "Japanese"}, {"zh", "Chinese"}, {"ko", "Korean"},    {"pl", "Polish"},
      {"tr", "Turkish"}, {"sv", "Swedish"},  {"da", "Danish"},    {"fi", "Finnish"},
  }};
  // Stays "en" when no variable is set or the deciding one is not a language code: "de_DE.UTF-8"
  // gives "de", while "C" leaves "en".
  std::string code = "en";
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || value[0] == '\0') continue;
    const std::string locale(value);
    // The third character must end the language part, so "pt_BR" passes but "POSIX" does not. The
    // casts matter because std::isalpha is undefined for negative char values.
    if (locale.size() >= 2 && std::isalpha(static_cast<unsigned char>(locale[0])) &&
        std::isalpha(static_cast<unsigned char>(locale[1])) &&
        (locale.size() == 2 || locale[2] == '_' || locale[2] == '.' || locale[2] == '@')) {
      code = {static_cast<char>(std::tolower(static_cast<unsigned char>(locale[0]))),
              static_cast<char>(std::tolower(static_cast<unsigned char>(locale[1])))};
    }
    // The first variable that is set decides, even when it names no language: LC_ALL=C with
    // LANG=de_DE still reads as English.
    break;
  }
  for (const auto& [known, name] : kNames) {
    if (code == known) return {code, name};
  }
  // A well-formed code missing from the table is kept, so "cs_CZ" gives "cs" with the name
  // "Unknown".
  return {code, "Unknown"};
}

// The machine is described by its kind only: its host name is the player's own business.
DeviceInfo ReadDeviceInfo() {
  DeviceInfo info;
  utsname name{};
  // If uname fails, the defaults of DeviceInfo stand.
  if (uname(&name) == 0) {
    info.os = std::string(name.sysname) + " " + name.release;
    info.machine = name.machine;
  }
  // The pair holds the code first and the name second, hence locale before language.
  std::tie(info.locale, info.language) = LanguageOfLocale();
  return info;
}

std::string RandomGuid() {
  std::random_device entropy;
  // std::random_device yields an unsigned int per call, so two draws fill the 64 bits.
  const auto word = [&entropy] {
    return (static_cast<std::uint64_t>(entropy()) << 32) | static_cast<std::uint64_t>(entropy());
  };
  const std::uint64_t high = word();
  return NewGuid(high, word());
}

DataSerializer<std::optional<MessageClientMeta>> ClientDataStore(engine::Engine& engine) {
  return DataSerializer<std::optional<MessageClientMeta>>(engine, ParvexAnalytics::kClientDataKey);
}

}  // namespace

ParvexAnalytics::ParvexAnalytics(AnalyticsSettings settings) : settings_(std::move(settings)) {}

ParvexAnalytics::~ParvexAnalytics() {
  // OnDisable clears log_sink_ after removing the sink, so this acts only when a sink is still
  // registered.
  if (log_sink_) engine::Log::RemoveSink(*log_sink_);
}

// Builds the record for an install that has none stored. It starts at session 1; Initialise raises
// the number on later runs.
MessageClientMeta ParvexAnalytics::FirstRunRecord() const {
  const DeviceInfo device = ReadDeviceInfo();
  MessageClientMeta meta;
  meta.platform = engine().platform().platform_name();
  meta.client_id = RandomGuid();
  meta.client_install_ts = engine().platform().wall_clock().NowLocal().ToIso8601();
  meta.identifier = kIdentifier;
  meta.language = device.language;
  meta.locale = device.locale;
  meta.device_name = device.machine;
  meta.model = device.machine;
  meta.session_num = 1;
  meta.debug = engine().platform().developer_build();
  return meta;
}

void ParvexAnalytics::Awake() {
  // A duplicate stops before it has a queue or a record. It stays uninitialised, so its posts are
  // dropped, and OnEnable adds no log sink for it.
  if (!ClaimSingleInstance(*this)) {
    duplicate_ = true;
    return;
  }
  KilnThread::InitKilnThread(engine(), false);
  main_queue_ = KilnThread::Queue(engine());
  // OnMainThread compares against this id, so Awake has to run on the main thread.
  main_thread_ = std::this_thread::get_id();
  session_meta_.session_id = RandomGuid();
  session_meta_.session_start_ts = engine().platform().wall_clock().NowLocal().ToIso8601();
  session_meta_.version = engine().platform().app_version();
  session_meta_.os = ReadDeviceInfo().os;
  session_meta_.seq_no = 1;
  Initialise();
}

// The install record is one small file, read here at creation; the client counts as initialised
// from the next frame's drain on, where StartSession is posted.
void ParvexAnalytics::Initialise() {
  const DataSerializer<std::optional<MessageClientMeta>> store = ClientDataStore(engine());
  std::optional<MessageClientMeta> loaded = store.LoadOrDefault();
  if (loaded && loaded->client_id.empty()) {
    // The game never writes a record without the install's id: keep it for a look rather than
    // write a new identity over it.
    store_detail::SetAside(engine(), store.key(), store.path(),
                           DamagedFileError(store.key(), "it holds no client_id"), ".damaged");
    loaded.reset();
  }
  MessageClientMeta meta;
  if (loaded) {
    meta = std::move(*loaded);
    if (meta.session_num < std::numeric_limits<int>::max()) ++meta.session_num;
  } else {
    meta = FirstRunRecord();
  }
  if (!settings_.credential.empty()) {
    auth_header_value_ = Base64(settings_.credential);
  } else if (online()) {
    engine::Log::Info("Analytics: no credential in the settings; messages go without one");
  }
  auto context = std::make_shared<SendContext>();
  context->url = settings_.url;
  if (!auth_header_value_.empty()) {
    context->headers.emplace_back("Authorization", "Basic " + auth_header_value_);
  }
  context->headers.emplace_back("PVQ-Game", kGame);
  context->headers.emplace_back("Content-Type", "application/json");
  context->https = settings_.https;
  send_context_ = std::move(context);
  client_meta_ = std::move(meta);
  SaveClientRecord();
  const engine::Ref<ParvexAnalytics> self(this);
  main_queue_->ExecuteInUpdate([self] {
    ParvexAnalytics* const analytics = self.get();
    if (analytics == nullptr) return;
    analytics->initialized_.store(true, std::memory_order_release);
    for (Pending& pending : analytics->pending_) {
      MessageClientMeta& client = *analytics->client_meta_;
      (pending.client ? client.custom_data : analytics->session_meta_.custom_data)[pending.key] =
          std::move(pending.value);
    }
    const bool client_changed = !analytics->pending_.empty();
    analytics->pending_.clear();
    if (client_changed) analytics->SaveClientRecord();
    analytics->PostEventMessage(AnalyticsEventType::StartSession);
  });
}

void ParvexAnalytics::SaveClientRecord() const {
  if (!client_meta_) return;
  ClientDataStore(engine()).SaveInBackground(client_meta_);
}

void ParvexAnalytics::OnEnable() {
  if (duplicate_ || log_sink_) return;
  const engine::Ref<ParvexAnalytics> self(this);
  // Called on whatever thread logged, under the log's lock: it only hands the entry on.
  log_sink_ = engine::Log::AddSink([self, main_queue = main_queue_](engine::LogLevel level,
                                                                    std::string_view message) {
    // Failed or dropped sends are logged as warnings, so they do not pass this filter and set off
    // further messages. The text is copied below because the string view need not outlive this
    // call.
    if (level != engine::LogLevel::Error) return;
    main_queue->ExecuteInUpdate([self, text = std::string(message)] {
      if (ParvexAnalytics* const analytics = self.get()) analytics->OnErrorLogged(text);
    });
  });
}

void ParvexAnalytics::OnDisable() {
  if (log_sink_) engine::Log::RemoveSink(*log_sink_);
  // Cleared so that a later OnEnable registers a sink again.
  log_sink_.reset();
}

void ParvexAnalytics::Update() {
  if (!initialized() || !client_meta_) return;
  const double step = engine().time().delta();
  session_meta_.session_length_float += step;
  client_meta_->total_playtime_float += step;
  // The fractions add up in the _float fields and only the result is cut to whole seconds: 59.98
  // shows as 59. Adding steps of 0.016 to an integer would never advance it. No save is flagged
  // here; play time is written with the next save.
  session_meta_.session_length = static_cast<int>(std::trunc(session_meta_.session_length_float));
  client_meta_->total_playtime = std::trunc(client_meta_->total_playtime_float);
}

void ParvexAnalytics::OnApplicationPause(bool paused) {
  nlohmann::ordered_json payload = nlohmann::ordered_json::object();
  payload["pause"] = paused;
  payload["scene"] = engine().active_scene();
  PostEventMessage(AnalyticsEventType::PauseSession, std::move(payload));
}

void ParvexAnalytics::OnApplicationQuit() {
  PostEventMessage(AnalyticsEventType::EndSession);
  // Called directly so that the change flagged by the EndSession post is saved at once instead of
  // waiting for the end of a frame.
  LateUpdate();
}

void ParvexAnalytics::LateUpdate() {
  // However many posts and custom values a frame brings, the flag folds them into one save.
  if (!client_record_changed_) return;
  client_record_changed_ = false;
  SaveClientRecord();
}

void ParvexAnalytics::OnDestroy() { LateUpdate(); }

void ParvexAnalytics::PostEventMessage(AnalyticsEventType event_type,
                                       nlohmann::ordered_json payload, bool, bool) {
  // Tested before the queue is used: initialisation happens after Awake has set main_queue_, so
  // past this line the pointer is set on any thread.
  if (!initialized()) return;
  if (!OnMainThread()) {
    const engine::Ref<ParvexAnalytics> self(this);
    main_queue_->ExecuteInUpdate([self, event_type, payload = std::move(payload)]() mutable {
      if (ParvexAnalytics* const analytics = self.get()) {
        analytics->PostOnMainThread(event_type, std::move(payload));
      }
    });
    return;
  }
  PostOnMainThread(event_type, std::move(payload));
}

void ParvexAnalytics::PostEventMessage(const std::string& event_name,
                                       const nlohmann::ordered_json& payload, bool set_context) {
  const std::optional<AnalyticsEventType> type = ParseAnalyticsEventType(event_name);
  if (!type) {
    engine::Log::Warning("Analytics: there is no event \"" + event_name + "\"; not posted");
    return;
  }
  PostEventMessage(*type, payload, false, set_context);
}

void ParvexAnalytics::PostOnMainThread(AnalyticsEventType event_type,
                                       nlohmann::ordered_json payload) {
  // Copied before the increment, so the first event carries seq_no 1 and the next 2. Numbering and
  // the save flag come before the online check and therefore also happen offline.
  const MessageSessionMeta session = session_meta_;
  ++session_meta_.seq_no;
  client_record_changed_ = true;
  if (!online()) return;
  // The lambda owns copies of both records, so the main thread can go on changing the originals
  // while a worker builds the text.
  Send("Analytics", [name = std::string(AnalyticsEventTypeName(event_type)),
                     payload = std::move(payload), client = *client_meta_, session] {
    return EventMessageText(name, payload, client, session);
  });
}

void ParvexAnalytics::OnErrorLogged(const std::string& message) {
  if (!initialized() || !online()) return;
  const double now = engine().time().unscaled_time();
  // With the default 10 seconds, a text sent at 100 is dropped at 104 and goes out again at 110.
  // The stored time does not move on a drop, so a fault logged every frame still gets through once
  // per window.
  if (const auto found = recent_logs_.find(message);
      found != recent_logs_.end() && now - found->second < settings_.log_repeat_seconds) {
    return;
  }
  // A threshold for tidying, not a cap: entries still inside their window stay, because they are
  // what suppresses repeats.
  if (recent_logs_.size() >= 256) {
    std::erase_if(recent_logs_, [&](const auto& entry) {
      return now - entry.second >= settings_.log_repeat_seconds;
    });
  }
  recent_logs_[message] = now;
  // The session is copied without raising seq_no, which counts events only.
  Send("Logs", [message, client = *client_meta_, session = session_meta_] {
    return LogMessageText(message, "", "Error", session, client);
  });
}

void ParvexAnalytics::Send(const char* message_type, std::function<std::string()> build_body) {
  // Send runs on the main thread only and workers only subtract, so the count cannot pass the
  // limit between this load and the fetch_add.
  if (in_flight_->load() >= settings_.max_in_flight) {
    // The exchange lets only the first drop log; later drops stay silent until the flag is cleared
    // by the worker that brings the count to zero.
    if (!warned_full_->exchange(true)) {
      engine::Log::Warning("Analytics: " + std::to_string(settings_.max_in_flight) +
                           " messages are still on their way; dropping new ones until they land");
    }
    return;
  }
  in_flight_->fetch_add(1);
  // Captures shared pointers and values but not `this`, so a job may finish after the component is
  // gone.
  engine().platform().workers().Post(
      [context = send_context_, build_body = std::move(build_body), in_flight = in_flight_,
       warned_full = warned_full_, type = message_type] {
        HttpsRequest request;
        request.method = "POST";
        request.url = context->url;
        request.headers.reserve(context->headers.size() + 1);
        request.headers.emplace_back("PVQ-Message-Type", type);
        request.headers.insert(request.headers.end(), context->headers.begin(),
                               context->headers.end());
        request.body = build_body();
        const HttpsResult result = SendHttps(context->https, request);
        if (!result.response) {
          engine::Log::Warning(std::string("Analytics: a message (") + type +
                               ") was not sent: " + result.error);
        } else if (!result.response->success()) {
          engine::Log::Warning("Analytics: the server answered " +
                               std::to_string(result.response->status) + " " +
                               StatusName(result.response->status) + " to a message (" +
                               std::string(type) + "): " + LogExcerpt(result.response->body));
        }
        // fetch_sub returns the count before subtracting, so 1 means the last message has landed.
        // Going from 32 to 31 does not rearm the warning, which would otherwise repeat while the
        // count hovers at the limit.
        if (in_flight->fetch_sub(1) == 1) warned_full->store(false);
      });
}

void ParvexAnalytics::AddCustomClientData(const std::string& key, nlohmann::ordered_json value) {
  if (!initialized() || !client_meta_) {
    pending_.push_back({true, key, std::move(value)});
    return;
  }
  client_meta_->custom_data[key] = std::move(value);
  client_record_changed_ = true;
}

void ParvexAnalytics::AddCustomSessionData(const std::string& key, nlohmann::ordered_json value) {
  if (!initialized()) {
    pending_.push_back({false, key, std::move(value)});
    return;
  }
  // Session data is not part of the stored install record, so no save is flagged.
  session_meta_.custom_data[key] = std::move(value);
}

nlohmann::ordered_json ParvexAnalytics::GetCustomClientData() const {
  return initialized() && client_meta_ ? client_meta_->custom_data
                                       : nlohmann::ordered_json::object();
}

const std::string& ParvexAnalytics::GetClientId() const {
  // Gives the returned reference something lasting to refer to when there is no record yet.
  static const std::string none;
  return client_meta_ ? client_meta_->client_id : none;
}

const MessageClientMeta* ParvexAnalytics::GetClientMetaData() const {
  // Points at the live record, whose play time changes every frame; copy it to keep a snapshot.
  return initialized() && client_meta_ ? &*client_meta_ : nullptr;
}

}  // namespace corvane
