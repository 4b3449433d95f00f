/*
 * Sends requests through SendHttps to a loopback server whose certificate the test authority
 * signed, and checks that an exchange ends in either a response or an error text. The peers that
 * misbehave are a table of cases, run in order over the same server pointer and settings. Requests
 * refused before any connection are recognized by an attempt counter that does not move.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "services/https_client.h"
#include "tests/services/services_fixture.h"

namespace corvane::testing {
namespace {

class HttpsClientTest : public ServicesTest {};

TEST_F(HttpsClientTest, AVerifiedExchangeCarriesHeadersAndBodyBothWays) {
  StartServer([](const ReceivedRequest& request, httplib::Response& response) {
    // A status other than the usual 200 shows that the server's own value comes through.
    response.status = 201;
    response.set_content("echo:" + request.body, "text/plain");
  });
  HttpsRequest request;
  request.method = "POST";
  request.url = server->Url("/");
  request.headers = {{"PVQ-Game", "molleg"}};
  request.body = "{\"a\":1}";
  const HttpsResult result = SendHttps(https, request);
  // The response is empty after a failure, so the test has to stop here before the lines below
  // dereference it.
  ASSERT_TRUE(result.response) << result.error;
  EXPECT_EQ(result.response->status, 201);
  EXPECT_EQ(result.response->body, "echo:{\"a\":1}");
  ASSERT_EQ(server->requests().size(), 1u);
  EXPECT_EQ(server->requests()[0].Header("PVQ-Game"), "molleg");
}

// What an untrusted peer can do to an exchange; each ends it with an error, never a crash.
TEST_F(HttpsClientTest, BadPeersEndTheExchangeWithAnError) {
  StartServer();
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* fragment;
  };
  // A second authority whose certificate is not in the bundle that the client trusts.
  TestAuthority stranger("Someone Else");
  const Case cases[] = {
      {"a body over the cap",
       [&] {
         server->set_handler([](const ReceivedRequest&, httplib::Response& response) {
           // The exchange is otherwise correct, so the 2 MiB size alone can end it.
           response.set_content(std::string(2 * 1024 * 1024, 'x'), "application/json");
         });
       },
       "larger than"},
      {"a server slower than the time-out",
       [&] {
         server->set_handler([this](const ReceivedRequest&, httplib::Response&) {
           server->SleepUnlessStopping(std::chrono::seconds(5));
         });
         // This stays in force for the cases after it, which end at the certificate and need no
         // more time.
         https.timeout_seconds = 0.5;
       },
       "timed out"},
      {"a certificate for another host",
       [&] {
         // Set before StartServer, which issues a fitting certificate only when the identity is
         // still empty.
         identity = authority.Issue("elsewhere", "DNS:elsewhere.invalid");
         StartServer();
       },
       "certificate"},
      {"a certificate from an authority nobody trusts",
       [&] {
         // The address matches this time, so the issuer is the only thing wrong.
         identity = stranger.Issue("127.0.0.1", "IP:127.0.0.1");
         StartServer();
       },
       "certificate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    HttpsRequest request;
    request.url = server->Url("/config/molleg");
    const auto started = std::chrono::steady_clock::now();
    const HttpsResult result = SendHttps(https, request);
    EXPECT_FALSE(result.response);
    EXPECT_NE(result.error.find(c.fragment), std::string::npos) << result.error;
    // Below the slow server's 5 s sleep, so passing means the client gave up by itself.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
  }
}

TEST_F(HttpsClientTest, OnlyHttpsAddressesAndSingleLineHeadersAreSent) {
  const std::uint64_t before = HttpsAttemptCount();
  HttpsRequest plain;
  plain.url = "http://127.0.0.1:1/";
  EXPECT_FALSE(SendHttps(https, plain).response);
  HttpsRequest injected;
  injected.url = "https://127.0.0.1:1/";
  // A line break inside a value would otherwise turn its second half into a header of its own.
  injected.headers = {{"Authorization", "Basic x\r\nPVQ-Game: other"}};
  EXPECT_FALSE(SendHttps(https, injected).response);
  EXPECT_EQ(HttpsAttemptCount(), before);
}

TEST(LogExcerptTest, CutsAndEscapesUntrustedText) {
  EXPECT_EQ(LogExcerpt("ok"), "ok");
  // A control character becomes \x and two hex digits, so the newline reads \x0a, and the
  // printable rest of the sequence stays as it is.
  EXPECT_EQ(LogExcerpt("a\nb\x1b[31m"), "a\\x0ab\\x1b[31m");
  // The limit of 10 counts the text kept, and the three dots come on top of it.
  EXPECT_EQ(LogExcerpt(std::string(200, 'z'), 10), "zzzzzzzzzz...");
  EXPECT_EQ(StatusName(404), "Not Found");
  EXPECT_EQ(StatusName(599), "Status 599");
}

}  // namespace
}  // namespace corvane::testing
