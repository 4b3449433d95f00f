#include "services/parvex_remote_config.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "foundation/store/data_serializer.h"
#include "foundation/kiln_thread.h"
#include "foundation/managers.h"
#include "services/json_utils.h"

namespace corvane {
namespace {

DataSerializer<nlohmann::json> CacheStore(engine::Engine& engine) {
  return DataSerializer<nlohmann::json>(engine, ParvexRemoteConfig::kCacheKey);
}

// Remote documents are small; deeper nesting than this is no configuration and would only cost
// stack when copied or written.
constexpr int kMaxDepth = 64;

}  // namespace

std::optional<std::string> ParseRemoteConfigDocument(const std::string& body,
                                                     nlohmann::json& parsed) {
  // Measured on the raw text, before the parser builds a document from it.
  if (!JsonUtils::NestingWithin(body, kMaxDepth)) {
    return "the body nests deeper than " + std::to_string(kMaxDepth) + " levels";
  }
  try {
    parsed = nlohmann::json::parse(body);
  } catch (const nlohmann::json::exception&) {
    return "the body is not JSON: " + LogExcerpt(body);
  }
  // Valid JSON such as [1, 2] is refused too. `parsed` then already holds that value, so callers
  // may use it only when nullopt is returned.
  if (!parsed.is_object()) return "the body is JSON but not an object: " + LogExcerpt(body);
  return std::nullopt;
}

ParvexRemoteConfig::ParvexRemoteConfig(std::string remote_config_url, HttpsSettings https)
    : remote_config_url_(std::move(remote_config_url)), https_(std::move(https)) {}

void ParvexRemoteConfig::Awake() {
  if (!ClaimSingleInstance(*this)) {
    // Makes Start return early, so a duplicate neither reads the cache nor fetches, and its
    // GetConfig stays null.
    duplicate_ = true;
    return;
  }
  KilnThread::InitKilnThread(engine(), false);
}

void ParvexRemoteConfig::Start() {
  if (duplicate_) return;
  // One small file, read here; a damaged one (not an object among them) is set aside and reads as
  // an empty document.
  nlohmann::json cached = LoadObjectOrDefault(CacheStore(engine()));
  if (!cached.is_object()) cached = nlohmann::json::object();
  Activate(std::move(cached), State::Cached);
  if (!remote_config_url_.empty()) Fetch();
}

void ParvexRemoteConfig::Fetch() {
  const engine::Ref<ParvexRemoteConfig> self(this);
  // The address and settings are copied in, so the worker reads no member of the component.
  engine().platform().workers().Post([self, main_thread = KilnThread::Queue(engine()),
                                      url = remote_config_url_, https = https_] {
    HttpsRequest request;
    request.url = url;
    const HttpsResult result = SendHttps(https, request);
    std::optional<std::string> failure;
    nlohmann::json document;
    if (!result.response) {
      failure = result.error;
    } else if (!result.response->success()) {
      failure = "the server answered " + std::to_string(result.response->status) + " " +
                StatusName(result.response->status) + ": " + LogExcerpt(result.response->body);
    } else {
      failure = ParseRemoteConfigDocument(result.response->body, document);
    }
    if (failure) {
      engine::Log::Warning("Remote configuration: fetch from " + url + " failed (" + *failure +
                           "); keeping the cached document");
      return;
    }
    engine::Log::Info("Remote configuration: fetched " +
                      std::to_string(result.response->body.size()) + " bytes from " + url);
    main_thread->ExecuteInUpdate([self, document = std::move(document)]() mutable {
      ParvexRemoteConfig* const config = self.get();
      // The component may have been destroyed while the request was under way.
      if (config == nullptr) return;
      // Saved before the move on the next line, which would leave an emptied document to store.
      CacheStore(config->engine()).SaveInBackground(document);
      config->Activate(std::move(document), State::Fetched);
    });
  });
}

void ParvexRemoteConfig::Activate(nlohmann::json document, State state) {
  active_config_ = std::move(document);
  state_ = state;
  // Listeners added or removed by a listener take effect from the next change.
  const auto snapshot = listeners_;
  for (const auto& [handle, handler] : snapshot) {
    // Caught per listener, so one that throws does not keep the others from the new document.
    try {
      handler(GetConfig());
    } catch (const std::exception& error) {
      engine::Log::Error(std::string("Remote configuration: a listener failed: ") + error.what());
    }
  }
}

ParvexRemoteConfig::ListenerHandle ParvexRemoteConfig::AddConfigListener(ConfigHandler handler) {
  // Handles start at 1, so 0 can stand for "not registered", and removing it does nothing.
  if (!handler) return 0;
  // Called before it is stored and outside any catch: a handler that throws here passes its
  // exception to the caller and is not registered.
  handler(GetConfig());
  const ListenerHandle handle = next_handle_++;
  listeners_.emplace_back(handle, std::move(handler));
  return handle;
}

void ParvexRemoteConfig::RemoveConfigListener(ListenerHandle handle) {
  std::erase_if(listeners_, [handle](const auto& entry) { return entry.first == handle; });
}

}  // namespace corvane
