#include "transport.hpp"

#include <sys/socket.h>
#include <sys/uio.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <type_traits>

#include <boost/asio/basic_stream_socket.hpp>
#include <boost/asio/local/basic_endpoint.hpp>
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

// The socket of one exchange: opened by Asio itself, non-blocking and
// close-on-exec in the one socket call, so that closing it needs no
// removal from the reactor (the kernel drops a closed descriptor; a
// descriptor handed to Asio from outside could be a duplicate and is
// removed one call at a time).
class ExchangeSocket;
class ExchangeProtocol {
public:
  using endpoint = asio::local::basic_endpoint<ExchangeProtocol>;
  using socket = ExchangeSocket;
  int type() const noexcept { return SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC; }
  int protocol() const noexcept { return 0; }
  int family() const noexcept { return AF_UNIX; }
};

class ExchangeSocket : public asio::basic_stream_socket<ExchangeProtocol> {
public:
  using basic_stream_socket::basic_stream_socket;

  // Opens the socket and tells Asio that it is non-blocking already: Asio
  // would otherwise set the mode again with an ioctl before its first wait.
  void open_non_blocking(boost::system::error_code& ec) {
    open(ExchangeProtocol{}, ec);
    if (!ec) impl_.get_implementation().state_ |= asio::detail::socket_ops::internal_non_blocking;
  }
};

ControlError dial_error(std::string_view cause) {
  return ControlError::unavailable(fmt::format("dialing daemon: {}", cause));
}

// Opens a checked connection to the daemon. A full backlog is retried every
// 20 ms for up to 2 s; a missing socket or a refused connection means no
// daemon and fails at once.
template <class S>
asio::awaitable<std::expected<S, ControlError>> dial(const Endpoint& endpoint,
                                                     const std::shared_ptr<Abort>& abort) {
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
    S socket(executor);
    std::expected<void, std::error_code> connected;
    if constexpr (std::is_same_v<S, ExchangeSocket>) {
      boost::system::error_code ec;
      socket.open_non_blocking(ec);
      if (ec) co_return std::unexpected(dial_error(fmt::format("{}: {}", address.native(), ec.message())));
      connected = platform::connect_unix(socket.native_handle(), address);
    } else {
      auto fd = platform::connect_unix_once(address);
      if (fd) {
        boost::system::error_code ec;
        socket.assign(asio::local::stream_protocol(), fd->get(), ec);
        if (ec) co_return std::unexpected(dial_error(ec.message()));
        fd->release();
      } else {
        connected = std::unexpected(fd.error());
      }
    }
    if (connected) {
      if (auto peer_ok = platform::check_peer_is_same_user(socket.native_handle(), address); !peer_ok) {
        co_return std::unexpected(dial_error(peer_ok.error()));
      }
      // A directory that did not exist yet was not checked: trust it only
      // once a connection through it succeeded.
      endpoint.directory_trusted.store(true, std::memory_order_relaxed);
      co_return socket;
    }
    const bool busy = connected.error() == std::errc::resource_unavailable_try_again;
    if (!busy || std::chrono::steady_clock::now() >= deadline || abort->fired()) {
      co_return std::unexpected(
          dial_error(fmt::format("{}: {}", address.native(), connected.error().message())));
    }
    asio::steady_timer timer(executor, kBusyRetryStep);
    boost::system::error_code ignored;
    co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
  }
}

// Shuts the connection down from any thread: the pending read or write on it
// then fails, which is how a deadline or a cancellation reaches it.
template <class S> bool arm_shutdown(const std::shared_ptr<Abort>& abort, S& socket) {
  const int fd = socket.native_handle();
  return abort->arm([fd] { ::shutdown(fd, SHUT_RDWR); });
}

http::verb verb_of(Method method) {
  return method == Method::Get ? http::verb::get : http::verb::post;
}

http::request<http::string_body> make_request(Method method, std::string_view route, std::string body,
                                              bool content_type) {
  http::request<http::string_body> request(verb_of(method), std::string(route), 11);
  request.set(http::field::host, "zeld");
  if (content_type) request.set(http::field::content_type, "application/json");
  request.body() = std::move(body);
  request.prepare_payload();
  return request;
}

// The head of an exchange's request, field for field as the HTTP library
// writes it: a POST always announces its length, a GET only a body it has.
std::string request_head(Method method, std::string_view route, std::size_t body_size) {
  const bool post = method == Method::Post;
  std::string head = post ? "POST " : "GET ";
  head.append(route);
  head.append(" HTTP/1.1\r\nHost: zeld\r\nContent-Type: application/json\r\n");
  if (post || body_size > 0) {
    head.append("Content-Length: ");
    head.append(std::to_string(body_size));
    head.append("\r\n");
  }
  head.append("\r\n");
  return head;
}

boost::system::error_code last_error() {
  return {errno, boost::system::system_category()};
}

// Writes head and body: at once when the socket takes them (the usual case
// for a fresh connection), the rest as the socket drains.
asio::awaitable<boost::system::error_code> send_all(ExchangeSocket& socket, std::string_view head,
                                                    std::string_view body) {
  const std::size_t total = head.size() + body.size();
  std::size_t sent = 0;
  for (;;) {
    iovec parts[2];
    std::size_t n = 0;
    if (sent < head.size()) {
      parts[n++] = {const_cast<char*>(head.data()) + sent, head.size() - sent};
      if (!body.empty()) parts[n++] = {const_cast<char*>(body.data()), body.size()};
    } else {
      parts[n++] = {const_cast<char*>(body.data()) + (sent - head.size()), total - sent};
    }
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = n;
    const ssize_t wrote = ::sendmsg(socket.native_handle(), &message, MSG_NOSIGNAL);
    if (wrote >= 0) {
      sent += static_cast<std::size_t>(wrote);
      if (sent == total) co_return boost::system::error_code{};
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) co_return last_error();
    boost::system::error_code ec;
    co_await socket.async_wait(ExchangeSocket::wait_write, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return ec;
  }
}

// Reads what is there into [at, at + room), waiting when nothing is: 0 at
// the end of the stream. With `wait_first` it waits before reading, where a
// read would find nothing yet (right after the request went out). The wait
// re-arms the descriptor in the reactor, so a reply that came before it is
// still seen.
asio::awaitable<std::expected<std::size_t, boost::system::error_code>>
read_some(ExchangeSocket& socket, char* at, std::size_t room, bool wait_first = false) {
  for (;;) {
    if (wait_first) {
      boost::system::error_code ec;
      co_await socket.async_wait(ExchangeSocket::wait_read, asio::redirect_error(asio::use_awaitable, ec));
      if (ec) co_return std::unexpected(ec);
    }
    const ssize_t got = ::recv(socket.native_handle(), at, room, 0);
    if (got >= 0) co_return static_cast<std::size_t>(got);
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) co_return std::unexpected(last_error());
    wait_first = errno != EINTR;
  }
}

// Names the step, so a refused large request does not read as a daemon that is down.
std::string sending_failure(std::size_t body_bytes, const boost::system::error_code& ec) {
  return fmt::format(
      "sending request: the daemon closed the connection before taking the {}-byte request: {}", body_bytes,
      ec.message());
}

ControlError head_failure(const boost::system::error_code& ec) {
  return dial_error(fmt::format("waiting for the reply: {}", ec.message()));
}

ControlError body_failure(std::string_view cause) {
  return ControlError::unavailable(fmt::format("reading response: {}", cause));
}

ControlError body_failure(const boost::system::error_code& ec) {
  return body_failure(ec.message());
}

ControlError too_long(std::uint64_t length) {
  return body_failure(
      fmt::format("the reply announces {} bytes, more than the {} a reply may hold", length, kMaxReplyBody));
}

// Gives `s` `size` bytes whose old contents do not matter, without filling them.
void grow_uninitialised(std::string& s, std::size_t size) {
  s.resize_and_overwrite(size, [size](char*, std::size_t) { return size; });
}

// The body after the head: `extra` holds the bytes that came with the head.
// A length over the limit is refused before anything is allocated for it,
// and a chunked or unannounced body stops at the same limit.
asio::awaitable<std::expected<std::string, ControlError>>
read_body(ExchangeSocket& socket, http::response_parser<http::string_body>& parser, std::string_view extra) {
  // An announced length: the body is read straight into the reply.
  if (const auto length = parser.content_length(); length && !parser.chunked()) {
    if (*length > kMaxReplyBody) co_return std::unexpected(too_long(*length));
    std::string reply;
    grow_uninitialised(reply, static_cast<std::size_t>(*length));
    std::size_t got_body = std::min(extra.size(), reply.size());
    std::memcpy(reply.data(), extra.data(), got_body);
    while (got_body < reply.size()) {
      auto got = co_await read_some(socket, reply.data() + got_body, reply.size() - got_body);
      if (!got) co_return std::unexpected(body_failure(got.error()));
      if (*got == 0) co_return std::unexpected(body_failure(http::error::partial_message));
      got_body += *got;
    }
    co_return reply;
  }

  // Chunked, or up to the end of the stream: the parser takes the body.
  parser.body_limit(kMaxReplyBody);
  parser.eager(true);
  boost::beast::flat_buffer buffer;
  buffer.reserve(extra.size() +
                 static_cast<std::size_t>(std::min<std::uint64_t>(
                     parser.content_length_remaining().value_or(kUnannouncedRoom), kMaxReadRoom)));
  buffer.commit(asio::buffer_copy(buffer.prepare(extra.size()), asio::buffer(extra)));
  for (;;) {
    boost::system::error_code ec;
    while (buffer.size() > 0 && !parser.is_done()) {
      const std::size_t used = parser.put(buffer.data(), ec);
      buffer.consume(used);
      if (ec == http::error::need_more) ec = {};
      if (ec || used == 0) break;
    }
    if (ec) co_return std::unexpected(body_failure(ec));
    if (parser.is_done()) break;
    auto room = buffer.prepare(kUnannouncedRoom);
    auto got = co_await read_some(socket, static_cast<char*>(room.data()), room.size());
    if (!got) co_return std::unexpected(body_failure(got.error()));
    if (*got == 0) {
      parser.put_eof(ec);
      if (ec) co_return std::unexpected(body_failure(ec));
      break;
    }
    buffer.commit(*got);
  }
  co_return std::move(parser.get().body());
}

} // namespace

Endpoint make_endpoint(std::filesystem::path socket_path) {
  auto address = platform::unix_socket_address(socket_path);
  return {std::move(socket_path), std::move(address)};
}

asio::awaitable<ExchangeResult> exchange(const Endpoint& endpoint, Method method, std::string_view route,
                                         std::string body, std::shared_ptr<Abort> abort) {
  if (route.empty() || route.front() != '/') {
    co_return std::unexpected(
        ControlError::unavailable("building request: static daemon route should form a valid URI"));
  }
  const std::string head = request_head(method, route, body.size());
  auto socket = co_await dial<ExchangeSocket>(endpoint, abort);
  if (!socket) co_return std::unexpected(std::move(socket).error());
  if (!arm_shutdown(abort, *socket)) co_return std::unexpected(dial_error("request given up"));

  struct Disarm {
    Abort& abort;
    ~Disarm() { abort.disarm(); }
  } disarm{*abort};

  // The daemon answered the dial: a connection that breaks now was closed
  // while the request was on its way (a body over the daemon's limit, say).
  if (auto ec = co_await send_all(*socket, head, body); ec) {
    co_return std::unexpected(dial_error(sending_failure(body.size(), ec)));
  }

  // The head: read until the parser has it whole. It stops there, leaving
  // the body bytes that came with it in `in`.
  http::response_parser<http::string_body> parser;
  parser.body_limit(std::numeric_limits<std::uint64_t>::max());
  std::string in;
  grow_uninitialised(in, kHeadRoom);
  std::size_t filled = 0;
  std::size_t head_size = 0;
  for (;;) {
    if (filled == in.size()) grow_uninitialised(in, in.size() * 2);
    auto got = co_await read_some(*socket, in.data() + filled, in.size() - filled, filled == 0);
    if (!got) co_return std::unexpected(head_failure(got.error()));
    if (*got == 0) {
      co_return std::unexpected(
          head_failure(filled == 0 ? http::error::end_of_stream : http::error::partial_message));
    }
    filled += *got;
    boost::system::error_code ec;
    head_size = parser.put(asio::buffer(in.data(), filled), ec);
    if (ec == http::error::need_more) continue;
    if (ec) co_return std::unexpected(head_failure(ec));
    if (parser.is_header_done()) break;
  }
  const auto status = static_cast<std::uint16_t>(parser.get().result_int());
  if (parser.is_done()) co_return Exchange{status, std::string()};
  std::string_view extra(in.data() + head_size, filled - head_size);
  // No failure of the body's reading, an allocation included, may leave the
  // call without an outcome.
  try {
    auto body = co_await read_body(*socket, parser, extra);
    if (!body) co_return std::unexpected(std::move(body).error());
    co_return Exchange{status, std::move(*body)};
  } catch (const std::exception& e) {
    co_return std::unexpected(body_failure(e.what()));
  }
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

std::uint16_t BodyStream::status() const {
  return static_cast<std::uint16_t>(impl_->parser.get().result_int());
}

asio::awaitable<std::expected<std::optional<std::string>, std::error_code>> BodyStream::next() {
  auto& s = *impl_;
  for (;;) {
    if (s.parser.is_done()) co_return std::optional<std::string>{};
    auto& body = s.parser.get().body();
    body.data = s.scratch.data();
    body.size = s.scratch.size();
    boost::system::error_code ec;
    co_await http::async_read_some(s.socket, s.buffer, s.parser,
                                   asio::redirect_error(asio::use_awaitable, ec));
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
    if (all.size() + (*piece)->size() > kMaxReplyBody)
      co_return std::unexpected(std::make_error_code(std::errc::file_too_large));
    all += **piece;
  }
}

asio::awaitable<std::expected<BodyStream, ControlError>> open_stream(const Endpoint& endpoint, Method method,
                                                                     std::string_view route, std::string body,
                                                                     bool content_type,
                                                                     std::shared_ptr<Abort> abort) {
  auto request = make_request(method, route, std::move(body), content_type);
  auto socket = co_await dial<Socket>(endpoint, abort);
  if (!socket) co_return std::unexpected(std::move(socket).error());
  if (!arm_shutdown(abort, *socket)) co_return std::unexpected(dial_error("request given up"));
  auto impl = std::make_unique<BodyStream::Impl>(std::move(*socket), abort);

  boost::system::error_code ec;
  co_await http::async_write(impl->socket, request, asio::redirect_error(asio::use_awaitable, ec));
  if (ec) co_return std::unexpected(dial_error(ec.message()));
  co_await http::async_read_header(impl->socket, impl->buffer, impl->parser,
                                   asio::redirect_error(asio::use_awaitable, ec));
  if (ec) co_return std::unexpected(dial_error(ec.message()));
  co_return BodyStream(std::move(impl));
}

} // namespace zel::client::detail
