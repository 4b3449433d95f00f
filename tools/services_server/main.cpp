// A small local stand-in for the game's online services, for an operator who runs the game
// against their own services on one machine, and for the tests: it serves the remote-configuration
// document from a JSON file and appends every analytics and log message it receives to a
// JSON-lines file, over HTTPS with the certificate it is given. See README.md.

#include <httplib.h>
#include <openssl/evp.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "engine/wall_clock.h"
#include "foundation/settings_file.h"
#include "services/analytics_records.h"
#include "services/json_utils.h"

namespace {

// Serves a configuration document and records posted messages over HTTPS until a signal or an
// optional time limit stops it. main checks options, credential, configuration, log and
// certificate before it binds a port, so a bad setup ends with an error at the start. After that
// GET reads the configuration afresh through ReadConfig, while POST checks and parses a message
// and hands it to the one MessageLog that the request threads share. Both ways of stopping go
// through server.stop(), which lets listen_after_bind return.
constexpr std::size_t kMaxBodyBytes = 1024 * 1024;
// Applied before parsing to the configuration and to posted bodies, because the size limit alone
// would still allow about a million opening brackets in one body.
constexpr int kMaxDepth = 64;

struct Options {
  std::string cert;
  std::string key;
  std::string config;
  std::string messages;
  std::string host = "127.0.0.1";
  int port = 8443;
  std::string port_file;
  std::string credential_file;
  // At zero no timer thread is started and the server runs until a signal arrives.
  double max_seconds = 0;
};

int Usage() {
  std::cerr << "usage: services_server --cert CERT.pem --key KEY.pem --messages OUT.jsonl\n"
               "                       [--config CONFIG.json] [--host 127.0.0.1] [--port 8443]\n"
               "                       [--port-file FILE] [--credential-file FILE]\n"
               "                       [--max-seconds N]\n";
  return 2;
}

// Each option takes a value, so a name at the very end fails, as does an unknown one. The
// certificate, the key and the message file have no default and must be given.
bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (arg == "--cert") {
      options.cert = value;
    } else if (arg == "--key") {
      options.key = value;
    } else if (arg == "--config") {
      options.config = value;
    } else if (arg == "--messages") {
      options.messages = value;
    } else if (arg == "--host") {
      options.host = value;
    } else if (arg == "--port") {
      options.port = std::atoi(value.c_str());
      // Zero passes, because main takes it as a request for a free port, which the port file and
      // the start line then report.
      if (options.port < 0 || options.port > 65535) return false;
    } else if (arg == "--port-file") {
      options.port_file = value;
    } else if (arg == "--credential-file") {
      options.credential_file = value;
    } else if (arg == "--max-seconds") {
      options.max_seconds = std::atof(value.c_str());
    } else {
      return false;
    }
  }
  return !options.cert.empty() && !options.key.empty() && !options.messages.empty();
}

// The configuration document as it stands on disk now, so it can be edited while the server runs.
std::optional<std::string> ReadConfig(const std::string& path, std::string& problem) {
  if (path.empty()) return std::string("{}");
  std::error_code error;
  // The error-code overloads keep a missing file from throwing. If the size cannot be read,
  // file_size returns the largest value of its type, which exceeds the limit and so ends in the
  // same message.
  if (!std::filesystem::is_regular_file(path, error) ||
      std::filesystem::file_size(path, error) > kMaxBodyBytes) {
    problem = path + " is not a regular file of at most 1 MiB";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::string body = std::move(text).str();
  try {
    // The nesting test comes first, so the parser is not run on a document that is too deep. An
    // array or a bare number parses well but is turned down here too, as only an object will do.
    if (!corvane::JsonUtils::NestingWithin(body, kMaxDepth) ||
        !nlohmann::json::parse(body).is_object()) {
      problem = path + " does not hold a JSON object";
      return std::nullopt;
    }
  } catch (const nlohmann::json::exception& parse_error) {
    problem = path + " is not JSON: " + parse_error.what();
    return std::nullopt;
  }
  // The text goes out as it stands in the file; parsing served only to check it.
  return body;
}

// Opened for appending, so messages from earlier runs stay in the file. Append may be called from
// several request threads at once.
class MessageLog {
 public:
  explicit MessageLog(const std::string& path) : out_(path, std::ios::app | std::ios::binary) {}
  bool good() const { return out_.good(); }

  void Append(const std::string& type, const std::string& game, nlohmann::ordered_json message) {
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["received_at"] = engine::DateTime::FromLocal(std::chrono::system_clock::now()).ToIso8601();
    line["type"] = type;
    line["game"] = game;
    line["message"] = std::move(message);
    // The line is built before the lock is taken, so threads hold each other up only for the write
    // and the flush, and two lines cannot mix.
    const std::lock_guard lock(mutex_);
    // An indent of -1 puts the whole object on one line, and line breaks inside strings are
    // escaped, so each message takes exactly one line. The replace handler matters for the game
    // name, which comes from a header: bytes that are not UTF-8 become replacement characters
    // where dump would otherwise throw.
    out_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    out_.flush();
  }

 private:
  std::mutex mutex_;
  std::ofstream out_;
};

void Reply(httplib::Response& response, int status, const std::string& text) {
  response.status = status;
  response.set_content(nlohmann::json{{"status", text}}.dump(), "application/json");
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) return Usage();

  // Stopped by SIGINT or SIGTERM, handled on a thread of its own rather than in a signal handler.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  // Blocked before any thread is started, since a new thread inherits its creator's mask. If one
  // thread left SIGTERM unblocked, the signal could be delivered there and end the process at once
  // without reaching sigwait.
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  std::string expected_authorization;
  if (!options.credential_file.empty()) {
    try {
      const auto credential = corvane::ReadSecretFile(options.credential_file);
      if (!credential || credential->empty()) {
        std::cerr << "services_server: " << options.credential_file << " holds no credential\n";
        return 1;
      }
      // Built once, in the form the Authorization header has, so a request needs only a string
      // comparison. Without a credential file it stays empty, which turns the comparison off.
      expected_authorization = "Basic " + corvane::Base64(*credential);
    } catch (const std::exception& error) {
      std::cerr << "services_server: " << error.what() << "\n";
      return 1;
    }
  }
  std::string problem;
  // Only a check at the start; the text is dropped, since the GET route reads the file again for
  // each request. An edit that breaks the file later gives a 500 until it is mended, and the
  // server keeps running.
  if (!ReadConfig(options.config, problem)) {
    std::cerr << "services_server: " << problem << "\n";
    return 1;
  }
  MessageLog messages(options.messages);
  if (!messages.good()) {
    std::cerr << "services_server: cannot append to " << options.messages << "\n";
    return 1;
  }

  httplib::SSLServer server(options.cert.c_str(), options.key.c_str());
  if (!server.is_valid()) {
    std::cerr << "services_server: cannot use the certificate " << options.cert << " and key "
              << options.key << "\n";
    return 1;
  }
  server.set_payload_max_length(kMaxBodyBytes);
  server.set_read_timeout(5, 0);
  server.set_write_timeout(5, 0);

  server.Get("/config/molleg", [&options](const httplib::Request&, httplib::Response& response) {
    std::string why;
    if (const auto body = ReadConfig(options.config, why)) {
      response.set_content(*body, "application/json");
    } else {
      std::cerr << "services_server: " << why << "\n";
      Reply(response, 500, "configuration unavailable");
    }
  });
  server.Post("/", [&](const httplib::Request& request, httplib::Response& response) {
    const std::string type = request.get_header_value("PVQ-Message-Type");
    if (type != "Analytics" && type != "Logs") {
      Reply(response, 400, "PVQ-Message-Type must be Analytics or Logs");
      return;
    }
    // The headers are judged before the body is parsed, so a request with the wrong type or
    // credential costs no parsing and leaves no line in the log.
    if (!expected_authorization.empty() &&
        request.get_header_value("Authorization") != expected_authorization) {
      Reply(response, 401, "wrong credential");
      return;
    }
    // Parsed keeping the members' order, so the file reads as the game sent it.
    nlohmann::ordered_json message;
    try {
      // Thrown only to reach the handler below, so that a body nested too deeply gets the same 400
      // as one that is not JSON.
      if (!corvane::JsonUtils::NestingWithin(request.body, kMaxDepth)) throw std::invalid_argument("");
      message = nlohmann::ordered_json::parse(request.body);
    } catch (const std::exception&) {
      Reply(response, 400, "the body is not a JSON document");
      return;
    }
    messages.Append(type, request.get_header_value("PVQ-Game"), std::move(message));
    Reply(response, 200, "ok");
  });

  // Binding is kept apart from listening so that the real port is known before it is published.
  // Both branches give -1 on failure, which the test below catches.
  const int port = options.port == 0 ? server.bind_to_any_port(options.host.c_str())
                                     : (server.bind_to_port(options.host.c_str(), options.port)
                                            ? options.port
                                            : -1);
  if (port <= 0) {
    std::cerr << "services_server: cannot listen on " << options.host << ":" << options.port << "\n";
    return 1;
  }
  if (!options.port_file.empty()) {
    // Renamed into place, so a reader never sees half a number.
    const std::string partial = options.port_file + ".partial";
    // The temporary stream closes at the end of this statement, so the number is fully written
    // before the rename.
    std::ofstream(partial) << port << "\n";
    std::filesystem::rename(partial, options.port_file);
  }
  std::cout << "services_server: https://" << options.host << ":" << port
            << "/ (configuration at /config/molleg), messages to " << options.messages
            << std::endl;

  // sigwait takes the blocked signal as an ordinary return value, so stop() is called in normal
  // thread context, free of the limits on signal handlers.
  std::thread stopper([&server, &stop_signals] {
    int received = 0;
    sigwait(&stop_signals, &received);
    server.stop();
  });
  std::optional<std::thread> timer;
  if (options.max_seconds > 0) {
    timer.emplace([&server, seconds = options.max_seconds] {
      std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
      server.stop();
    });
  }
  // Blocks the main thread until stop() is called from one of the threads above.
  server.listen_after_bind();
  // Wake the signal thread if the timer ended the server.
  kill(getpid(), SIGTERM);
  // If a signal ended the server, this thread has already returned and the extra SIGTERM just
  // stays pending, blocked in every thread.
  stopper.join();
  if (timer) timer->detach();
  return 0;
}
