// The one HTTPS client: one request on a new connection, verified against the
// system's certificate store (`SSL_CERT_FILE` / `SSL_CERT_DIR` point it elsewhere),
// with per-request time limit, redirect limit and body cap. Blocking: callers
// on the asynchronous runtime run it on the blocking pool and cancel it through
// the stop token.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zel::https {

using Headers = std::vector<std::pair<std::string, std::string>>;

// The first value of a header, its name matched without regard to ASCII case; empty when absent.
std::string header_value(const Headers& headers, std::string_view name);

struct Request {
  std::string method = "GET";
  std::string url;   // absolute https URL
  Headers headers{}; // sent as given; Host is added
  std::string body{};
};

struct Response {
  std::uint16_t status = 0;
  Headers headers;
  std::string body;      // empty when the body went to a sink
  std::string final_url; // the URL that answered, after any redirects
  std::string header(std::string_view name) const { return header_value(headers, name); }
};

// Receives the body in pieces when set; an error text stops the transfer.
using BodySink = std::function<std::expected<void, std::string>(std::string_view chunk)>;

struct Options {
  // From the start of connecting until the last body byte, redirects included.
  std::chrono::milliseconds timeout{std::chrono::seconds(30)};
  // When positive: resolving, connecting and the handshake of each
  // connection must finish within `connect_timeout`, and no wait for the
  // reply's bytes may last longer than `idle_timeout` (a long download keeps
  // going while bytes arrive; `timeout` still bounds the whole request).
  std::chrono::milliseconds connect_timeout{0};
  std::chrono::milliseconds idle_timeout{0};
  // 0: a 3xx reply is handed back as it came. Otherwise at most this many
  // redirects are followed, each to an https address only.
  int max_redirects = 0;
  // A longer body fails the request with BodyTooLarge.
  std::size_t body_limit = std::size_t{1} << 20;
  BodySink sink{};
  // Also accept "http://" URLs whose host names this machine
  // (`zel::url::is_loopback_host`); such a request connects only to loopback
  // addresses, and redirects stay HTTPS-only.
  bool allow_loopback_http = false;
  // Called with the status and headers of each reply before its body.
  std::function<void(std::uint16_t status, const Headers& headers)> on_head{};
  // A reply whose status is outside 200..299 comes back as soon as its head
  // has arrived, with an empty body (the callers judge the status alone).
  bool skip_unsuccessful_body = false;
};

enum class ErrorKind {
  Setup,      // the client could not be set up (its TLS context, the certificate store)
  InvalidUrl, // not an absolute https URL
  Connect,    // name resolution or connection
  Tls,        // handshake or certificate verification
  Timeout,
  Protocol, // malformed or cut-off reply
  BodyTooLarge,
  Redirect, // too many redirects, or a redirect away from https
  Sink,     // the sink refused a piece
  Cancelled,
};

struct Error {
  ErrorKind kind;
  std::string message;
  // The status of the reply whose head had arrived when its body failed (cut
  // off, over the limit, still arriving at the time limit); absent when no
  // reply came at all.
  std::optional<std::uint16_t> status{};
};

std::expected<Response, Error> fetch(const Request& request, const Options& options = {},
                                     std::stop_token stop = {});

} // namespace zel::https
