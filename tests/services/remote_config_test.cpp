/*
 * Tests the remote configuration component, which serves a cached JSON document until a fetched
 * one replaces it, and the JsonUtils readers that take single values out of such a document. The
 * component tests prepare the cache file and the server first, then add the component and run
 * frames, because it reads the cache in its first frame and fetches after that. Listeners, state
 * and the cache file are then compared with the expected document. The JsonUtils tests need no
 * engine fixture and work on parsed text alone.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/files.h"
#include "foundation/store/data_serializer.h"
#include "services/parvex_remote_config.h"
#include "tests/services/services_fixture.h"

namespace corvane::testing {
namespace {

class RemoteConfigTest : public ServicesTest {
 protected:
  std::string CachePath() const { return data_folder() + "/" + ParvexRemoteConfig::kCacheKey; }

  // The URL and the fixture's https settings are handed over here, so a test has to change those
  // settings before this call. An empty URL means offline.
  ParvexRemoteConfig& AddConfig(const std::string& url) {
    return engine()
        .CreateObject(std::string(ParvexRemoteConfig::kObjectName))
        .AddComponent<ParvexRemoteConfig>(url, https);
  }

  // Every document a listener heard, as text ("null" before the cache was read).
  std::vector<std::string> heard;
  // The handler appends to the fixture's own list through the captured this, so it may only be
  // called while the fixture lives.
  ParvexRemoteConfig::ConfigHandler Recorder() {
    return [this](const nlohmann::json* config) {
      heard.push_back(config != nullptr ? config->dump() : "null");
    };
  }
};

TEST_F(RemoteConfigTest, ListenersHearNullThenTheCacheThenTheFetchedDocument) {
  // The cache says 70 and the server 40, so the value alone tells which document a listener was
  // given.
  DataSerializer<nlohmann::json>(engine(), ParvexRemoteConfig::kCacheKey)
      .Save({{"loot", {{"drop_chance", 70}}}});
  StartServer([](const ReceivedRequest&, httplib::Response& response) {
    response.set_content(R"({"loot":{"drop_chance":40}})", "application/json");
  });
  ParvexRemoteConfig& config = AddConfig(server->Url("/config/molleg"));
  // A listener is called at once on being added. The cache has not been read yet, so it hears a
  // null pointer.
  config.AddConfigListener(Recorder());
  EXPECT_EQ(heard, (std::vector<std::string>{"null"}));

  RunFrames(1);  // Start reads the cache
  EXPECT_EQ(heard.back(), R"({"loot":{"drop_chance":70}})");
  std::vector<std::string> late;
  // Added after the cache was read, so its first call already brings the cached document; that is
  // why it can dereference the pointer without a check.
  config.AddConfigListener([&late](const nlohmann::json* document) { late.push_back(document->dump()); });
  ASSERT_TRUE(RunUntil([&] { return config.state() == ParvexRemoteConfig::State::Fetched; }));

  EXPECT_EQ(heard, (std::vector<std::string>{"null", R"({"loot":{"drop_chance":70}})",
                                             R"({"loot":{"drop_chance":40}})"}));
  EXPECT_EQ(late, (std::vector<std::string>{R"({"loot":{"drop_chance":70}})",
                                            R"({"loot":{"drop_chance":40}})"}));
  EXPECT_EQ(JsonUtils::GetOrDefault<int>(config.GetConfig(), "loot.drop_chance", 0), 40);
  ASSERT_EQ(server->requests().size(), 1u);
  EXPECT_EQ(server->requests()[0].method, "GET");
  EXPECT_EQ(server->requests()[0].path, "/config/molleg");
  // The fetched document reaches the cache file through a background write, which must finish
  // before the file is read.
  engine().platform().background_writes().Flush();
  EXPECT_EQ(engine::ReadFile(CachePath()), R"({"loot":{"drop_chance":40}})");
}

// A failed fetch of any kind: one warning, the cached document stays active and its file is left
// byte for byte as it was.
TEST_F(RemoteConfigTest, AFailedFetchKeepsTheCacheAsItWas) {
  const std::string cached = R"({"ad_reward_on_no_fill":true})";
  // A second authority, used to issue a certificate for the right address that the client has no
  // reason to accept.
  TestAuthority stranger("Someone Else");
  struct Case {
    const char* name;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"server error", [&] { StartServer([](const ReceivedRequest&, httplib::Response& r) {
                              r.status = 500;
                              r.set_content("{\"oops\":1}", "application/json");
                            }); }},
      {"not JSON", [&] { StartServer([](const ReceivedRequest&, httplib::Response& r) {
                          r.set_content("<html>hello</html>", "text/html");
                        }); }},
      {"an array", [&] { StartServer([](const ReceivedRequest&, httplib::Response& r) {
                          r.set_content("[1,2,3]", "application/json");
                        }); }},
      {"nested too deep", [&] { StartServer([](const ReceivedRequest&, httplib::Response& r) {
                                 r.set_content(std::string(100000, '[') + std::string(100000, ']'),
                                               "application/json");
                               }); }},
      {"a huge body", [&] { StartServer([](const ReceivedRequest&, httplib::Response& r) {
                             r.set_content("{\"a\":\"" + std::string(3 << 20, 'x') + "\"}",
                                           "application/json");
                           }); }},
      {"a slow server", [&] {
         // Half a second against an answer that takes five. The setting is not put back, so it
         // also applies to the cases listed after this one.
         https.timeout_seconds = 0.5;
         StartServer([this](const ReceivedRequest&, httplib::Response&) {
           server->SleepUnlessStopping(std::chrono::seconds(5));
         });
       }},
      {"a certificate for another host", [&] {
         identity = authority.Issue("elsewhere", "DNS:elsewhere.invalid");
         StartServer();
       }},
      {"an untrusted certificate", [&] {
         identity = stranger.Issue("127.0.0.1", "IP:127.0.0.1");
         StartServer();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::WriteFileAtomic(CachePath(), cached);
    c.arrange();
    LogCapture log;
    ParvexRemoteConfig& config = AddConfig(server->Url("/config/molleg"));
    // The state is Cached before and after a failed fetch, so the warning is the sign that the
    // fetch has ended.
    ASSERT_TRUE(RunUntil([&] { return log.Count(engine::LogLevel::Warning) > 0; }));
    // A few more frames, so that a second warning or a late change of state would show up in the
    // checks.
    RunFrames(5);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "keeping the cached document"));
    EXPECT_EQ(config.state(), ParvexRemoteConfig::State::Cached);
    EXPECT_EQ(config.GetConfig()->dump(), cached);
    engine().platform().background_writes().Flush();
    EXPECT_EQ(engine::ReadFile(CachePath()), cached);
    // The component goes before its server, and the identity is cleared so that the next case does
    // not inherit a certificate meant to fail.
    engine().Destroy(config.game_object());
    server.reset();
    identity = {};
    RunFrames(1);
  }
}

TEST_F(RemoteConfigTest, ADamagedCacheIsSetAsideAndTheStartGoesOn) {
  engine::WriteFileAtomic(CachePath(), "{\"loot\":");
  LogCapture log;
  ParvexRemoteConfig& config = AddConfig("");
  RunFrames(2);
  // With the cache set aside and no server, the active document is an empty object and not a null
  // pointer.
  EXPECT_EQ(config.GetConfig()->dump(), "{}");
  EXPECT_FALSE(engine::FileExists(CachePath()));
  EXPECT_TRUE(engine::FileExists(CachePath() + ".damaged"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "pxrc_config"));
}

// The cache holds a document object; any other JSON value there is damaged too, and kept aside
// before a fetch could write over it.
TEST_F(RemoteConfigTest, ACacheThatIsNoObjectIsSetAside) {
  // These four texts parse without error, so only a check of the value's type can find them
  // damaged.
  for (const char* cached : {"null", "5", R"(["loot"])", R"("loot")"}) {
    SCOPED_TRACE(cached);
    Restart();
    AddDataProvider();
    // Removes the copy from the previous round, which would otherwise hide a round that sets
    // nothing aside.
    engine::RemoveFile(CachePath() + ".damaged");
    engine::WriteFileAtomic(CachePath(), cached);
    LogCapture log;
    ParvexRemoteConfig& config = AddConfig("");
    RunFrames(2);
    EXPECT_EQ(config.GetConfig()->dump(), "{}");
    EXPECT_EQ(engine::ReadFile(CachePath() + ".damaged"), cached);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"pxrc_config\""));
  }
}

TEST_F(RemoteConfigTest, OfflineItMakesNoRequestAndKeepsTheCache) {
  const std::uint64_t before = HttpsAttemptCount();
  ParvexRemoteConfig& config = AddConfig("");
  config.AddConfigListener(Recorder());
  RunFrames(30);
  // Without a cache file the second call still comes, with an empty object. That empty document is
  // not written to disk either, as the last check shows.
  EXPECT_EQ(heard, (std::vector<std::string>{"null", "{}"}));
  EXPECT_EQ(config.state(), ParvexRemoteConfig::State::Cached);
  EXPECT_EQ(HttpsAttemptCount(), before);
  EXPECT_FALSE(engine::FileExists(CachePath()));
}

TEST(JsonUtilsTest, GetOrDefaultFollowsDotsAndFallsBackOnAnyMismatch) {
  // The top-level member named "loot.drop_chance" is a decoy: the dotted path must go into loot
  // and find 55.5, not 99.
  const nlohmann::json document = nlohmann::json::parse(R"({
    "loot": {"drop_chance": 55.5, "uncommon_min_gold": 3, "name": "sack", "on": true},
    "loot.drop_chance": 99,
    "big": 1e20, "negative": -4, "list": [1, 2]
  })");
  EXPECT_EQ(JsonUtils::GetOrDefault<float>(document, "loot.drop_chance", 70.0f), 55.5f);
  EXPECT_EQ(JsonUtils::GetOrDefault<int>(document, "loot.uncommon_min_gold", 1), 3);
  EXPECT_EQ(JsonUtils::GetOrDefault<std::string>(document, "loot.name", ""), "sack");
  EXPECT_EQ(JsonUtils::GetOrDefault<bool>(document, "loot.on", false), true);
  // Each miss reads as the default.
  EXPECT_EQ(JsonUtils::GetOrDefault<int>(document, "loot.missing", 7), 7);
  // Types are not converted: a string does not read as an int, nor the number 3 as a bool.
  EXPECT_EQ(JsonUtils::GetOrDefault<int>(document, "loot.name", 7), 7);
  EXPECT_EQ(JsonUtils::GetOrDefault<bool>(document, "loot.uncommon_min_gold", false), false);
  EXPECT_EQ(JsonUtils::GetOrDefault<int>(document, "loot.name.deeper", 7), 7);
  // Path parts name object members only, so "0" does not index into the list.
  EXPECT_EQ(JsonUtils::GetOrDefault<int>(document, "list.0", 7), 7);
  // 1e20 is beyond the range of int, which gives the default, but fits a float, which is read as
  // it is.
  EXPECT_EQ(JsonUtils::GetOrDefault<int>(document, "big", 7), 7);
  EXPECT_EQ(JsonUtils::GetOrDefault<float>(document, "big", 7.0f), 1e20f);
  // Beyond float's range the conversion would be undefined.
  const nlohmann::json huge = nlohmann::json::parse(R"({"huge": 1e300, "low": -1e39})");
  // The largest float is about 3.4e38, so 1e300 and -1e39 are both out of range, one at either
  // end; a double holds 1e300.
  EXPECT_EQ(JsonUtils::GetOrDefault<float>(huge, "huge", 7.0f), 7.0f);
  EXPECT_EQ(JsonUtils::GetOrDefault<float>(huge, "low", 7.0f), 7.0f);
  EXPECT_EQ(JsonUtils::GetOrDefault<double>(huge, "huge", 7.0), 1e300);
  // The cast picks the pointer overload. A bare nullptr could also turn into a JSON null value.
  EXPECT_EQ(JsonUtils::GetOrDefault<int>(static_cast<const nlohmann::json*>(nullptr), "loot.drop_chance", 7), 7);
  // A member whose own name holds a dot is not reached by the dotted path.
  const nlohmann::json flat = {{"loot.drop_chance", 99}};
  EXPECT_EQ(JsonUtils::GetOrDefault<int>(flat, "loot.drop_chance", 70), 70);
}

TEST(JsonUtilsTest, RemoteValuesAreClampedAndEachBadValueIsLoggedOnce) {
  // Remembers which bad values were already reported, so the same object has to be passed to the
  // calls that belong to one configuration.
  RemoteValueWarnings warnings;
  const nlohmann::json document = nlohmann::json::parse(R"({
    "merchant": {"gold": {"price": -5}}, "loot": {"drop_chance": 140, "rare_min_gold": 30,
    "rare_max_gold": 20, "ok": 50}})");
  LogCapture log;
  // -5 is raised to 0 and logged; the same read again gives 0 without a second warning.
  EXPECT_EQ(JsonUtils::GetCount(warnings, &document, "merchant.gold.price", 10), 0);
  EXPECT_EQ(JsonUtils::GetCount(warnings, &document, "merchant.gold.price", 10), 0);
  EXPECT_EQ(JsonUtils::GetPercent(warnings, &document, "loot.drop_chance", 70.0f), 100.0f);
  EXPECT_EQ(JsonUtils::GetPercent(warnings, &document, "loot.ok", 70), 50);
  // An absent value is not a bad one: the default comes back and nothing is logged.
  EXPECT_EQ(JsonUtils::GetCount(warnings, &document, "loot.absent", 4), 4);
  // The minimum of 30 lies above the maximum of 20, so the maximum is lifted to 30. The default
  // pair {5, 20} plays no part because both values are present.
  EXPECT_EQ(JsonUtils::GetCountRange(warnings, &document, "loot.rare_min_gold", "loot.rare_max_gold", {5, 20}),
            (std::pair<int, int>{30, 30}));
  // One warning for the price, one for the 140 cut to 100, and one for the reversed range.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "merchant.gold.price"));
  RemoteValueWarnings another_configuration;
  EXPECT_EQ(JsonUtils::GetCount(another_configuration, &document, "merchant.gold.price", 10), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 4) << "each configuration logs its own";
}

TEST(JsonUtilsTest, NestingIsMeasuredOutsideStrings) {
  // Object, array, object make a depth of exactly 3, which is still within the limit; the brackets
  // in the string do not count.
  EXPECT_TRUE(JsonUtils::NestingWithin(R"({"a":[{"b":"[[[[[["}]})", 3));
  // The text is never closed and is no valid JSON, yet its fourth bracket already passes the
  // limit, so depth is judged without a full parse.
  EXPECT_FALSE(JsonUtils::NestingWithin("[[[[", 3));
  // The escaped quote does not end the string. If it did, the four brackets after it would count
  // and bring the depth to 5.
  EXPECT_TRUE(JsonUtils::NestingWithin(R"({"a":"\"[[[["})", 1));
}

}  // namespace
}  // namespace corvane::testing
