#pragma once
// A scripted HTTPS server for tests: TLS on 127.0.0.1 with an OS-chosen port,
// one request per connection, answers by path from a script or a handler,
// and records every request. Serves on a thread of its own.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zel/https/client.hpp"
#include "zel/test/pki.hpp"

namespace zel::test {

struct TlsReply {
  std::uint16_t status = 200;
  std::string body{};
  std::vector<std::pair<std::string, std::string>> headers{}; // Content-Length is added
  std::chrono::milliseconds delay{0};                         // before the reply
  bool silent = false;                                        // hold the connection, never answer
  bool no_content_length = false;                             // the body ends when the connection closes
  std::size_t cut_after = SIZE_MAX;                           // send only this many body bytes, then close...
  bool stall_at_cut = false;                                  // ...or hold the connection open there
};

struct TlsRequest {
  std::string method;
  std::string target; // path and query as sent
  zel::https::Headers headers;
  std::string body{};
  std::string header(std::string_view name) const { return zel::https::header_value(headers, name); }
  std::string path() const { return target.substr(0, target.find('?')); }
};

struct PlainHttp {};

class TlsServer {
public:
  // Serves with this certificate; by default one for localhost from shared_pki().
  explicit TlsServer(std::optional<CertKey> cert = std::nullopt);
  // Serves plain HTTP on 127.0.0.1 (loopback test endpoints).
  explicit TlsServer(PlainHttp);
  ~TlsServer();
  TlsServer(const TlsServer&) = delete;
  TlsServer& operator=(const TlsServer&) = delete;

  std::uint16_t port() const;
  // "https://localhost:<port>", or "http://127.0.0.1:<port>" for plain HTTP
  std::string origin() const;

  // Answers requests whose path (query left out) is `path`, any method.
  void on(std::string path, TlsReply reply);
  // Asked before the script; giving nothing leaves the request to the script.
  // Unscripted paths get 404.
  using Handler = std::function<std::optional<TlsReply>(const TlsRequest&)>;
  void handle_with(Handler handler);

  std::vector<TlsRequest> requests() const;
  std::size_t request_count(std::string_view path) const;
  // Connections accepted so far, whether or not a request came.
  std::size_t connections() const;

  void stop();

  struct Impl;

private:
  TlsServer(bool plain, std::optional<CertKey> cert);
  std::shared_ptr<Impl> impl_;
};

} // namespace zel::test
