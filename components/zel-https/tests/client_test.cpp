/*
 * Runs `fetch` against local test servers whose replies are scripted per path, and checks the
 * reply or the kind of error that comes back. The servers record the requests they receive, which
 * lets a test show that something was sent once, several times or not at all. Scripted stalls and
 * cut-off bodies exercise the time limits and the status kept in an error. Timing checks compare
 * with a bound far above the limit under test and far below the next one, so a slow machine does
 * not upset them.
 */
#include "zel/https/client.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "zel/test/tls_server.hpp"

namespace zel::https {
namespace {

using namespace std::chrono_literals;
using zel::test::TlsReply;
using zel::test::TlsServer;

// Googletest builds a new fixture for each test, so scripted paths and recorded requests do not
// carry over. The `server` member is constructed before `SetUp` runs.
class HttpsClient : public ::testing::Test {
protected:
  void SetUp() override { zel::test::shared_pki(); }
  TlsServer server;
};

TEST_F(HttpsClient, SendsTheRequestAndReadsTheReply) {
  server.on("/token",
            {.status = 201, .body = "{\"ok\":true}", .headers = {{"Content-Type", "application/json"}}});
  Request request{.method = "POST",
                  .url = server.origin() + "/token?x=1",
                  .headers = {{"Content-Type", "application/x-www-form-urlencoded"}},
                  .body = "a=b&c=d"};
  auto reply = fetch(request);
  ASSERT_TRUE(reply) << reply.error().message;
  EXPECT_EQ(reply->status, 201);
  EXPECT_EQ(reply->body, "{\"ok\":true}");
  // The lookup uses lower case on purpose: the server sent `Content-Type`.
  EXPECT_EQ(reply->header("content-type"), "application/json");
  auto seen = server.requests();
  // Fatal when it fails, because the lines below index the first element.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].target, "/token?x=1");
  EXPECT_EQ(seen[0].body, "a=b&c=d");
  // The port appears because it is not 443, the one `authority()` leaves out.
  EXPECT_EQ(seen[0].header("Host"), "localhost:" + std::to_string(server.port()));

  // The IP literals of the certificate verify as addresses.
  auto by_ip = fetch({.url = "https://127.0.0.1:" + std::to_string(server.port()) + "/token"});
  ASSERT_TRUE(by_ip) << by_ip.error().message;
  EXPECT_EQ(by_ip->status, 201);
}

TEST_F(HttpsClient, RefusesACertificateForAnotherNameOrFromAnUnknownCa) {
  TlsServer other_name(zel::test::shared_pki().issue({"example.test"}, {"10.0.0.1"}));
  other_name.on("/", {.body = "secret"});
  for (std::string host : {"localhost", "127.0.0.1"}) {
    auto reply = fetch({.url = "https://" + host + ":" + std::to_string(other_name.port()) + "/"});
    ASSERT_FALSE(reply) << host;
    EXPECT_EQ(reply.error().kind, ErrorKind::Tls) << reply.error().message;
  }

  zel::test::TestPki stranger; // a CA nobody trusts
  TlsServer untrusted(stranger.localhost());
  untrusted.on("/", {.body = "secret"});
  auto reply = fetch({.url = untrusted.origin() + "/"});
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().kind, ErrorKind::Tls);
  // The refusal comes during the handshake, before `talk` sends anything, so neither server may
  // have seen a request.
  EXPECT_TRUE(other_name.requests().empty());
  EXPECT_TRUE(untrusted.requests().empty());
}

TEST_F(HttpsClient, TimesOutOnASilentServerAndCancels) {
  server.on("/slow", {.silent = true});
  const auto start = std::chrono::steady_clock::now();
  // Well below the default of 30 s, so an ignored option would show in the elapsed time.
  auto reply = fetch({.url = server.origin() + "/slow"}, {.timeout = 300ms});
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().kind, ErrorKind::Timeout);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);

  std::stop_source stop;
  // Waits 100 ms so that the stop arrives while the request is under way. Declared after `stop`,
  // the thread is joined before the stop source is destroyed.
  std::jthread canceller([&] {
    std::this_thread::sleep_for(100ms);
    stop.request_stop();
  });
  auto cancelled = fetch({.url = server.origin() + "/slow"}, {}, stop.get_token());
  ASSERT_FALSE(cancelled);
  // The default time limit is far off, so the stop is what ends this request, and the aborted read
  // must not show up as Protocol.
  EXPECT_EQ(cancelled.error().kind, ErrorKind::Cancelled);
}

TEST_F(HttpsClient, CapsTheBodyOrStreamsItToASink) {
  // One byte over the default limit of 1 MiB, and below it a body of exactly that size: the limit
  // itself is still allowed.
  server.on("/big", {.body = std::string((1u << 20) + 1, 'x')});
  server.on("/fits", {.body = std::string(1u << 20, 'y')});
  auto big = fetch({.url = server.origin() + "/big"});
  ASSERT_FALSE(big);
  EXPECT_EQ(big.error().kind, ErrorKind::BodyTooLarge);
  auto fits = fetch({.url = server.origin() + "/fits"});
  ASSERT_TRUE(fits) << fits.error().message;
  EXPECT_EQ(fits->body.size(), 1u << 20);

  std::size_t sunk = 0;
  // The limit holds for a sink too, so it is raised to 4 MiB; with the default this body would
  // fail as it did above.
  Options streamed{.body_limit = 4u << 20,
                   .sink = [&](std::string_view piece) -> std::expected<void, std::string> {
                     sunk += piece.size();
                     return {};
                   }};
  auto to_sink = fetch({.url = server.origin() + "/big"}, streamed);
  ASSERT_TRUE(to_sink) << to_sink.error().message;
  EXPECT_TRUE(to_sink->body.empty());
  // The body is larger than the 64 KiB buffer of `talk`, so it arrives in several pieces; the sum
  // shows that none is lost or repeated.
  EXPECT_EQ(sunk, (1u << 20) + 1);

  // Refuses the first piece. Its text must come back unchanged as the error message.
  streamed.sink = [](std::string_view) -> std::expected<void, std::string> {
    return std::unexpected("disk full");
  };
  auto refused = fetch({.url = server.origin() + "/big"}, streamed);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, ErrorKind::Sink);
  EXPECT_EQ(refused.error().message, "disk full");
}

TEST_F(HttpsClient, RedirectsAreHandedBackOrFollowedWithinLimitToHttpsOnly) {
  // `/a` points to a path and `/b` to a full address, so following the chain to `/c` covers both
  // forms of Location.
  server.on("/a", {.status = 302, .headers = {{"Location", "/b"}}});
  server.on("/b", {.status = 301, .headers = {{"Location", server.origin() + "/c"}}});
  server.on("/c", {.body = "done"});
  server.on("/loop", {.status = 307, .headers = {{"Location", "/loop"}}});
  server.on("/plain", {.status = 302, .headers = {{"Location", "http://localhost/c"}}});

  // With `max_redirects` at 0 the 302 is an ordinary reply, and `/b` must not be asked for.
  auto handed = fetch({.url = server.origin() + "/a"});
  ASSERT_TRUE(handed);
  EXPECT_EQ(handed->status, 302);
  EXPECT_EQ(handed->header("Location"), "/b");
  EXPECT_EQ(server.request_count("/b"), 0u);

  auto followed = fetch({.url = server.origin() + "/a"}, {.max_redirects = 5});
  ASSERT_TRUE(followed) << followed.error().message;
  EXPECT_EQ(followed->body, "done");
  EXPECT_EQ(followed->final_url, server.origin() + "/c");

  auto looping = fetch({.url = server.origin() + "/loop"}, {.max_redirects = 5});
  ASSERT_FALSE(looping);
  EXPECT_EQ(looping.error().kind, ErrorKind::Redirect);
  // The first request plus the five redirects allowed; the sixth reply exceeds the limit.
  EXPECT_EQ(server.request_count("/loop"), 6u);

  auto plain = fetch({.url = server.origin() + "/plain"}, {.max_redirects = 5});
  ASSERT_FALSE(plain);
  EXPECT_EQ(plain.error().kind, ErrorKind::Redirect);

  // Each address fails for its own reason: plain http without the option, an unknown scheme, an
  // empty host, a user name, and a port above 65535.
  for (std::string url :
       {"http://localhost/", "ftp://x/", "https://", "https://user@localhost/", "https://h:99999/"}) {
    auto bad = fetch({.url = url});
    ASSERT_FALSE(bad) << url;
    EXPECT_EQ(bad.error().kind, ErrorKind::InvalidUrl) << url;
  }
}

TEST_F(HttpsClient, IdleAndConnectLimitsAndBodiesWithoutALengthOrCutShort) {
  // A stall after some bytes trips the idle limit long before the overall one.
  server.on("/stall", {.body = std::string(1000, 'x'), .cut_after = 10, .stall_at_cut = true});
  const auto start = std::chrono::steady_clock::now();
  // Only the idle limit can end this within 5 s, as the overall limit is a minute.
  auto stalled = fetch({.url = server.origin() + "/stall"}, {.timeout = 60s, .idle_timeout = 300ms});
  ASSERT_FALSE(stalled);
  EXPECT_EQ(stalled.error().kind, ErrorKind::Timeout);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);

  server.on("/open-ended", {.body = "all of it", .no_content_length = true});
  auto open_ended =
      fetch({.url = server.origin() + "/open-ended"}, {.connect_timeout = 5s, .idle_timeout = 5s});
  ASSERT_TRUE(open_ended) << open_ended.error().message;
  EXPECT_EQ(open_ended->body, "all of it");
  // An absent header reads as empty, which confirms that the reply gave no length and the body was
  // still read whole.
  EXPECT_EQ(open_ended->header("Content-Length"), "");

  // Ten of 1000 bytes arrive. The short body must be an error, not a success with partial content.
  server.on("/cut", {.body = std::string(1000, 'x'), .cut_after = 10});
  auto cut = fetch({.url = server.origin() + "/cut"});
  ASSERT_FALSE(cut);
  EXPECT_EQ(cut.error().kind, ErrorKind::Protocol);
}

// A body that fails after its head keeps the reply's status; a connection
// refused, a silent server or a timed-out head keeps none.
TEST_F(HttpsClient, ABodyFailureKeepsItsStatusAndAFailedStatusNeedNotWaitForItsBody) {
  server.on("/cut", {.status = 200, .body = std::string(1000, 'x'), .cut_after = 10});
  server.on("/big", {.status = 200, .body = std::string(2000, 'x')});
  server.on("/slow", {.status = 200, .body = std::string(1000, 'x'), .cut_after = 10, .stall_at_cut = true});
  server.on("/gone", {.status = 404, .body = std::string(1000, 'x'), .cut_after = 0, .stall_at_cut = true});
  server.on("/silent", {.silent = true});
  // A request with the error kind and kept status it must produce; `std::nullopt` stands for a
  // reply whose head never arrived.
  struct Case {
    std::string path;
    Options options;
    ErrorKind kind;
    std::optional<std::uint16_t> status;
  };
  const Case cases[] = {
      {"/cut", {}, ErrorKind::Protocol, 200},
      {"/big", {.body_limit = 100}, ErrorKind::BodyTooLarge, 200},
      {"/slow", {.timeout = 500ms}, ErrorKind::Timeout, 200},
      {"/gone", {.timeout = 500ms}, ErrorKind::Timeout, 404},
      {"/silent", {.timeout = 300ms}, ErrorKind::Timeout, std::nullopt},
  };
  for (const auto& c : cases) {
    auto reply = fetch({.url = server.origin() + c.path}, c.options);
    ASSERT_FALSE(reply) << c.path;
    EXPECT_EQ(reply.error().kind, c.kind) << c.path << ": " << reply.error().message;
    // Compares optionals, so an expected `std::nullopt` matches only an absent status.
    EXPECT_EQ(reply.error().status, c.status) << c.path;
  }

  // The head alone decides a failed status: no wait for a body that never comes.
  Options judged{.timeout = 20s};
  judged.skip_unsuccessful_body = true;
  std::vector<std::uint16_t> heads;
  // Records the status of each reply in order, for the final check that the hook also ran for the
  // request that failed later.
  judged.on_head = [&](std::uint16_t status, const Headers&) { heads.push_back(status); };
  const auto start = std::chrono::steady_clock::now();
  auto gone = fetch({.url = server.origin() + "/gone"}, judged);
  ASSERT_TRUE(gone) << gone.error().message;
  EXPECT_EQ(gone->status, 404);
  EXPECT_EQ(gone->body, "");
  // `/gone` sends its head and then stalls. Waiting for the body would take the full 20 s.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  // A successful status still reads its body.
  auto cut = fetch({.url = server.origin() + "/cut"}, judged);
  ASSERT_FALSE(cut);
  EXPECT_EQ(cut.error().status, 200);
  EXPECT_EQ(heads, (std::vector<std::uint16_t>{404, 200}));
}

// Plain http reaches this machine only: names of this machine are taken,
// any other host is refused before a connection.
TEST_F(HttpsClient, LoopbackHttpIsForThisMachineOnly) {
  TlsServer plain{zel::test::PlainHttp{}};
  plain.on("/x", {.body = "here"});
  Options options;
  options.allow_loopback_http = true;
  const std::string port = std::to_string(plain.port());
  // Covers an address, a name, a name in capitals and the short form `127.1`.
  for (const std::string host : {"127.0.0.1", "localhost", "LOCALHOST", "127.1"}) {
    auto reply = fetch({.url = "http://" + host + ":" + port + "/x"}, options);
    ASSERT_TRUE(reply) << host << ": " << reply.error().message;
    EXPECT_EQ(reply->body, "here");
  }
  for (const std::string host : {"example.com", "10.0.0.1", "128.0.0.1"}) {
    auto reply = fetch({.url = "http://" + host + ":" + port + "/x"}, options);
    ASSERT_FALSE(reply) << host;
    EXPECT_EQ(reply.error().kind, ErrorKind::InvalidUrl) << host;
  }
  // Without the option even a server on this machine is refused over plain http.
  EXPECT_EQ(fetch({.url = plain.origin() + "/x"}).error().kind, ErrorKind::InvalidUrl);
}

} // namespace
} // namespace zel::https
