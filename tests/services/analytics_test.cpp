/*
 * Drives the analytics client and its reporter in a test engine and checks what a local server
 * received, what the client holds in memory and what it stored on disk. Where a server is used it
 * is started first, because the client is built with its URL; frames then run until the client is
 * initialized, and the test waits for a number of requests before reading them. Other tests pass
 * an empty URL, which keeps the client offline. Stored records have to be written before the
 * client is added, since it loads them while it initializes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/files.h"
#include "services/analytics_reporter.h"
#include "services/parvex_analytics.h"
#include "tests/services/services_fixture.h"

namespace corvane::testing {
namespace {

class AnalyticsTest : public ServicesTest {
 protected:
  // The messages of one kind the server got, parsed with their members in the order sent.
  std::vector<nlohmann::ordered_json> Bodies(const std::string& type) const {
    // Bodies come out in the order of the server's request list. ordered_json matters here: plain
    // nlohmann::json sorts members by name, so a changed member order would go unnoticed.
    std::vector<nlohmann::ordered_json> bodies;
    for (const ReceivedRequest& request : server->requests()) {
      if (request.Header("PVQ-Message-Type") == type) {
        bodies.push_back(nlohmann::ordered_json::parse(request.body));
      }
    }
    return bodies;
  }
  // Lists the names of the top level only; nested objects such as client_meta are passed in by
  // themselves.
  static std::vector<std::string> Members(const nlohmann::ordered_json& object) {
    std::vector<std::string> names;
    for (const auto& [name, value] : object.items()) names.push_back(name);
    return names;
  }
  // Needs a running server, as the URL comes from it. The check is an EXPECT because gtest's
  // ASSERT macros return without a value and cannot stand in a function that returns a reference.
  ParvexAnalytics& StartAnalytics() {
    ParvexAnalytics& analytics = AddAnalytics(server->Url("/"));
    EXPECT_TRUE(RunUntil([&] { return analytics.initialized(); }));
    return analytics;
  }
  // Joined without a separator because the key carries its own leading slash, as the name
  // "/pvq_client_data" in the error log shows.
  std::string ClientDataPath() const { return data_folder() + ParvexAnalytics::kClientDataKey; }
};

TEST_F(AnalyticsTest, AnEventGoesOutWithEveryHeaderAndItsMembersInOrder) {
  StartServer();
  ParvexAnalytics& analytics = StartAnalytics();
  nlohmann::ordered_json payload;
  payload["scene"] = "map";
  analytics.PostEventMessage(AnalyticsEventType::SceneLoaded, payload);
  // Two requests: the StartSession sent by the start itself, then the event posted here.
  ASSERT_TRUE(server->WaitForRequests(2));

  ReceivedRequest request;
  // Picks the event by its text, not by its place in the list, since StartSession is in there too.
  // With no match the request stays empty and the checks below fail.
  for (const ReceivedRequest& received : server->requests()) {
    if (received.body.find("SceneLoaded") != std::string::npos) request = received;
  }
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/");
  EXPECT_EQ(request.Header("PVQ-Message-Type"), "Analytics");
  EXPECT_EQ(request.Header("PVQ-Game"), "molleg");
  EXPECT_EQ(request.Header("Authorization"), "Basic ZHVtbXk6ZHVtbXk=");  // "dummy:dummy"
  EXPECT_EQ(request.Header("Content-Type"), "application/json");

  const auto body = nlohmann::ordered_json::parse(request.body);
  EXPECT_EQ(Members(body), (std::vector<std::string>{"event_data", "data", "client_meta",
                                                     "session_meta", "context",
                                                     "previous_context"}));
  // dump() without arguments writes no spaces, so the comparison covers names, values and order in
  // one string.
  EXPECT_EQ(body["event_data"].dump(), R"({"scene":"map"})");
  EXPECT_EQ(body["data"].dump(), R"({"event_name":"SceneLoaded"})");
  EXPECT_TRUE(body["context"].is_null());
  EXPECT_TRUE(body["previous_context"].is_null());
  EXPECT_EQ(Members(body["client_meta"]),
            (std::vector<std::string>{"platform", "client_id", "client_install_ts", "identifier",
                                      "language", "locale", "device_name", "model", "session_num",
                                      "debug", "total_playtime_float", "total_playtime",
                                      "custom_data"}));
  EXPECT_EQ(Members(body["session_meta"]),
            (std::vector<std::string>{"session_id", "session_length", "session_start_ts", "version",
                                      "os", "app_build", "seq_no", "last_event", "custom_data"}));
  const auto& client = body["client_meta"];
  // 36 is the length of a UUID as text: 32 hex digits and 4 hyphens.
  EXPECT_EQ(client["client_id"].get<std::string>().size(), 36u);
  EXPECT_NO_THROW(engine::DateTime::ParseIso8601(client["client_install_ts"].get<std::string>()));
  // total_playtime holds a whole number but must still be sent as a float, 2.0 and not 2, while
  // session_length must be an integer.
  EXPECT_TRUE(client["total_playtime"].is_number_float());
  EXPECT_TRUE(body["session_meta"]["session_length"].is_number_integer());
  EXPECT_TRUE(body["session_meta"]["app_build"].is_null());
  EXPECT_TRUE(body["session_meta"]["last_event"].is_null());
}

TEST_F(AnalyticsTest, SessionNumberGrowsAcrossStartsWhileTheSequenceStartsAgain) {
  StartServer();
  // The server is kept across both starts and its request count adds up, so the loop waits for 3
  // requests in the first round and 6 in the second.
  for (const std::size_t start : {1u, 2u}) {
    ParvexAnalytics& analytics = StartAnalytics();
    analytics.PostEventMessage(AnalyticsEventType::FirstPlay);
    engine().Quit();  // EndSession
    // A restart leaves the engine without a data provider, so one is added again before the next
    // client is started.
    Restart();
    AddDataProvider();
    ASSERT_TRUE(server->WaitForRequests(3 * start));
  }
  // Each start's messages, in the order of their numbers.
  std::map<std::string, std::vector<nlohmann::ordered_json>> by_session;
  // Messages are grouped by session_id. If both starts shared an id there would be one group of
  // six, and the size check would stop the test.
  for (const auto& body : Bodies("Analytics")) {
    by_session[body["session_meta"]["session_id"]].push_back(body);
  }
  ASSERT_EQ(by_session.size(), 2u);
  std::set<std::string> client_ids;
  std::set<int> session_numbers;
  for (auto& [session, sent] : by_session) {
    // Sorted by seq_no, so the checks below do not depend on the order in which requests arrived.
    std::sort(sent.begin(), sent.end(), [](const auto& a, const auto& b) {
      return a["session_meta"]["seq_no"] < b["session_meta"]["seq_no"];
    });
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0]["data"]["event_name"], "StartSession");
    EXPECT_EQ(sent[0]["event_data"].dump(), "{}");
    EXPECT_EQ(sent[1]["data"]["event_name"], "FirstPlay");
    EXPECT_EQ(sent[2]["data"]["event_name"], "EndSession");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sent[i]["session_meta"]["seq_no"], i + 1);
    // The sets collapse equal values: one client_id left over from two starts means the id was
    // read back from disk, while the session numbers must stay two different values.
    client_ids.insert(sent[0]["client_meta"]["client_id"].get<std::string>());
    session_numbers.insert(sent[0]["client_meta"]["session_num"].get<int>());
  }
  EXPECT_EQ(client_ids.size(), 1u) << "one install";
  EXPECT_EQ(session_numbers, (std::set<int>{1, 2}));
}

TEST_F(AnalyticsTest, ErrorLogsCarryTheCurrentSequenceNumberAndAreRateLimited) {
  StartServer();
  ParvexAnalytics& analytics = StartAnalytics();
  ASSERT_TRUE(server->WaitForRequests(1));  // StartSession took seq_no 1
  engine::Log::Warning("only a warning");
  engine::Log::Error("the boiler burst");
  // The same text from a second thread is dropped as well, so the limit has to hold across
  // threads. The join fixes the order: the first error is already logged.
  std::thread([] { engine::Log::Error("the boiler burst"); }).join();
  RunFrames(2);
  analytics.PostEventMessage(AnalyticsEventType::FirstPlay);
  // Three requests: StartSession, one log and FirstPlay.
  ASSERT_TRUE(server->WaitForRequests(3));
  // An extra message cannot be waited for, so these frames and the short sleep give a wrongly sent
  // repeat or warning the time to arrive before the logs are counted.
  RunFrames(3);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));

  const auto logs = Bodies("Logs");
  ASSERT_EQ(logs.size(), 1u) << "the repeat within 10 s is dropped, the warning is never sent";
  EXPECT_EQ(Members(logs[0]), (std::vector<std::string>{"log", "stack_trace", "type",
                                                        "session_meta", "client_meta"}));
  EXPECT_EQ(logs[0]["log"], "the boiler burst");
  EXPECT_EQ(logs[0]["type"], "Error");
  // StartSession took 1, so the log shows 2, the number the next event will take. FirstPlay then
  // takes that same 2.
  EXPECT_EQ(logs[0]["session_meta"]["seq_no"], 2);
  const auto events = Bodies("Analytics");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events.back()["session_meta"]["seq_no"], 2) << "a log does not take a number";

  // Once the window has passed, the same text goes out again.
  backend().set_frame_delta(1.0);
  // 11 frames of 1.0 s make 11 s, just past the 10 s window.
  RunFrames(11);
  engine::Log::Error("the boiler burst");
  RunFrames(2);
  ASSERT_TRUE(server->WaitForRequests(4));
  EXPECT_EQ(Bodies("Logs").size(), 2u);
}

TEST_F(AnalyticsTest, AnEventFromAWorkerIsNumberedOnTheMainThread) {
  StartServer();
  ParvexAnalytics& analytics = StartAnalytics();
  std::thread([&analytics] {
    analytics.PostEventMessage(AnalyticsEventType::RateUsConversion, {{"rate_us_clicked", false}});
  }).join();
  // After StartSession the next number is 2. The worker's call leaves it there; the frame that
  // follows numbers the event and moves it to 3.
  EXPECT_EQ(analytics.GetSessionMetaData().seq_no, 2) << "not numbered inside the call";
  RunFrames(1);
  EXPECT_EQ(analytics.GetSessionMetaData().seq_no, 3);
  ASSERT_TRUE(server->WaitForRequests(2));
}

TEST_F(AnalyticsTest, PlayTimeCountsScaledSecondsAndAPostSavesTheRecord) {
  const std::uint64_t before = HttpsAttemptCount();
  ParvexAnalytics& analytics = AddAnalytics("");  // offline
  ASSERT_TRUE(RunUntil([&] { return analytics.initialized(); }));
  backend().set_frame_delta(0.25);
  // 10 frames of 0.25 s add 2.5 s. The 10 frames at time scale 0 must add nothing, or the total
  // would be near 5.
  RunFrames(10);
  engine().time().set_time_scale(0);  // an ad holds the game
  RunFrames(10);
  engine().time().set_time_scale(1);
  analytics.PostEventMessage(AnalyticsEventType::FirstPlay);
  const MessageClientMeta& meta = *analytics.GetClientMetaData();
  // The tolerance of 0.3 leaves room for one further frame of 0.25 s from the start-up, but not
  // for two.
  EXPECT_NEAR(meta.total_playtime_float, 2.5, 0.3);
  EXPECT_EQ(meta.total_playtime, std::trunc(meta.total_playtime_float));
  EXPECT_EQ(analytics.GetSessionMetaData().session_length, 2);
  // Copied out because meta is a reference to the client's live record, which later frames may
  // change.
  const double posted_at = meta.total_playtime_float;
  engine().time().set_time_scale(0);  // the save at the frame's end holds what the post saw
  RunFrames(1);
  // Stored records are written in the background; without the flush the read could find an older
  // file.
  engine().platform().background_writes().Flush();
  const auto stored = nlohmann::json::parse(*engine::ReadFile(ClientDataPath()));
  EXPECT_NEAR(stored["total_playtime_float"].get<double>(), posted_at, 1e-9);
  EXPECT_EQ(HttpsAttemptCount(), before);
}

TEST_F(AnalyticsTest, ADamagedClientRecordIsSetAsideAndAFreshOneMade) {
  // The text breaks off after the colon, so it does not parse. A session_num of 1 below shows that
  // the count began afresh.
  engine::WriteFileAtomic(ClientDataPath(), "{\"session_num\":");
  ParvexAnalytics& analytics = AddAnalytics("");
  ASSERT_TRUE(RunUntil([&] { return analytics.initialized(); }));
  EXPECT_EQ(analytics.GetClientMetaData()->session_num, 1);
  EXPECT_TRUE(engine::FileExists(ClientDataPath() + ".damaged"));
}

// The install's identity is never replaced unseen: a client record without an id (null, or a
// record whose client_id is missing or empty) is damaged, kept aside with an error, and only then
// does a first-run record take its place.
TEST_F(AnalyticsTest, AClientRecordWithoutTheInstallsIdIsSetAsideBeforeANewIdIsMade) {
  for (const char* text : {"null", R"({"session_num":4})", R"({"client_id":"","session_num":4})"}) {
    SCOPED_TRACE(text);
    Restart();
    AddDataProvider();
    // Clears the copy left by the round before, so that the comparison further down can only pass
    // on a file set aside in this round.
    engine::RemoveFile(ClientDataPath() + ".damaged");
    engine::WriteFileAtomic(ClientDataPath(), text);
    LogCapture log;
    ParvexAnalytics& analytics = AddAnalytics("");
    ASSERT_TRUE(RunUntil([&] { return analytics.initialized(); }));
    // Both records with a count hold 4. Carrying on from one would give 5, so 1 proves that a
    // first-run record was made.
    EXPECT_EQ(analytics.GetClientMetaData()->session_num, 1);
    EXPECT_EQ(analytics.GetClientId().size(), 36u);
    EXPECT_EQ(engine::ReadFile(ClientDataPath() + ".damaged"), text);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"/pvq_client_data\" is damaged"));
  }
}

// A session count at the top of its type stays there instead of overflowing.
TEST_F(AnalyticsTest, TheSessionCountStopsAtItsTop) {
  // Starts from a default record so that the stored text has its usual members, then overrides
  // two. The id must not be empty, or the record would be set aside as damaged and the count would
  // be 1.
  nlohmann::json stored = MessageClientMeta{};
  stored["client_id"] = "00000000-0000-4000-8000-000000000000";
  // The largest value of a 32-bit int; adding one to it is undefined for a signed type.
  stored["session_num"] = 2147483647;
  engine::WriteFileAtomic(ClientDataPath(), stored.dump());
  ParvexAnalytics& analytics = AddAnalytics("");
  ASSERT_TRUE(RunUntil([&] { return analytics.initialized(); }));
  EXPECT_EQ(analytics.GetClientMetaData()->session_num, 2147483647);
  EXPECT_EQ(analytics.GetClientId(), "00000000-0000-4000-8000-000000000000");
}

TEST_F(AnalyticsTest, TheReporterKeepsRunAndLifetimeCounters) {
  nlohmann::json stored = MessageClientMeta{};
  stored["client_id"] = "00000000-0000-4000-8000-000000000000";
  // Lifetime counters from earlier sessions. They let the test tell the two scopes apart: three
  // more seen_rv_count give 3 for this session but 4 + 3 = 7 for the client.
  stored["custom_data"] = {{"seen_rv_count", 4}, {"user_ltv", 0.5}};
  engine::WriteFileAtomic(ClientDataPath(), stored.dump());
  ParvexAnalytics& analytics = AddAnalytics("");
  auto& reporter = engine()
                       .CreateObject(std::string(AnalyticsReporter::kObjectName))
                       .AddComponent<AnalyticsReporter>();
  reporter.AddReviveUsed();  // before the client is ready: not lost
  ASSERT_TRUE(RunUntil([&] { return reporter.ready(); }));
  for (int i = 0; i < 3; ++i) reporter.AddSeenRv();
  reporter.AddSeenInterstitial();
  reporter.AddGold(50);
  reporter.AddGold(20);
  reporter.AddUserLtv(0.25);
  reporter.AddEncounterCount(true);
  reporter.AddEncounterCount(false);
  reporter.AddEncounterCount(false);

  const nlohmann::ordered_json& session = analytics.GetSessionMetaData().custom_data;
  EXPECT_EQ(session["seen_rv_count"], 3);
  EXPECT_EQ(session["gold_count"], 70);
  EXPECT_EQ(session["revives_used"], 1);
  EXPECT_EQ(session["encounter_count_with_energy"], 1);
  EXPECT_EQ(session["encounter_count_without_energy"], 2);
  const nlohmann::ordered_json client = analytics.GetCustomClientData();
  // The stored record had no seen_intr_count, so that counter starts from zero and reads 1.
  // user_ltv adds 0.25 to the stored 0.5.
  EXPECT_EQ(client["seen_rv_count"], 7);
  EXPECT_EQ(client["seen_intr_count"], 1);
  EXPECT_DOUBLE_EQ(client["user_ltv"].get<double>(), 0.75);
}

}  // namespace
}  // namespace corvane::testing
