#include "zel/test/tls_server.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <thread>
#include <type_traits>

#include <boost/asio/buffer.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

namespace zel::test {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;
using asio::use_awaitable;

struct TlsServer::Impl {
  // Declared first: connections still held when the server stops are dropped last.
  asio::io_context io;
  asio::ssl::context tls{asio::ssl::context::tls_server};
  tcp::acceptor acceptor{io};
  std::uint16_t port = 0;
  std::thread thread;

  mutable std::mutex mutex;
  std::map<std::string, TlsReply, std::less<>> script;
  Handler handler;
  std::vector<TlsRequest> seen;
  std::size_t accepted = 0;
  bool stopped = false;
  bool plain = false; // plain HTTP instead of TLS

  TlsReply reply_for(const TlsRequest& request) {
    Handler h;
    {
      std::lock_guard lock(mutex);
      h = handler;
    }
    if (h) {
      if (auto answer = h(request)) return std::move(*answer);
    }
    std::lock_guard lock(mutex);
    if (auto it = script.find(request.path()); it != script.end()) return it->second;
    return TlsReply{404, "no such route"};
  }

  asio::awaitable<void> accept_loop() {
    for (;;) {
      boost::system::error_code ec;
      tcp::socket socket = co_await acceptor.async_accept(asio::redirect_error(use_awaitable, ec));
      if (ec) co_return;
      {
        std::lock_guard lock(mutex);
        ++accepted;
      }
      if (plain)
        asio::co_spawn(io, serve_plain(std::move(socket)), asio::detached);
      else
        asio::co_spawn(io, serve_tls(std::move(socket)), asio::detached);
    }
  }

  // A reply written by hand: without a length, or cut short.
  template <class Stream> asio::awaitable<void> write_raw(Stream& stream, const TlsReply& reply) {
    boost::system::error_code ec;
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " Scripted\r\nConnection: close\r\n";
    for (const auto& [name, value] : reply.headers)
      head += name + ": " + value + "\r\n";
    if (!reply.no_content_length) head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    head += "\r\n";
    head.append(reply.body, 0, std::min(reply.cut_after, reply.body.size()));
    co_await asio::async_write(stream, asio::buffer(head), asio::redirect_error(use_awaitable, ec));
    if (reply.stall_at_cut) {
      asio::steady_timer timer(io);
      timer.expires_at(asio::steady_timer::time_point::max());
      co_await timer.async_wait(asio::redirect_error(use_awaitable, ec));
      co_return;
    }
    if constexpr (!std::is_same_v<Stream, tcp::socket>)
      co_await stream.async_shutdown(asio::redirect_error(use_awaitable, ec));
    boost::beast::get_lowest_layer(stream).shutdown(tcp::socket::shutdown_both, ec);
  }

  asio::awaitable<void> serve_tls(tcp::socket socket) {
    boost::system::error_code ec;
    asio::ssl::stream<tcp::socket> stream(std::move(socket), tls);
    co_await stream.async_handshake(asio::ssl::stream_base::server, asio::redirect_error(use_awaitable, ec));
    if (ec) co_return;
    co_await serve(stream);
  }

  asio::awaitable<void> serve_plain(tcp::socket socket) { co_await serve(socket); }

  template <class Stream> asio::awaitable<void> serve(Stream& stream) {
    boost::system::error_code ec;
    boost::beast::flat_buffer buffer;
    http::request_parser<http::string_body> parser;
    parser.body_limit(64u << 20);
    co_await http::async_read(stream, buffer, parser, asio::redirect_error(use_awaitable, ec));
    if (ec) co_return;
    const auto& in = parser.get();
    TlsRequest request{std::string(in.method_string()), std::string(in.target()), {}, in.body()};
    for (const auto& field : in)
      request.headers.emplace_back(field.name_string(), field.value());
    {
      std::lock_guard lock(mutex);
      seen.push_back(request);
    }
    TlsReply reply = reply_for(request);
    asio::steady_timer timer(io);
    if (reply.silent) {
      timer.expires_at(asio::steady_timer::time_point::max());
      co_await timer.async_wait(asio::redirect_error(use_awaitable, ec));
      co_return;
    }
    if (reply.delay.count() > 0) {
      timer.expires_after(reply.delay);
      co_await timer.async_wait(asio::redirect_error(use_awaitable, ec));
    }
    if (reply.no_content_length || reply.cut_after != SIZE_MAX) {
      co_await write_raw(stream, reply);
      co_return;
    }
    http::response<http::string_body> response(static_cast<http::status>(reply.status), 11);
    for (const auto& [name, value] : reply.headers)
      response.set(name, value);
    response.body() = std::move(reply.body);
    response.keep_alive(false);
    response.prepare_payload();
    co_await http::async_write(stream, response, asio::redirect_error(use_awaitable, ec));
    boost::beast::get_lowest_layer(stream).shutdown(tcp::socket::shutdown_both, ec);
  }
};

TlsServer::TlsServer(std::optional<CertKey> cert) : TlsServer(false, std::move(cert)) {}

TlsServer::TlsServer(PlainHttp) : TlsServer(true, std::nullopt) {}

TlsServer::TlsServer(bool plain, std::optional<CertKey> cert) : impl_(std::make_shared<Impl>()) {
  impl_->plain = plain;
  if (!plain) {
    const CertKey used = cert ? std::move(*cert) : shared_pki().localhost();
    impl_->tls.use_certificate_chain(asio::buffer(used.cert_pem));
    impl_->tls.use_private_key(asio::buffer(used.key_pem), asio::ssl::context::pem);
  }
  tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
  impl_->acceptor.open(endpoint.protocol());
  impl_->acceptor.set_option(tcp::acceptor::reuse_address(true));
  impl_->acceptor.bind(endpoint);
  impl_->acceptor.listen();
  impl_->port = impl_->acceptor.local_endpoint().port();
  asio::co_spawn(impl_->io, impl_->accept_loop(), asio::detached);
  impl_->thread = std::thread([impl = impl_] { impl->io.run(); });
}

TlsServer::~TlsServer() {
  stop();
}

std::uint16_t TlsServer::port() const {
  return impl_->port;
}

std::string TlsServer::origin() const {
  if (impl_->plain) return "http://127.0.0.1:" + std::to_string(port());
  return "https://localhost:" + std::to_string(port());
}

void TlsServer::on(std::string path, TlsReply reply) {
  std::lock_guard lock(impl_->mutex);
  impl_->script[std::move(path)] = std::move(reply);
}

void TlsServer::handle_with(Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->handler = std::move(handler);
}

std::vector<TlsRequest> TlsServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->seen;
}

std::size_t TlsServer::request_count(std::string_view path) const {
  std::lock_guard lock(impl_->mutex);
  return static_cast<std::size_t>(std::count_if(impl_->seen.begin(), impl_->seen.end(),
                                                [&](const TlsRequest& r) { return r.path() == path; }));
}

std::size_t TlsServer::connections() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->accepted;
}

void TlsServer::stop() {
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->stopped) return;
    impl_->stopped = true;
  }
  impl_->io.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

} // namespace zel::test
