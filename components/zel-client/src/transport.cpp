#include "transport.hpp"

#include <chrono>
#include <limits>
#include <sys/socket.h>

#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/buffer_body.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <fmt/format.h>

#include "zel/platform/unix_socket.hpp"

namespace zel::client::detail {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using Socket = asio::local::stream_protocol::socket;

namespace {

constexpr auto kBusyRetryStep = std::chrono::milliseconds(20);
constexpr auto kBusyRetryLimit = std::chrono::seconds(2);
constexpr std::size_t kHeadRoom = 4 * 1024;
constexpr std::size_t kUnannouncedRoom = 64 * 1024;
constexpr std::uint64_t kMaxReadRoom = 1024 * 1024;

ControlError dial_error(std::string_view cause) { return ControlError::unavailable(fmt::format("dialing daemon: {}", cause)); }

// Opens a checked connection to the daemon. A full backlog is retried every
// 20 ms for up to 2 s; a missing socket or a refused connection means no
// daemon and fails at once.
asio::awaitable<std::expected<Socket, ControlError>> dial(const Endpoint& endpoint, const std::shared_ptr<Abort>& abort) {
  if (!endpoint.address) co_return std::unexpected(dial_error(endpoint.address.error()));
  const auto& address = *endpoint.address;
  if (!endpoint.directory_trusted.load(std::memory_order_relaxed)) {
    if (auto dir_ok = platform::check_socket_directory(address); !dir_ok) {
      co_return std::unexpected(dial_error(dir_ok.error()));
    }
  }
  auto executor = co_await asio::this_coro::executor;
  const auto deadline = std::chrono::steady_clock::now() + kBusyRetryLimit;
  for (;;) {
    auto connected = platform::connect_unix_once(address);
    if (connected) {
      if (auto peer_ok = platform::check_peer_is_same_user(connected->get(), address); !peer_ok) {
        co_return std::unexpected(dial_error(peer_ok.error()));
      }
      // A directory that did not exist yet was not checked: trust it only
      // once a connection through it succeeded.
      endpoint.directory_trusted.store(true, std::memory_order_relaxed);
      Socket socket(executor);
      boost::system::error_code ec;
      socket.assign(asio::local::stream_protocol(), connected->get(), ec);
      if (ec) co_return std::unexpected(dial_error(ec.message()));
      connected->release();
      co_return socket;
    }
    const bool busy = connected.error() == std::errc::resource_unavailable_try_again;
    if (!busy || std::chrono::steady_clock::now() >= deadline || abort->fired()) {
      co_return std::unexpected(dial_error(fmt::format("{}: {}", address.native(), connected.error().message())));
    }
    asio::steady_timer timer(executor, kBusyRetryStep);
    boost::system::error_code ignored;
    co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
  }
}

// Shuts the connection down from any thread: the pending read or write on it
// then fails, which is how a deadline or a cancellation reaches it.
bool arm_shutdown(const std::shared_ptr<Abort>& abort, Socket& socket) {
  const int fd = socket.native_handle();
  return abort->arm([fd] { ::shutdown(fd, SHUT_RDWR); });
}

http::verb verb_of(Method method) { return method == Method::Get ? http::verb::get : http::verb::post; }

http::request<http::string_body> make_request(Method method, std::string_view route, std::string body,
                                              bool content_type) {
  http::request<http::string_body> request(verb_of(method), std::string(route), 11);
  request.set(http::field::host, "zeld");
  if (content_type) request.set(http::field::content_type, "application/json");
  request.body() = std::move(body);
  request.prepare_payload();
  return request;
}

// Writes the request: at once when the socket takes it whole (the usual
// case for a fresh connection), otherwise the rest asynchronously.
asio::awaitable<boost::system::error_code> send_request(Socket& socket, http::request<http::string_body>& request) {
  boost::system::error_code ec;
  http::request_serializer<http::string_body> serializer(request);
  socket.non_blocking(true, ec);
  if (!ec) http::write(socket, serializer, ec);
  if (ec == asio::error::would_block || ec == asio::error::try_again) {
    ec = {};
    co_await http::async_write(socket, serializer, asio::redirect_error(asio::use_awaitable, ec));
  }
  co_return ec;
}

// Names the step, so a refused large request does not read as a daemon that is down.
std::string sending_failure(std::size_t body_bytes, const boost::system::error_code& ec) {
  return fmt::format("sending request: the daemon closed the connection before taking the {}-byte request: {}",
                     body_bytes, ec.message());
}

}  // namespace

Endpoint make_endpoint(std::filesystem::path socket_path) {
  auto address = platform::unix_socket_address(socket_path);
  return {std::move(socket_path), std::move(address)};
}

asio::awaitable<ExchangeResult> exchange(const Endpoint& endpoint, Method method, std::string_view route,
                                         std::string body, std::shared_ptr<Abort> abort) {
  if (route.empty() || route.front() != '/') {
    co_return std::unexpected(ControlError::unavailable("building request: static daemon route should form a valid URI"));
  }
  auto request = make_request(method, route, std::move(body), true);
  auto socket = co_await dial(endpoint, abort);
  if (!socket) co_return std::unexpected(std::move(socket).error());
  if (!arm_shutdown(abort, *socket)) co_return std::unexpected(dial_error("request given up"));

  struct Disarm {
    Abort& abort;
    ~Disarm() { abort.disarm(); }
  } disarm{*abort};

  boost::system::error_code ec;
  ec = co_await send_request(*socket, request);
  // The daemon answered the dial: a connection that breaks now was closed
  // while the request was on its way (a body over the daemon's limit, say).
  if (ec) co_return std::unexpected(dial_error(sending_failure(request.body().size(), ec)));

  // The reader takes at most the buffer's free room per read: enough for a
  // small reply in one read, then room for the whole announced body.
  boost::beast::flat_buffer buffer;
  buffer.reserve(kHeadRoom);
  http::response_parser<http::string_body> parser;
  parser.body_limit(std::numeric_limits<std::uint64_t>::max());
  co_await http::async_read_header(*socket, buffer, parser, asio::redirect_error(asio::use_awaitable, ec));
  if (ec) co_return std::unexpected(dial_error(fmt::format("waiting for the reply: {}", ec.message())));
  // The body bytes that came with the head go to the parser at once; a
  // small reply is then complete without another read.
  parser.eager(true);
  while (!parser.is_done() && buffer.size() > 0) {
    const std::size_t used = parser.put(buffer.data(), ec);
    buffer.consume(used);
    if (ec == http::error::need_more) ec = {};
    if (ec || used == 0) break;
  }
  if (!ec && !parser.is_done()) {
    const auto announced = parser.content_length_remaining();
    buffer.reserve(buffer.size() + static_cast<std::size_t>(std::min<std::uint64_t>(
                                       announced.value_or(kUnannouncedRoom), kMaxReadRoom)));
    co_await http::async_read(*socket, buffer, parser, asio::redirect_error(asio::use_awaitable, ec));
  }
  if (ec) co_return std::unexpected(ControlError::unavailable(fmt::format("reading response: {}", ec.message())));

  auto& response = parser.get();
  co_return Exchange{static_cast<std::uint16_t>(response.result_int()), std::move(response.body())};
}

struct BodyStream::Impl {
  Socket socket;
  std::shared_ptr<Abort> abort;
  boost::beast::flat_buffer buffer;
  http::response_parser<http::buffer_body> parser;
  std::string scratch = std::string(64 * 1024, '\0');

  Impl(Socket s, std::shared_ptr<Abort> a) : socket(std::move(s)), abort(std::move(a)) {
    parser.body_limit(std::numeric_limits<std::uint64_t>::max());
  }
  ~Impl() { abort->disarm(); }
};

BodyStream::BodyStream(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
BodyStream::BodyStream(BodyStream&&) noexcept = default;
BodyStream::~BodyStream() = default;

std::uint16_t BodyStream::status() const { return static_cast<std::uint16_t>(impl_->parser.get().result_int()); }

asio::awaitable<std::expected<std::optional<std::string>, std::error_code>> BodyStream::next() {
  auto& s = *impl_;
  for (;;) {
    if (s.parser.is_done()) co_return std::optional<std::string>{};
    auto& body = s.parser.get().body();
    body.data = s.scratch.data();
    body.size = s.scratch.size();
    boost::system::error_code ec;
    co_await http::async_read_some(s.socket, s.buffer, s.parser, asio::redirect_error(asio::use_awaitable, ec));
    if (ec == http::error::need_buffer) ec = {};
    if (s.abort->fired()) co_return std::unexpected(std::make_error_code(std::errc::operation_canceled));
    if (ec) co_return std::unexpected(std::error_code(ec));
    const std::size_t filled = s.scratch.size() - body.size;
    if (filled > 0) co_return std::optional<std::string>(std::string(s.scratch.data(), filled));
  }
}

asio::awaitable<std::expected<std::string, std::error_code>> BodyStream::read_all() {
  std::string all;
  for (;;) {
    auto piece = co_await next();
    if (!piece) co_return std::unexpected(piece.error());
    if (!*piece) co_return all;
    all += **piece;
  }
}

asio::awaitable<std::expected<BodyStream, ControlError>> open_stream(const Endpoint& endpoint, Method method,
                                                                     std::string_view route, std::string body,
                                                                     bool content_type, std::shared_ptr<Abort> abort) {
  auto request = make_request(method, route, std::move(body), content_type);
  auto socket = co_await dial(endpoint, abort);
  if (!socket) co_return std::unexpected(std::move(socket).error());
  if (!arm_shutdown(abort, *socket)) co_return std::unexpected(dial_error("request given up"));
  auto impl = std::make_unique<BodyStream::Impl>(std::move(*socket), abort);

  boost::system::error_code ec;
  ec = co_await send_request(impl->socket, request);
  if (ec) co_return std::unexpected(dial_error(ec.message()));
  co_await http::async_read_header(impl->socket, impl->buffer, impl->parser,
                                   asio::redirect_error(asio::use_awaitable, ec));
  if (ec) co_return std::unexpected(dial_error(ec.message()));
  co_return BodyStream(std::move(impl));
}

}  // namespace zel::client::detail
