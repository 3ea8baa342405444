#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "client_fixture.hpp"
#include "zel/client/reply.hpp"
#include "zel/client/requests.hpp"

using namespace zel::client;
using namespace zel::client::testing;
using zel::contract::ControlErrorKind;
using namespace std::chrono_literals;

TEST_F(ClientTest, RequestCarriesHostAndContentTypeAndReturnsStatusAndBody) {
  daemon->on("/v1/fail", {500, R"({"error":"boom"})"});
  auto client = make_client();
  auto ping = run(client.request(Method::Get, "/v1/ping", ""));
  ASSERT_TRUE(ping.has_value()) << ping.error().text();
  EXPECT_EQ(ping->status, 200);
  EXPECT_EQ(ping->body, R"({"version":"0.0.0-stub","wire":6})");

  auto fail = run(client.request(Method::Post, "/v1/fail", "{\"a\":1}"));
  ASSERT_TRUE(fail.has_value());
  EXPECT_EQ(fail->status, 500) << "a failing status is still a successful exchange";
  EXPECT_EQ(fail->body, R"({"error":"boom"})");

  // A body larger than any single read arrives whole.
  std::string big(3 * 1024 * 1024 + 17, 'y');
  big.back() = 'z';
  daemon->on("/v1/big", {200, big});
  auto whole = run(client.request(Method::Get, "/v1/big", ""));
  ASSERT_TRUE(whole.has_value());
  EXPECT_TRUE(whole->body == big) << whole->body.size();

  const auto seen = daemon->requests();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].header("host"), "zeld");
  EXPECT_EQ(seen[0].header("content-type"), "application/json");
  EXPECT_EQ(seen[0].body, "");
  EXPECT_EQ(seen[1].method, "POST");
  EXPECT_EQ(seen[1].body, "{\"a\":1}");
}

TEST_F(ClientTest, TransportFailuresNameTheFailedStep) {
  daemon->on("/v1/dies", {.status = 200, .body = std::string(1000, 'x'), .close_after = 10});
  auto client = make_client();
  auto dies = run(client.request(Method::Get, "/v1/dies", ""));
  ASSERT_FALSE(dies.has_value());
  EXPECT_EQ(dies.error().kind(), ControlErrorKind::Unavailable);
  EXPECT_TRUE(dies.error().payload().starts_with("reading response: ")) << dies.error().payload();

  daemon.reset();
  auto gone = run(client.request(Method::Get, "/v1/ping", ""));
  ASSERT_FALSE(gone.has_value());
  EXPECT_EQ(gone.error().kind(), ControlErrorKind::Unavailable);
  EXPECT_TRUE(gone.error().text().starts_with("daemon unavailable: dialing daemon: ")) << gone.error().text();
  EXPECT_EQ(client.free_permits(), DaemonClient::kRequestBudget);
}

// A pasted image of several MB reaches the stand-in whole; a peer that reads
// the head and hangs up is reported as a failed send, not as a failed dial.
TEST_F(ClientTest, LargeRequestArrivesWholeAndAPeerClosingMidRequestIsNamed) {
  std::string image(5 * 1024 * 1024, 'i');
  image.back() = 'z';
  auto client = make_client(10s);
  daemon->on("/v1/artifactStore", {200, "{}"});
  auto stored = run(client.request(Method::Post, "/v1/artifactStore", image));
  ASSERT_TRUE(stored.has_value()) << stored.error().text();
  EXPECT_EQ(stored->status, 200);
  const auto seen = daemon->requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].body == image) << seen[0].body.size();

  daemon.reset();
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  std::thread peer([listener] {
    const int conn = ::accept(listener, nullptr, nullptr);
    char head[1024];
    [[maybe_unused]] const auto got = ::read(conn, head, sizeof head); // the head only: then hang up
    ::close(conn);
  });
  auto refused = run(client.request(Method::Post, "/v1/artifactStore", image));
  peer.join();
  ::close(listener);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind(), ControlErrorKind::Unavailable);
  EXPECT_TRUE(refused.error().payload().starts_with("dialing daemon: sending request: the daemon closed the "
                                                    "connection before taking the 5242880-byte request: "))
      << refused.error().payload();
  EXPECT_EQ(client.free_permits(), DaemonClient::kRequestBudget);
}

TEST_F(ClientTest, NeverAnsweringDaemonTimesOutAndFreesThePermit) {
  daemon->on("/v1/slow", {.never_answer = true});
  auto client = make_client(150ms);
  const auto start = std::chrono::steady_clock::now();
  auto slow = run(client.request(Method::Post, "/v1/slow", "null"));
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(slow.has_value());
  EXPECT_EQ(slow.error(), zel::contract::ControlError::unavailable("daemon request timed out: /v1/slow"));
  EXPECT_GE(took, 150ms);
  EXPECT_LT(took, 1s);
  EXPECT_EQ(client.free_permits(), DaemonClient::kRequestBudget);
}

// Deadlines of all clients are kept together: one added while a later one is
// pending still fires on time.
TEST_F(ClientTest, AnEarlierDeadlineFiresWhileALaterOneIsPending) {
  daemon->on("/v1/slow", {.never_answer = true});
  auto patient = make_client(5s);
  auto hasty = make_client(150ms);
  // The watch now sleeps until the deadline of this first request, 5 s away.
  ASSERT_TRUE(run(patient.request(Method::Get, "/v1/ping", "")).has_value());
  std::this_thread::sleep_for(50ms);
  asio::co_spawn(
      io, [&]() -> asio::awaitable<void> { (void)co_await patient.request(Method::Post, "/v1/slow", "{}"); },
      asio::detached);
  const auto start = std::chrono::steady_clock::now();
  auto slow = run(hasty.request(Method::Post, "/v1/slow", "{}"));
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(slow.has_value());
  EXPECT_EQ(slow.error(), zel::contract::ControlError::unavailable("daemon request timed out: /v1/slow"));
  EXPECT_LT(took, 2s);
  EXPECT_EQ(daemon->request_count("/v1/slow"), 2u);
}

// Once a request is over, its deadline keeps nothing waiting on the loop: a
// loop run to its end returns at once.
TEST_F(ClientTest, AFinishedRequestLeavesNothingPendingOnItsLoop) {
  auto client = make_client(10s);
  std::optional<ExchangeResult> ping;
  asio::co_spawn(
      io,
      [&]() -> asio::awaitable<void> { ping.emplace(co_await client.request(Method::Get, "/v1/ping", "")); },
      asio::detached);
  const auto start = std::chrono::steady_clock::now();
  io.run();
  ASSERT_TRUE(ping && ping->has_value());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST_F(ClientTest, SeventeenthRequestWaitsForAPermit) {
  daemon->on("/v1/hold", {.never_answer = true});
  daemon->on("/v1/short", {.delay = 100ms});
  auto client = make_client(400ms);
  std::vector<ExchangeResult> held;
  for (int i = 0; i < 16; ++i) {
    asio::co_spawn(
        io,
        [&]() -> asio::awaitable<void> {
          held.push_back(co_await client.request(Method::Post, "/v1/hold", "{}"));
        },
        asio::detached);
  }
  // Its own 100 ms pass while all 16 permits are held: it gives up having sent nothing.
  auto starved = run(client.request_with_deadline(Method::Post, "/v1/other", "{}", 100ms));
  ASSERT_FALSE(starved.has_value());
  EXPECT_EQ(starved.error().payload(), "daemon request timed out: /v1/other");
  EXPECT_EQ(daemon->request_count("/v1/other"), 0u);
  EXPECT_EQ(daemon->max_open_connections(), 16u);
  // The 16 run out at 400 ms; this one waits for a permit, then completes.
  auto waited = run(client.request_with_deadline(Method::Post, "/v1/short", "{}", 2s));
  EXPECT_TRUE(waited.has_value());
  EXPECT_EQ(held.size(), 16u);
  for (const auto& h : held)
    EXPECT_EQ(h.error().payload(), "daemon request timed out: /v1/hold");
  EXPECT_EQ(client.free_permits(), DaemonClient::kRequestBudget);
}

TEST_F(ClientTest, LongPollsTakeNoPermit) {
  daemon->on("/v1/waitInbox", {.never_answer = true});
  auto client = make_client(500ms);
  int polls_done = 0;
  for (int i = 0; i < 16; ++i) {
    asio::co_spawn(
        io,
        [&]() -> asio::awaitable<void> {
          co_await client.send_request(Method::Post, "/v1/waitInbox", "{}");
          ++polls_done;
        },
        asio::detached);
  }
  auto ping = run(client.request(Method::Get, "/v1/ping", ""));
  EXPECT_TRUE(ping.has_value());
  EXPECT_EQ(daemon->request_count("/v1/waitInbox"), 16u);
  EXPECT_EQ(client.free_permits(), DaemonClient::kRequestBudget);
  daemon->stop(); // the long polls end with the daemon
  io.restart();
  while (polls_done < 16)
    io.run_one();
}

TEST_F(ClientTest, PostStatusAcceptsAny2xxAndShutdownSendsNull) {
  daemon->on("/v1/removeAccount", {204, ""});
  daemon->on("/v1/deleteAccount", {404, ""});
  auto client = make_client();
  EXPECT_TRUE(run(client.post_status("/v1/removeAccount", ProfileReq{"p"})).has_value());
  auto missing = run(client.post_status("/v1/deleteAccount", ProfileReq{"p"}));
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().kind(), ControlErrorKind::NotFound);
  daemon->on("/v1/shutdown", {200, ""});
  EXPECT_TRUE(run(client.shutdown()).has_value());
  const auto seen = daemon->requests();
  EXPECT_EQ(seen.back().method, "POST");
  EXPECT_EQ(seen.back().body, "null");
}

TEST_F(ClientTest, SocketInADirectoryOthersCanWriteIsRefused) {
  std::filesystem::permissions(dir.path, std::filesystem::perms::others_write,
                               std::filesystem::perm_options::add);
  auto client = make_client();
  auto refused = run(client.request(Method::Get, "/v1/ping", ""));
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind(), ControlErrorKind::Unavailable);
  EXPECT_NE(refused.error().payload().find("chmod go-w"), std::string::npos) << refused.error().payload();
  EXPECT_EQ(daemon->requests().size(), 0u);
}

TEST_F(ClientTest, NoopCompletesWithoutTheDaemon) {
  daemon.reset();
  auto client = make_client();
  run_void(client.noop());
  SUCCEED();
}
