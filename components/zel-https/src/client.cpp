// The only file that includes Beast and OpenSSL for outgoing HTTPS.
#include "zel/https/client.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <mutex>
#include <optional>
#include <vector>

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/buffer_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

#include "zel/url.hpp"

namespace zel::https {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// The casts matter: `std::tolower` is undefined for negative values, which a plain `char` above
// 0x7f can be.
bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Where a request goes. URLs reach this client already parsed and serialised
// by their owners, so only the split into host, port and target happens here.
struct Target {
  // For `[::1]` this holds `::1`. `authority()` puts the brackets back, while the resolver and the
  // certificate check take the bare address.
  std::string host; // without brackets for IPv6
  std::string port = "443";
  std::string path = "/"; // path and query, no fragment
  bool plain = false;     // loopback HTTP, when the caller allows it

  // Rebuilds host and port for the Host header and for `url()`. The port is left out when it is
  // the default of the scheme: host `h` with port 443 gives `h`, while host `::1` with port 8443
  // gives `[::1]:8443`. A colon in the host can only mean IPv6 here, since `split_url` has already
  // cut the port off.
  std::string authority() const {
    std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return h + (port == (plain ? "80" : "443") ? "" : ":" + port);
  }
  std::string origin() const { return (plain ? "http://" : "https://") + authority(); }
  std::string url() const { return origin() + path; }
};

// Splits an address into a `Target`, or returns nothing when any part is unacceptable. `fetch`
// reports that as InvalidUrl and `run` as a refused redirect. The loopback flag defaults to false,
// so only a caller that passes it can get a plain target.
std::optional<Target> split_url(std::string_view url, bool allow_loopback_http = false) {
  constexpr std::string_view scheme = "https://";
  constexpr std::string_view plain_scheme = "http://";
  bool plain = false;
  if (allow_loopback_http && url.size() >= plain_scheme.size() &&
      iequals(url.substr(0, plain_scheme.size()), plain_scheme)) {
    plain = true;
    url.remove_prefix(plain_scheme.size());
  } else {
    if (url.size() < scheme.size() || !iequals(url.substr(0, scheme.size()), scheme)) return std::nullopt;
    url.remove_prefix(scheme.size());
  }
  if (auto hash = url.find('#'); hash != std::string_view::npos) url = url.substr(0, hash);
  const auto end = url.find_first_of("/?");
  std::string_view authority = url.substr(0, end);
  Target t;
  t.plain = plain;
  if (plain) t.port = "80";
  if (end != std::string_view::npos) {
    t.path = std::string(url.substr(end));
    if (t.path.front() == '?') t.path.insert(0, "/");
  }
  // Only the part before the path is searched, so an `@` in a path or query is accepted.
  if (authority.find('@') != std::string_view::npos) return std::nullopt; // no credentials in URLs
  std::string_view port;
  // A bracketed host is cut at its closing bracket, because its own colons would confuse the
  // search for the port: `[::1]:8443` gives `::1` and `8443`. After the bracket only a colon and
  // port, or nothing, may follow.
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    t.host = std::string(authority.substr(1, close - 1));
    std::string_view rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return std::nullopt;
      port = rest.substr(1);
    }
  } else {
    const auto colon = authority.rfind(':');
    t.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) port = authority.substr(colon + 1);
  }
  if (t.host.empty() || t.host.find_first_of(" \t\r\n/\\") != std::string::npos) return std::nullopt;
  if (!port.empty()) {
    unsigned value = 0;
    auto [ptr, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (ec != std::errc{} || ptr != port.data() + port.size() || value == 0 || value > 65535)
      return std::nullopt;
    t.port = std::to_string(value);
  }
  // The path is written into the request line, where a space or line break would end it early. The
  // cast keeps bytes above 0x7f out of the comparison with 0x20; as negative chars they would be
  // refused too.
  for (char c : t.path) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return std::nullopt;
  }
  // Checked on the name, before anything is resolved. `one` checks the resolved addresses as well,
  // since a name alone does not settle where it leads.
  if (t.plain && !zel::url::is_loopback_host(t.host)) return std::nullopt;
  return t;
}

// A Location header taken against the address that sent it.
std::optional<Target> resolve_location(const Target& base, std::string_view location) {
  if (location.find("://") != std::string_view::npos) return split_url(location);
  if (location.starts_with("//")) return split_url("https:" + std::string(location));
  if (location.empty()) return std::nullopt;
  Target next = base;
  if (location.front() == '/') {
    next.path = std::string(location);
  } else {
    // The query is removed before the last slash is sought, because it may contain slashes itself.
    // From `/a/b?x=/c` the location `d` leads to `/a/d`.
    std::string dir = base.path.substr(0, base.path.find('?'));
    dir = dir.substr(0, dir.rfind('/') + 1);
    next.path = dir + std::string(location);
  }
  return split_url(next.url());
}

// Other 3xx replies, such as 304, are not followed and reach the caller as they came, whatever
// `max_redirects` says.
bool is_redirect(unsigned status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Turns a failed step into an error kind. `during` is both the prefix of the message and part of
// the decision: only the exact words `connect` and `resolve` yield Connect. The specific codes are
// tested first, so a timeout while connecting is Timeout, not Connect.
Error classify(const beast::error_code& ec, std::string_view during) {
  std::string what = std::string(during) + ": " + ec.message();
  if (ec == beast::error::timeout) return {ErrorKind::Timeout, "request timed out"};
  if (ec == http::error::body_limit) return {ErrorKind::BodyTooLarge, "reply body is larger than allowed"};
  if (ec.category() == asio::error::get_ssl_category() ||
      ec.category() == asio::ssl::error::get_stream_category()) {
    return {ErrorKind::Tls, what};
  }
  if (during == "connect" || during == "resolve") return {ErrorKind::Connect, what};
  return {ErrorKind::Protocol, what};
}

// The state of one `fetch` call, shared by all requests of its redirect chain. `run` loops over
// `one`, which connects and hands the open stream to `talk`. Everything here is touched only on
// the thread inside `io.run()`, so it needs no lock. The referenced objects must outlive the
// coroutines.
struct Exchange {
  asio::io_context& io;
  asio::ssl::context& tls;
  const Options& options;
  // Fixed once per `fetch`, so each redirect uses up what is left of the same time.
  Clock::time_point deadline;
  // Never reset. Both `fail` helpers look at it before the error code, so an operation aborted by
  // `cancel()` is reported as Cancelled instead of a connection or protocol error.
  bool cancelled = false;
  // What the request in flight waits on, for cancellation from another thread.
  beast::tcp_stream* current = nullptr;
  tcp::resolver* resolving = nullptr;

  // The deadline, brought forward to `step` from now when `step` is set.
  Clock::time_point within(std::chrono::milliseconds step) const {
    // With 10 s left until the deadline, a step of 3 s ends in 3 s and a step of 30 s still ends
    // in 10 s.
    if (step.count() <= 0) return deadline;
    return std::min(deadline, Clock::now() + step);
  }

  // Must run on the `io.run()` thread; `fetch` posts it there. The flag is set first and covers
  // the time between two requests, when both pointers are null: the next `one` then stops at its
  // start.
  void cancel() {
    cancelled = true;
    if (current) current->cancel();
    if (resolving) resolving->cancel();
  }

  // Resolves, connects and, for https, completes the handshake, then lets `talk` exchange the
  // messages. Each call opens its own connection, which closes when the coroutine's locals are
  // destroyed.
  asio::awaitable<std::expected<Response, Error>> one(const Target& target, const Request& request) {
    beast::error_code ec;
    auto fail = [&](std::string_view during) -> std::expected<Response, Error> {
      if (cancelled) return std::unexpected(Error{ErrorKind::Cancelled, "request cancelled"});
      return std::unexpected(classify(ec, during));
    };

    tcp::resolver resolver(io);
    beast::ssl_stream<beast::tcp_stream> stream(io, tls);
    current = &beast::get_lowest_layer(stream);
    resolving = &resolver;
    // Clears the pointers on every way out. Declared after the resolver and the stream, it is
    // destroyed before them, so `cancel()` cannot find a pointer to a destroyed object.
    struct Clear {
      Exchange& exchange;
      ~Clear() {
        exchange.current = nullptr;
        exchange.resolving = nullptr;
      }
    } clear{*this};
    if (cancelled) co_return fail("start");

    // The resolver has no expiry of its own; the stream's timer stands in.
    auto& lowest = beast::get_lowest_layer(stream);
    // One instant shared by resolving, connecting and the handshake. With a `connect_timeout` of 5
    // s, a lookup of 2 s leaves 3 s for the other two.
    const Clock::time_point connected_by = within(options.connect_timeout);
    asio::steady_timer resolve_timer(io);
    resolve_timer.expires_at(connected_by);
    // Tells expiry apart from `cancel()`, since both abort the lookup. A cancelled wait calls the
    // handler with an error, so the flag is set only when the time really ran out.
    bool resolve_timed_out = false;
    resolve_timer.async_wait([&](beast::error_code e) {
      if (!e) {
        resolve_timed_out = true;
        resolver.cancel();
      }
    });
    auto endpoints = co_await resolver.async_resolve(target.host, target.port,
                                                     asio::redirect_error(asio::use_awaitable, ec));
    resolve_timer.cancel();
    resolving = nullptr;
    if (resolve_timed_out) co_return std::unexpected(Error{ErrorKind::Timeout, "request timed out"});
    if (ec) co_return fail("resolve");
    // Plain http is for this machine only, whatever a name resolves to.
    std::vector<tcp::endpoint> addresses;
    for (const auto& entry : endpoints)
      if (!target.plain || entry.endpoint().address().is_loopback()) addresses.push_back(entry.endpoint());
    // A successful lookup returns at least one address, so the list can be empty only after the
    // loopback filter, as the message says.
    if (addresses.empty())
      co_return std::unexpected(
          Error{ErrorKind::Connect, "connect: " + target.host + " does not resolve to a loopback address"});

    lowest.expires_at(connected_by);
    co_await lowest.async_connect(addresses, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return fail("connect");

    // Without TLS the TCP stream serves both as the stream to talk on and as the one that holds
    // the timer.
    if (target.plain) co_return co_await talk(lowest, lowest, target, request);
    SSL* ssl = stream.native_handle();
    beast::error_code address_ec;
    (void)asio::ip::make_address(target.host, address_ec);
    // A valid chain only shows who issued the certificate; the name or address must be tied to it
    // as well, before the handshake. An IP literal is compared with the certificate's addresses
    // and sends no server name, since that TLS extension carries host names only.
    if (!address_ec) {
      X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), target.host.c_str());
    } else {
      SSL_set_tlsext_host_name(ssl, target.host.c_str());
      SSL_set1_host(ssl, target.host.c_str());
    }
    lowest.expires_at(connected_by);
    co_await stream.async_handshake(asio::ssl::stream_base::client,
                                    asio::redirect_error(asio::use_awaitable, ec));
    if (ec) {
      // The handshake's own error says only that verification failed; the verify result holds the
      // reason. Cancellation and timeout are left to `fail`, so they keep their own kinds.
      const long verify = SSL_get_verify_result(ssl);
      if (verify != X509_V_OK && !cancelled && ec != beast::error::timeout) {
        co_return std::unexpected(Error{ErrorKind::Tls, std::string("certificate verification failed: ") +
                                                            X509_verify_cert_error_string(verify)});
      }
      co_return fail("handshake");
    }

    co_return co_await talk(stream, lowest, target, request);
  }

  // Sends the request and reads the reply, over TLS or plain TCP. Reads and writes go through
  // `stream`, while time limits are set on `lowest`, the TCP stream beneath it that owns the
  // timer.
  template <class Stream>
  asio::awaitable<std::expected<Response, Error>> talk(Stream& stream, beast::tcp_stream& lowest,
                                                       const Target& target, const Request& request) {
    beast::error_code ec;
    auto fail = [&](std::string_view during) -> std::expected<Response, Error> {
      if (cancelled) return std::unexpected(Error{ErrorKind::Cancelled, "request cancelled"});
      return std::unexpected(classify(ec, during));
    };
    http::request<http::string_body> out;
    out.method_string(request.method);
    out.target(target.path);
    out.version(11);
    // `set` replaces a field of the same name, so a Host among the caller's headers takes the
    // place of this one.
    out.set(http::field::host, target.authority());
    for (const auto& [name, value] : request.headers)
      out.set(name, value);
    out.body() = request.body;
    // Adds the Content-Length. A POST or PUT with an empty body announces a length of 0, while a
    // GET without a body announces none.
    if (!request.body.empty() || request.method == "POST" || request.method == "PUT") out.prepare_payload();
    // Replaces the expiry left over from connecting, which could otherwise cut off the upload.
    lowest.expires_at(deadline);
    co_await http::async_write(stream, out, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return fail("send");

    beast::flat_buffer buffer;
    http::response_parser<http::buffer_body> parser;
    parser.header_limit(64 * 1024);
    parser.body_limit(options.body_limit);
    lowest.expires_at(within(options.idle_timeout));
    co_await http::async_read_header(stream, buffer, parser, asio::redirect_error(asio::use_awaitable, ec));
    // A length over the limit is refused with the head already read: the body fails, not the reply.
    const bool over_limit = ec == http::error::body_limit && parser.is_header_done();
    if (ec && !over_limit) co_return fail("read");

    Response response;
    response.status = static_cast<std::uint16_t>(parser.get().result_int());
    response.final_url = target.url();
    for (const auto& field : parser.get())
      response.headers.emplace_back(field.name_string(), field.value());
    // When redirects are followed, the body of a redirect reply stays out of the sink, so the sink
    // does not receive it ahead of the final body.
    const bool to_sink = options.sink && !(options.max_redirects > 0 && is_redirect(response.status));
    if (options.on_head) options.on_head(response.status, response.headers);
    beast::error_code ignored;
    // A redirect returned here can still be followed, because `run` needs only the status and
    // Location. Coming before the limit check, this also returns a 404 with an oversized announced
    // length as a reply, not as BodyTooLarge.
    if (options.skip_unsuccessful_body && (response.status < 200 || response.status > 299)) {
      lowest.socket().shutdown(tcp::socket::shutdown_both, ignored);
      co_return response;
    }
    // From here a failure is one of this reply's body: it keeps the status.
    auto body_fail = [&](Error error) -> std::expected<Response, Error> {
      error.status = response.status;
      return std::unexpected(std::move(error));
    };
    if (over_limit) co_return body_fail(classify(ec, "read"));

    std::array<char, 64 * 1024> chunk;
    while (!parser.is_done()) {
      // The parser writes into `chunk` and lowers `size` by what it stored, so both are set anew
      // for each round. If 65526 of the 65536 bytes remain free, the piece is 10 bytes long.
      parser.get().body().data = chunk.data();
      parser.get().body().size = chunk.size();
      lowest.expires_at(within(options.idle_timeout));
      co_await http::async_read(stream, buffer, parser, asio::redirect_error(asio::use_awaitable, ec));
      // Means only that `chunk` is full and more body follows, which is the normal course for a
      // long body.
      if (ec == http::error::need_buffer) ec = {};
      if (ec) co_return body_fail(fail("read").error());
      std::string_view piece(chunk.data(), chunk.size() - parser.get().body().size);
      if (piece.empty()) continue;
      if (to_sink) {
        if (auto sunk = options.sink(piece); !sunk) co_return body_fail(Error{ErrorKind::Sink, sunk.error()});
      } else {
        response.body.append(piece);
      }
    }
    lowest.socket().shutdown(tcp::socket::shutdown_both, ignored);
    co_return response;
  }

  // Takes both arguments by value: they live in the coroutine's frame and are rewritten for each
  // redirect, without touching the caller's request.
  asio::awaitable<std::expected<Response, Error>> run(Target target, Request request) {
    for (int redirects = 0;; ++redirects) {
      auto response = co_await one(target, request);
      if (!response || options.max_redirects <= 0 || !is_redirect(response->status)) co_return response;
      // Checked after the reply, so a limit of 5 allows six requests: the first and five
      // redirects. A sixth redirect reply is the error.
      if (redirects >= options.max_redirects) {
        co_return std::unexpected(Error{ErrorKind::Redirect, "too many redirects"});
      }
      const std::string location = response->header("Location");
      auto next = resolve_location(target, location);
      if (!next)
        co_return std::unexpected(Error{ErrorKind::Redirect, "redirect to a non-https address refused"});
      // A 303 turns any method into a GET without a body, 301 and 302 do so only for a POST. 307
      // and 308 repeat the method and body unchanged.
      if (response->status == 303 ||
          ((response->status == 301 || response->status == 302) && request.method == "POST")) {
        request.method = "GET";
        request.body.clear();
      }
      target = std::move(*next);
    }
  }
};

} // namespace

std::string header_value(const Headers& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (iequals(key, name)) return value;
  }
  return {};
}

// Checks the URL, prepares TLS, then runs the coroutine on an `io_context` of its own until it
// finishes, blocking the calling thread. Failures come back as an `Error`; exceptions from the
// coroutine are turned into one too.
std::expected<Response, Error> fetch(const Request& request, const Options& options, std::stop_token stop) {
  auto target = split_url(request.url, options.allow_loopback_http);
  if (!target) return std::unexpected(Error{ErrorKind::InvalidUrl, "not an absolute https URL"});

  // Optional because the constructor may throw: it runs inside the `try`, while the context must
  // live on after it.
  std::optional<asio::ssl::context> made;
  try {
    made.emplace(asio::ssl::context::tls_client);
  } catch (const std::exception& failure) {
    return std::unexpected(Error{ErrorKind::Setup, std::string("could not set up TLS: ") + failure.what()});
  }
  asio::ssl::context& tls = *made;
  beast::error_code ec;
  tls.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                      asio::ssl::context::no_sslv3,
                  ec);
  if (ec || SSL_CTX_set_min_proto_version(tls.native_handle(), TLS1_2_VERSION) != 1)
    return std::unexpected(Error{ErrorKind::Setup, "could not set up TLS: " + ec.message()});
  // A loopback HTTP request makes no handshake (its redirects are refused), so it loads no store.
  if (!target->plain) {
    tls.set_default_verify_paths(ec);
    if (ec)
      return std::unexpected(
          Error{ErrorKind::Setup, "could not load the system certificate store: " + ec.message()});
  }
  tls.set_verify_mode(asio::ssl::verify_peer, ec);

  asio::io_context io;
  // The clock starts here, after the certificate store is loaded, so the loading does not count
  // against `timeout`.
  Exchange exchange{io, tls, options, Clock::now() + options.timeout};
  std::optional<std::expected<Response, Error>> result;
  asio::co_spawn(io, exchange.run(std::move(*target), request),
                 [&](std::exception_ptr failure, std::expected<Response, Error> value) {
                   // An exception thrown inside the coroutine, for example by the caller's sink or
                   // `on_head`, ends here.
                   if (failure) {
                     result = std::unexpected(Error{ErrorKind::Protocol, "request failed unexpectedly"});
                   } else {
                     result = std::move(value);
                   }
                 });
  // The callback runs on the thread that requests the stop, hence the `post`. If the stop was
  // requested earlier it runs right here, and the posted cancel waits for `io.run()`. Declared
  // last, it is destroyed first, and its destructor waits for a callback running on another
  // thread, so `io` and `exchange` are still alive for it.
  std::stop_callback on_stop(stop, [&] { asio::post(io, [&] { exchange.cancel(); }); });
  io.run();
  if (!result) return std::unexpected(Error{ErrorKind::Protocol, "request ended without a reply"});
  return std::move(*result);
}

} // namespace zel::https
