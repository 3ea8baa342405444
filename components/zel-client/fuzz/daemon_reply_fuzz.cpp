// libFuzzer target playing the daemon's side of one connection: the input is
// what the daemon sends back (status line, headers, Content-Length or chunks,
// body), after which it closes the connection, early or not. The client's
// request must settle with a reply or with a transport failure that names its
// step, give its permit back and hold no more body than was sent.
//
// The first input byte shapes the delivery: bits 0-1 the size of each write
// (all at once, 1, 7 or 509 bytes), bit 2 whether the peer reads the request
// head before answering, bit 3 POST or GET. The rest is sent as it is.

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

#include "zel/client/daemon_client.hpp"

namespace {

namespace asio = boost::asio;
using boost::asio::local::stream_protocol;

void check(bool ok) {
  if (!ok) std::abort();
}

std::filesystem::path folder;

void remove_folder() {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

const std::filesystem::path& socket_path() {
  static const std::filesystem::path path = [] {
    std::signal(SIGPIPE, SIG_IGN);
    std::string templ = (std::filesystem::temp_directory_path() / "zel-reply-fuzz-XXXXXX").native();
    check(::mkdtemp(templ.data()) != nullptr);
    folder = templ;
    std::atexit(remove_folder);
    return folder / "zel.sock";
  }();
  return path;
}

constexpr std::size_t kPieces[] = {0, 1, 7, 509};

asio::awaitable<void> answer(stream_protocol::acceptor& acceptor, std::string_view reply, std::size_t piece,
                             bool read_request) {
  boost::system::error_code ec;
  auto conn = co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, ec));
  if (ec) co_return;
  if (read_request) {
    asio::streambuf request;
    co_await asio::async_read_until(conn, request, "\r\n\r\n", asio::redirect_error(asio::use_awaitable, ec));
  }
  const std::size_t step = piece == 0 ? reply.size() : piece;
  for (std::size_t at = 0; at < reply.size() && !ec; at += step) {
    const auto part = reply.substr(at, step);
    co_await asio::async_write(conn, asio::buffer(part.data(), part.size()),
                               asio::redirect_error(asio::use_awaitable, ec));
    // Lets the client read what came so far before the next piece.
    co_await asio::post(co_await asio::this_coro::executor, asio::use_awaitable);
  }
  conn.close(ec);
}

asio::awaitable<void> ask(const zel::client::DaemonClient& client, zel::client::Method method,
                          std::optional<zel::client::ExchangeResult>& outcome) {
  const bool post = method == zel::client::Method::Post;
  outcome.emplace(co_await client.request(method, "/v1/list", post ? "{}" : ""));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t shape = data[0];
  const std::string_view reply(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto& path = socket_path();
  std::filesystem::remove(path);

  asio::io_context io;
  stream_protocol::acceptor acceptor(io, stream_protocol::endpoint(path.native()));
  zel::client::DaemonClient client(io.get_executor(), path, std::chrono::seconds(5));
  asio::co_spawn(io, answer(acceptor, reply, kPieces[shape & 3], (shape & 4) != 0), asio::detached);

  const auto method = (shape & 8) != 0 ? zel::client::Method::Post : zel::client::Method::Get;
  std::optional<zel::client::ExchangeResult> outcome;
  asio::co_spawn(io, ask(client, method, outcome), asio::detached);
  io.run();

  check(outcome.has_value());
  check(client.free_permits() == zel::client::DaemonClient::kRequestBudget);
  if (*outcome) {
    check((*outcome)->body.size() <= reply.size());
  } else {
    const auto& error = outcome->error();
    check(error.kind() == zel::contract::ControlErrorKind::Unavailable);
    const auto& text = error.payload();
    check(text.starts_with("dialing daemon: ") || text.starts_with("reading response: "));
  }
  return 0;
}
