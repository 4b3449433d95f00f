#include "tests/support/loopback_https.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>

namespace corvane::testing {
namespace {

Key NewKey() {
  Key key(EVP_EC_gen("P-256"));
  if (!key) throw std::runtime_error("could not make a test key");
  return key;
}

// `value` is in OpenSSL's configuration syntax, and the context tells it which certificates to
// read: "hash" is computed from the subject's public key, so the key must be set before this call.
// X509_add_ext adds a copy, so the extension made here is freed here.
void AddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
  if (extension == nullptr) throw std::runtime_error("bad test certificate extension " + value);
  X509_add_ext(cert, extension, -1);
  X509_EXTENSION_free(extension);
}

// A null `issuer` makes a self-signed certificate: it is its own signer, and `key` signs when
// `issuer_key` is null. `alt_names` is used only when `authority` is false.
Cert NewCert(EVP_PKEY* key, const std::string& common_name, X509* issuer, EVP_PKEY* issuer_key,
             bool authority, const std::string& alt_names) {
  static std::atomic<long> serial{1};
  Cert cert(X509_new());
  // The version field counts from zero, so 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
  // Valid from an hour ago until a day ahead, so a clock slightly behind still accepts it.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60 * 60);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 60 * 60);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(common_name.c_str()), -1, -1, 0);
  // The subject has to be filled in by now, because a self-signed certificate copies its own
  // subject as the issuer.
  X509* const signer = issuer != nullptr ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  if (authority) {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    AddExtension(cert.get(), signer, NID_subject_alt_name, alt_names);
  }
  AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
  // Signing comes last because the signature covers all the fields and extensions above; X509_sign
  // returns the signature's size, or 0 when it fails.
  if (X509_sign(cert.get(), issuer_key != nullptr ? issuer_key : key, EVP_sha256()) == 0) {
    throw std::runtime_error("could not sign a test certificate");
  }
  return cert;
}

// `write` returns 1 for success, as OpenSSL's PEM writers do. The file is closed before the result
// is judged, so a failed write does not leak it.
void WriteFile(const std::string& path, const std::function<int(FILE*)>& write) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot write " + path);
  const int ok = write(file);
  std::fclose(file);
  if (ok != 1) throw std::runtime_error("cannot write PEM to " + path);
}

}  // namespace

TestAuthority::TestAuthority(const std::string& name) {
  root_.key = NewKey();
  root_.cert = NewCert(root_.key.get(), name, nullptr, nullptr, true, "");
}

KeyAndCert TestAuthority::Issue(const std::string& common_name,
                                const std::string& alt_names) const {
  KeyAndCert pair;
  pair.key = NewKey();
  pair.cert =
      NewCert(pair.key.get(), common_name, root_.cert.get(), root_.key.get(), false, alt_names);
  return pair;
}

void TestAuthority::WritePem(const std::string& path) const {
  WriteFile(path, [this](FILE* file) { return PEM_write_X509(file, root_.cert.get()); });
}

void WritePem(const KeyAndCert& pair, const std::string& cert_path, const std::string& key_path) {
  WriteFile(cert_path, [&](FILE* file) { return PEM_write_X509(file, pair.cert.get()); });
  WriteFile(key_path, [&](FILE* file) {
    // No cipher and no passphrase: the key is written as unencrypted PEM.
    return PEM_write_PrivateKey(file, pair.key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  });
}

// Names match without regard to case; a missing header and an empty one both give "".
std::string ReceivedRequest::Header(const std::string& name) const {
  const auto found = headers.find(name);
  return found != headers.end() ? found->second : std::string();
}

LoopbackHttpsServer::LoopbackHttpsServer(const KeyAndCert& identity, Handler handler)
    : server_(identity.cert.get(), identity.key.get()), handler_(std::move(handler)) {
  if (!server_.is_valid()) throw std::runtime_error("the loopback server cannot use its certificate");
  server_.set_read_timeout(2, 0);
  server_.set_write_timeout(2, 0);
  server_.set_keep_alive_max_count(1);
  const auto serve = [this](const httplib::Request& request, httplib::Response& response) {
    ReceivedRequest received{request.method, request.path, {}, request.body};
    for (const auto& [name, value] : request.headers) received.headers.emplace(name, value);
    Handler handler;
    {
      const std::lock_guard lock(mutex_);
      requests_.push_back(received);
      // The handler is copied under the lock and called outside it, so it may itself call
      // requests() or SleepUnlessStopping(), which take the same non-recursive mutex.
      handler = handler_;
    }
    changed_.notify_all();
    // The default answer is set first, so a handler need only change what differs.
    response.status = 200;
    response.set_content("{}", "application/json");
    if (handler) handler(received, response);
  };
  server_.Get(".*", serve);
  server_.Post(".*", serve);
  // Binding on this thread makes the port known before the listening thread starts.
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("the loopback server found no port");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // Waits at most about a second (500 times 2 ms) for the listening thread to be running.
  for (int i = 0; i < 500 && !server_.is_running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

LoopbackHttpsServer::~LoopbackHttpsServer() {
  {
    // The flag is set under the mutex so a stalled handler cannot miss it between its check and
    // its wait, and before the stop, so that handler returns and the join can finish.
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  server_.stop();
  thread_.join();
}

std::string LoopbackHttpsServer::Url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackHttpsServer::set_handler(Handler handler) {
  // A request that has already copied the old handler finishes with it.
  const std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

std::vector<ReceivedRequest> LoopbackHttpsServer::requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

bool LoopbackHttpsServer::WaitForRequests(std::size_t count,
                                          std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The list is never cleared, so `count` is the total since construction, not the number of new
  // requests; false means the time ran out.
  return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

void LoopbackHttpsServer::SleepUnlessStopping(std::chrono::milliseconds duration) const {
  std::unique_lock lock(mutex_);
  // New requests signal the same condition variable; the predicate keeps them from ending the
  // sleep.
  changed_.wait_for(lock, duration, [this] { return stopping_; });
}

}  // namespace corvane::testing
