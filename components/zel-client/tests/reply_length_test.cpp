// Replies whose announced length the client will not hold: each call settles
// at once with "reading response: ", while the peer keeps the connection open
// (so neither the end of the stream nor the deadline is what ends the call).

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "client_fixture.hpp"
#include "zel/client/call.hpp"

using namespace zel::client;
using namespace zel::client::testing;
using zel::contract::ControlErrorKind;
using namespace std::chrono_literals;

namespace {

// Answers every connection with `reply` once the request head is in, then
// holds the connection until the client closes it.
class RawPeer {
public:
  RawPeer(const std::filesystem::path& socket, std::string reply) : reply_(std::move(reply)) {
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(listener_, 4), 0);
    thread_ = std::thread([this] { serve(); });
  }
  ~RawPeer() {
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }

private:
  void serve() {
    for (;;) {
      const int conn = ::accept(listener_, nullptr, nullptr);
      if (conn < 0) return;
      std::string head;
      char buf[4096];
      while (head.find("\r\n\r\n") == std::string::npos) {
        const auto got = ::read(conn, buf, sizeof buf);
        if (got <= 0) break;
        head.append(buf, static_cast<std::size_t>(got));
      }
      [[maybe_unused]] const auto sent = ::send(conn, reply_.data(), reply_.size(), MSG_NOSIGNAL);
      while (::read(conn, buf, sizeof buf) > 0) {
      }
      ::close(conn);
    }
  }

  std::string reply_;
  int listener_ = -1;
  std::thread thread_;
};

class ReplyLengthTest : public ClientTest {
protected:
  // Drives `op` for at most `limit`; nothing when it has not settled by then.
  template <class T> std::optional<T> run_within(asio::awaitable<T> op, std::chrono::milliseconds limit) {
    std::optional<T> out;
    asio::co_spawn(
        io, [&]() -> asio::awaitable<void> { out.emplace(co_await std::move(op)); }, asio::detached);
    io.restart();
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!out && std::chrono::steady_clock::now() < end)
      io.run_one_for(10ms);
    return out;
  }
};

struct LengthCase {
  const char* name;
  std::string head;
};

const LengthCase kCases[] = {
    {"2^64-1", "HTTP/1.1 200 OK\r\nContent-Length: 18446744073709551615\r\n\r\n{"},
    {"10^14", "HTTP/1.1 200 OK\r\nContent-Length: 100000000000000\r\n\r\n"},
    {"2^32*1000", "HTTP/1.1 200 OK\r\nContent-Length: 4294967296000\r\n\r\n[]"},
    {"one past the limit", "HTTP/1.1 200 OK\r\nContent-Length: 268435457\r\n\r\n"},
    {"an error status", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 100000000000000\r\n\r\n"},
    {"a huge chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFF\r\n"},
};

} // namespace

TEST_F(ReplyLengthTest, ALengthOverTheLimitFailsTheCallAtOnce) {
  daemon.reset();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(socket);
    RawPeer peer(socket, c.head);
    auto client = make_client(2s);
    const auto start = std::chrono::steady_clock::now();
    auto reply = run_within(client.request(Method::Post, "/v1/list", "{}"), 4s);
    ASSERT_TRUE(reply.has_value()) << "the call never settled";
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << "settled by the deadline, not by the limit";
    ASSERT_FALSE(reply->has_value());
    EXPECT_EQ(reply->error().kind(), ControlErrorKind::Unavailable);
    EXPECT_TRUE(reply->error().payload().starts_with("reading response: ")) << reply->error().payload();
    EXPECT_EQ(client.free_permits(), DaemonClient::kRequestBudget);

    // The same through an operation, as the page and zel-call reach it.
    auto outcome = run_within(call_operation(client, "list_peers", "[]"), 4s);
    ASSERT_TRUE(outcome.has_value()) << "the operation never settled";
    ASSERT_TRUE(outcome->has_value());
    EXPECT_TRUE((*outcome)->starts_with(R"(error: {"kind":"DaemonOffline")")) << **outcome;
    EXPECT_NE((*outcome)->find("reading response: "), std::string::npos) << **outcome;
  }
}

// At the limit and under it a length is taken: the body is read as usual.
TEST_F(ReplyLengthTest, ALengthWithinTheLimitIsRead) {
  daemon.reset();
  RawPeer peer(socket, "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n{\"peers\":[]}");
  auto client = make_client(2s);
  auto reply = run_within(client.request(Method::Post, "/v1/list", "{}"), 4s);
  ASSERT_TRUE(reply && reply->has_value());
  EXPECT_EQ((*reply)->body, "{\"peers\":[]");
}
