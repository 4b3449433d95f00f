#pragma once

#include <atomic>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"
#include "foundation/interfaces/analytics.h"
#include "foundation/kiln_thread.h"
#include "services/analytics_event_type.h"
#include "services/analytics_records.h"
#include "services/https_client.h"

namespace corvane {

struct AnalyticsSettings {
  // Empty: offline. Records are kept and play time counted, but nothing is sent.
  std::string url;
  // "user:password"; empty sends no Authorization header.
  std::string credential;
  HttpsSettings https;
  // Messages on their way at once; more are dropped, so a dead server cannot pile them up.
  int max_in_flight = 32;
  // The same error text is sent at most once in this many unscaled seconds, so a fault that logs
  // every frame cannot flood the server.
  double log_repeat_seconds = 10;
};

// The analytics client ("ParvexAnalytics"): one HTTPS POST per event and per error logged, each
// carrying the install's record (kept in "/pvq_client_data") and the run's. Fire and forget:
// nothing waits for the server, nothing is queued for later, nothing is retried.
//
// The records change only on the main thread; a post takes copies there (and the sequence number)
// and leaves building and sending the message to a worker. The install record is written through
// the store's background writer, so the newest copy always wins, once at the end of each frame in
// which it changed by a post or custom data (and at once on quitting).
class ParvexAnalytics : public engine::Component, public ParvexAnalyticsInterface {
 public:
  static constexpr const char* kClientDataKey = "/pvq_client_data";
  static constexpr const char* kGame = "molleg";
  static constexpr const char* kIdentifier = "corvane";

  explicit ParvexAnalytics(AnalyticsSettings settings = {});
  ~ParvexAnalytics() override;

  // Any thread. Dropped while not initialised; from another thread the post is handed to the main
  // thread and numbered there. `await_send` and `set_context` change nothing that is sent.
  void PostEventMessage(AnalyticsEventType event_type, nlohmann::ordered_json payload = nullptr,
                        bool await_send = false, bool set_context = false);
  // The same by the event's name; an unknown name is logged and dropped.
  void PostEventMessage(const std::string& event_name, const nlohmann::ordered_json& payload,
                        bool set_context) override;

  // Main thread. Sets `key` in the install record's custom data and saves the record; before the
  // client is initialised the value waits and is applied then.
  void AddCustomClientData(const std::string& key, nlohmann::ordered_json value);
  // Main thread. Sets `key` in the run's custom data (waiting, as above, until initialised).
  void AddCustomSessionData(const std::string& key, nlohmann::ordered_json value);
  // Empty before initialisation.
  nlohmann::ordered_json GetCustomClientData() const;
  const std::string& GetClientId() const;
  // Null until initialised.
  const MessageClientMeta* GetClientMetaData() const;
  const MessageSessionMeta& GetSessionMetaData() const { return session_meta_; }
  bool initialized() const { return initialized_.load(std::memory_order_acquire); }
  bool online() const { return !settings_.url.empty(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  struct Pending {
    bool client;
    std::string key;
    nlohmann::ordered_json value;
  };

  bool OnMainThread() const { return std::this_thread::get_id() == main_thread_; }
  MessageClientMeta FirstRunRecord() const;
  void Initialise();
  void SaveClientRecord() const;
  void PostOnMainThread(AnalyticsEventType event_type, nlohmann::ordered_json payload);
  void OnErrorLogged(const std::string& message);
  void Send(const char* message_type, std::function<std::string()> build_body);

  // What every message's request shares, built once and handed to the workers as it stands.
  struct SendContext {
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    HttpsSettings https;
  };

  AnalyticsSettings settings_;
  std::string auth_header_value_;
  std::shared_ptr<const SendContext> send_context_;
  // Where workers and the log sink hand their work to the main thread.
  std::shared_ptr<MainThreadQueue> main_queue_;
  std::thread::id main_thread_;
  MessageSessionMeta session_meta_;
  std::optional<MessageClientMeta> client_meta_;
  std::atomic<bool> initialized_{false};
  bool duplicate_ = false;
  bool client_record_changed_ = false;
  std::vector<Pending> pending_;
  std::optional<engine::Log::SinkId> log_sink_;
  // Error texts sent lately, with the unscaled time each was last sent.
  std::unordered_map<std::string, double> recent_logs_;
  std::shared_ptr<std::atomic<int>> in_flight_ = std::make_shared<std::atomic<int>>(0);
  std::shared_ptr<std::atomic<bool>> warned_full_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace corvane
