#pragma once

// Loopback HTTPS servers for the services tests: a certificate authority and certificates made at
// test time, and a cpp-httplib server on 127.0.0.1 that records what it receives and answers as a
// test tells it to. Each server stops when it goes out of scope.

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace corvane::testing {

struct KeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertDeleter {
  void operator()(X509* cert) const { X509_free(cert); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Cert = std::unique_ptr<X509, CertDeleter>;

struct KeyAndCert {
  Key key;
  Cert cert;
};

// A certificate authority of its own, for one test.
class TestAuthority {
 public:
  explicit TestAuthority(const std::string& name = "Corvane Test CA");

  // A server certificate signed by this authority for the given subject alternative names
  // ("IP:127.0.0.1", "DNS:localhost").
  KeyAndCert Issue(const std::string& common_name, const std::string& alt_names) const;
  // The authority's certificate as PEM, written to `path` (a CA bundle file).
  void WritePem(const std::string& path) const;

 private:
  KeyAndCert root_;
};

// Writes a certificate and its key as PEM files (for the services_server tool).
void WritePem(const KeyAndCert& pair, const std::string& cert_path, const std::string& key_path);

struct ReceivedRequest {
  std::string method;
  std::string path;
  std::multimap<std::string, std::string, httplib::detail::ci> headers;
  std::string body;

  std::string Header(const std::string& name) const;
};

class LoopbackHttpsServer {
 public:
  using Handler = std::function<void(const ReceivedRequest&, httplib::Response&)>;

  // Listens on 127.0.0.1 at a free port with the given certificate; every request is recorded and
  // answered by `handler` (by default 200 with "{}").
  explicit LoopbackHttpsServer(const KeyAndCert& identity, Handler handler = {});
  ~LoopbackHttpsServer();

  int port() const { return port_; }
  std::string Url(const std::string& path) const;
  void set_handler(Handler handler);

  std::vector<ReceivedRequest> requests() const;
  // Waits (a bounded time) until at least `count` requests have come.
  bool WaitForRequests(std::size_t count,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  // For a handler that stalls: returns early when the server stops.
  void SleepUnlessStopping(std::chrono::milliseconds duration) const;

 private:
  httplib::SSLServer server_;
  int port_ = 0;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<ReceivedRequest> requests_;
  Handler handler_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace corvane::testing
