// Sign-in end to end against the stand-in provider over TLS.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "idp_stub.hpp"
#include "zel/auth/flow.hpp"

namespace zel::auth {
namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;
using zel::test::IdpStub;
using zel::test::TlsReply;

template <class T> T run(asio::awaitable<T> task) {
  asio::io_context io;
  std::optional<T> out;
  asio::co_spawn(io, std::move(task), [&](std::exception_ptr failure, T value) {
    if (failure) std::rethrow_exception(failure);
    out = std::move(value);
  });
  io.run();
  return std::move(*out);
}

// Records the events; on the authorization URL it acts as the page would:
// hands the URL to a "browser" on a thread of its own and returns.
struct Sink : SignInProgressSink {
  std::mutex mutex;
  std::vector<std::string> events;
  std::function<void(const std::string&)> on_url;
  std::vector<std::jthread> browsers;
  std::string last_url;
  void report(SignInProgress event) override {
    std::lock_guard lock(mutex);
    std::visit(
        [&](auto& e) {
          using E = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<E, progress::BrowserUrl>) {
            events.push_back(std::string("BrowserUrl ") + (e.opened ? "opened" : "not opened"));
            last_url = e.url;
            if (on_url) browsers.emplace_back([f = on_url, url = e.url] { f(url); });
          } else if constexpr (std::is_same_v<E, progress::DeviceCode>) {
            events.push_back("DeviceCode " + e.user_code + " " + e.verification_url);
          } else if constexpr (std::is_same_v<E, progress::WaitingForBrowser>) {
            events.push_back("WaitingForBrowser");
          } else if constexpr (std::is_same_v<E, progress::SignedIn>) {
            events.push_back("SignedIn " + e.handle);
          }
        },
        event);
  }
};

// Virtual time: a sleep moves the clock to its end at once.
struct VirtualClock : Clock {
  time_point t{};
  time_point now() override { return t; }
  asio::awaitable<void> sleep_until(time_point when) override {
    if (when > t) t = when;
    co_return;
  }
};

std::uint16_t port_of(const std::string& authorize_url) {
  const auto at = authorize_url.find("127.0.0.1%3A");
  return static_cast<std::uint16_t>(std::stoi(authorize_url.substr(at + 12)));
}

class SignInFlow : public ::testing::Test {
protected:
  void SetUp() override {
    ::setenv("ZEL_FUSIONAUTH_URL", idp.issuer().c_str(), 1);
    ::setenv("ZEL_OAUTH_CLIENT_ID", idp.client_id().c_str(), 1);
    ::unsetenv("ZEL_OAUTH_REGISTER_URL");
    ::unsetenv("SSH_CONNECTION");
    ::unsetenv("SSH_TTY");
  }
  IdpStub idp;
  Sink sink;
  CancellationToken cancel;
};

TEST_F(SignInFlow, BrowserSignInThroughTheLoopbackRedirect) {
  std::string browser_saw;
  sink.on_url = [&](const std::string& url) { browser_saw = zel::test::follow_authorization(url); };
  auto outcome = run(browser_sign_in_cancellable(sink, cancel));
  ASSERT_TRUE(outcome) << outcome.error();
  sink.browsers.clear();
  EXPECT_EQ(browser_saw, "HTTP/1.1 200 OK");
  EXPECT_EQ(sink.events,
            (std::vector<std::string>{"BrowserUrl not opened", "WaitingForBrowser", "SignedIn "}));
  EXPECT_EQ(outcome->tokens.refresh_token, "refresh-1");
  EXPECT_EQ(outcome->identity.user_id, "user-1");
  EXPECT_EQ(outcome->identity.handle, "ada");
  EXPECT_EQ(outcome->identity.issuer, idp.issuer());
  EXPECT_EQ(outcome->identity.client_id, idp.client_id());
  // The port is released when the attempt ends.
  std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(zel::test::loopback_get(port_of(sink.last_url), "/callback").starts_with("connect:"));
  // The code is single-use and the exchange carried the redirect URI of the authorization URL.
  EXPECT_EQ(idp.issuer_server().request_count("/token"), 1u);
}

TEST_F(SignInFlow, BrowserFailuresAndCancellation) {
  idp.set_authorize(IdpStub::Authorize::Deny);
  sink.on_url = [](const std::string& url) { zel::test::follow_authorization(url); };
  auto denied = run(browser_sign_in_cancellable(sink, cancel));
  sink.browsers.clear();
  EXPECT_EQ(denied.error(), "sign-in failed: access_denied");

  // A wrong state is refused at the loopback and the flow keeps waiting until cancelled;
  // an idle connection (a browser's preconnect) does not hold the responder.
  idp.set_authorize(IdpStub::Authorize::WrongState);
  std::string answer;
  sink.on_url = [&](const std::string& url) {
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket idle(io);
    idle.connect({boost::asio::ip::address_v4::loopback(), port_of(url)});
    answer = zel::test::follow_authorization(url);
    cancel.trigger();
  };
  FlowEnv env;
  env.callback_read_limit = 200ms;
  auto cancelled = run(browser_sign_in_cancellable(sink, cancel, env));
  sink.browsers.clear();
  EXPECT_EQ(cancelled.error(), "sign-in cancelled");
  EXPECT_EQ(answer, "HTTP/1.1 400 Bad Request");
  std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(zel::test::loopback_get(port_of(sink.last_url), "/callback").starts_with("connect:"));

  // Nobody comes back: the ten minutes run out (in virtual time).
  VirtualClock clock;
  FlowEnv timed;
  timed.clock = &clock;
  sink.on_url = nullptr;
  EXPECT_EQ(run(browser_sign_in_cancellable(sink, CancellationToken(), timed)).error(),
            "timed out waiting for you to finish signing in");

  // A token triggered before the start: no request at all.
  const auto before = idp.issuer_server().requests().size();
  CancellationToken early;
  early.trigger();
  EXPECT_EQ(run(browser_sign_in_cancellable(sink, early)).error(), "sign-in cancelled");
  EXPECT_EQ(idp.issuer_server().requests().size(), before);
}

TEST_F(SignInFlow, DeviceSignInPollsSlowsDownAndExpires) {
  VirtualClock clock;
  FlowEnv env;
  env.clock = &clock;
  std::vector<std::string> opened;
  env.open_browser = [&](const std::string& url) {
    opened.push_back(url);
    return true;
  };
  idp.set_device_timing(0, 0);
  idp.queue_device_errors({"authorization_pending", "slow_down", "slow_down", "authorization_pending"});
  idp.approve_device();
  auto outcome = run(device_sign_in_cancellable(sink, cancel, env));
  ASSERT_TRUE(outcome) << outcome.error();
  // 5 s, then 10, 15 and 15 again.
  EXPECT_EQ(clock.t.time_since_epoch(), 45s);
  EXPECT_EQ(idp.issuer_server().request_count("/token"), 5u);
  const std::string link = idp.issuer() + "/activate?client_id=" + idp.client_id();
  EXPECT_EQ(opened, std::vector<std::string>{link});
  EXPECT_EQ(sink.events,
            (std::vector<std::string>{"DeviceCode WDJB-MJHT " + link, "WaitingForBrowser", "SignedIn "}));

  IdpStub slow;
  ::setenv("ZEL_FUSIONAUTH_URL", slow.issuer().c_str(), 1);
  slow.set_device_timing(2, 7);
  VirtualClock clock2;
  env.clock = &clock2;
  EXPECT_EQ(run(device_sign_in_cancellable(sink, cancel, env)).error(),
            "timed out waiting for you to finish signing in");
  EXPECT_EQ(slow.issuer_server().request_count("/token"), 4u); // at 0, 2, 4 and 6 s

  slow.queue_device_errors({"expired_token"});
  EXPECT_EQ(run(device_sign_in_cancellable(sink, cancel, env)).error(),
            "device sign-in failed: expired_token");
  slow.script("/token", {.status = 500, .body = "<html>"});
  EXPECT_EQ(run(device_sign_in_cancellable(sink, cancel, env)).error(),
            "device sign-in poll failed (HTTP 500)");
}

TEST_F(SignInFlow, DiscoveryAndTokenFailuresGiveTheirTexts) {
  auto attempt = [&] { return run(browser_sign_in_cancellable(sink, cancel)).error(); };
  sink.on_url = [](const std::string& url) { zel::test::follow_authorization(url); };
  idp.set_tokens("   ", R"({"sub":"u"})");
  EXPECT_EQ(attempt(),
            "sign-in returned no refresh token \u2014 the server must grant `offline_access` for token "
            "sign-in; use --auth mint or --user-api-key instead");
  idp.set_tokens("r", R"({"email":"e"})");
  EXPECT_EQ(attempt(), "sign-in returned an id_token with no user identity");
  idp.script("/token", {.status = 302, .headers = {{"Location", "/elsewhere"}}});
  EXPECT_EQ(attempt(), "sign-in token exchange failed (HTTP 302)");
  idp.script("/token", {.body = "{\"id_token\":null}"});
  EXPECT_EQ(attempt(), "unexpected token response: error decoding response body");
  sink.browsers.clear();

  idp.script("/.well-known/openid-configuration",
             {.body = R"({"authorization_endpoint":")" + idp.issuer() +
                      R"(/a","token_endpoint":"https://127.0.0.1:1/t"})"});
  EXPECT_EQ(attempt(), "OIDC token endpoint must use the issuer origin");
  idp.script("/.well-known/openid-configuration", {.status = 301, .headers = {{"Location", "/x"}}});
  EXPECT_EQ(attempt(), "sign-in service discovery failed (HTTP 301)");
  EXPECT_EQ(run(device_sign_in_cancellable(sink, cancel)).error(),
            "sign-in service discovery failed (HTTP 301)");
  ::setenv("ZEL_FUSIONAUTH_URL", "https://localhost:1", 1);
  EXPECT_EQ(attempt(), "couldn't reach the sign-in service \u2014 check your connection and try again");
}

TEST_F(SignInFlow, ServiceDiscoveryNamesTheProvider) {
  ::setenv("ZEL_FUSIONAUTH_URL", "https://unused.invalid", 1);
  sink.on_url = [](const std::string& url) { zel::test::follow_authorization(url); };
  auto outcome = run(service_browser_sign_in_cancellable(idp.service() + "/", sink, cancel));
  sink.browsers.clear();
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_EQ(outcome->issuer, idp.issuer() + "/");

  EXPECT_EQ(run(discover_service_auth(idp.service() + "/x")).error(),
            "Orvo server URL must be an origin without a path");
  idp.script_service("/api/v1/auth/discovery", {.status = 404});
  EXPECT_EQ(run(discover_service_auth(idp.service())).error(),
            "this Orvo deployment does not support Zel sign-in");
  idp.script_service("/api/v1/auth/discovery", {.status = 503});
  EXPECT_EQ(run(discover_service_auth(idp.service())).error(),
            "this Orvo deployment has incomplete Zel sign-in configuration");
  idp.script_service("/api/v1/auth/discovery", {.status = 302});
  EXPECT_EQ(run(discover_service_auth(idp.service())).error(),
            "Orvo authentication discovery failed (HTTP 302)");
  idp.script_service("/api/v1/auth/discovery",
                     {.body = R"({"data":{"oidc_url":"https://x.example","apps":{}}})"});
  EXPECT_EQ(run(discover_service_auth(idp.service())).error(),
            "unexpected Orvo auth discovery response: error decoding response body");
  idp.script_service(
      "/api/v1/auth/discovery",
      {.body = R"({"data":{"oidc_url":"https://x.example/realm","apps":{"zel":{"client_id":"c"}}}})"});
  EXPECT_EQ(run(discover_service_auth(idp.service())).error(),
            "OIDC server URL must be an origin without a path");
  const std::string long_id(513, 'c');
  idp.script_service("/api/v1/auth/discovery",
                     {.body = R"({"data":{"oidc_url":"https://x.example","apps":{"zel":{"client_id":")" +
                              long_id + "\"}}}}"});
  EXPECT_EQ(run(discover_service_auth(idp.service())).error(),
            "Orvo auth discovery returned an invalid Zel client identifier");
}

// A provider on this machine over plain http is signed in against like any other.
TEST_F(SignInFlow, ALoopbackIssuerOverPlainHttpSignsIn) {
  IdpStub local(zel::test::PlainHttp{});
  ASSERT_TRUE(local.issuer().starts_with("http://127.0.0.1:"));
  ::setenv("ZEL_FUSIONAUTH_URL", local.issuer().c_str(), 1);
  VirtualClock clock;
  FlowEnv env;
  env.clock = &clock;
  local.set_device_timing(0, 0);
  local.approve_device();
  auto device = run(device_sign_in_cancellable(sink, cancel, env));
  ASSERT_TRUE(device) << device.error();
  EXPECT_EQ(device->issuer, local.issuer());

  sink.on_url = [](const std::string& url) { zel::test::follow_authorization(url); };
  auto browser = run(browser_sign_in_cancellable(sink, cancel));
  sink.browsers.clear();
  ASSERT_TRUE(browser) << browser.error();
  EXPECT_EQ(local.issuer_server().request_count("/token"), 2u);
}

// A reply whose head came but whose body did not is an unexpected response,
// not an unreachable service; a failed status is judged from its head alone.
TEST_F(SignInFlow, ABodyThatFailsIsAnUnexpectedResponseAndAFailedStatusIsNotWaitedFor) {
  // The code exchange and the device start read their bodies the same way
  // (first: a scripted discovery document below stays scripted).
  sink.on_url = [](const std::string& url) { zel::test::follow_authorization(url); };
  idp.script("/token", {.body = std::string(1000, ' '), .cut_after = 10});
  EXPECT_TRUE(
      run(browser_sign_in_cancellable(sink, cancel)).error().starts_with("unexpected token response: "));
  sink.browsers.clear();
  idp.script("/device", {.body = std::string(1000, ' '), .cut_after = 10});
  EXPECT_TRUE(run(device_sign_in_cancellable(sink, cancel))
                  .error()
                  .starts_with("unexpected device sign-in response: "));

  const std::string config = "/.well-known/openid-configuration";
  const auto discovery = [&] { return run(discover_oidc(idp.issuer())).error(); };
  idp.script(config, {.body = std::string(1000, ' '), .cut_after = 10});
  EXPECT_TRUE(discovery().starts_with("unexpected discovery response: ")) << discovery();
  idp.script(config, {.body = std::string((1u << 20) + 1, ' ')});
  EXPECT_EQ(discovery(), "unexpected discovery response: reply body is larger than allowed");

  const auto start = std::chrono::steady_clock::now();
  idp.script(config, {.status = 404, .body = std::string(100, 'x'), .cut_after = 0, .stall_at_cut = true});
  EXPECT_EQ(discovery(), "sign-in service discovery failed (HTTP 404)");
  idp.script_service("/api/v1/auth/discovery",
                     {.status = 503, .body = std::string(100, 'x'), .cut_after = 0, .stall_at_cut = true});
  EXPECT_EQ(run(discover_service_auth(idp.service())).error(),
            "this Orvo deployment has incomplete Zel sign-in configuration");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);

  idp.script_service("/api/v1/auth/discovery", {.body = std::string(1000, ' '), .cut_after = 10});
  EXPECT_TRUE(run(discover_service_auth(idp.service()))
                  .error()
                  .starts_with("unexpected Orvo auth discovery response: "));
}

// The service's discovery line is written when the head arrives, whatever the
// status and whatever becomes of the body.
TEST_F(SignInFlow, ServiceDiscoveryLogsEachReplyAtItsHead) {
  std::mutex mutex;
  std::vector<std::string> lines;
  set_auth_log([&](LogLevel, std::string_view message, LogFields fields) {
    std::string line(message);
    for (const auto& [name, value] : fields)
      if (name == "status") line += " " + std::to_string(value);
    std::lock_guard lock(mutex);
    lines.push_back(line);
  });
  idp.script_service("/api/v1/auth/discovery", {.status = 404});
  (void)run(discover_service_auth(idp.service()));
  idp.script_service("/api/v1/auth/discovery", {.body = std::string(1000, ' '), .cut_after = 10});
  (void)run(discover_service_auth(idp.service()));
  (void)run(discover_service_auth("https://127.0.0.1:1"));
  set_auth_log(nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "sign-in: GET Orvo auth discovery", "sign-in: Orvo auth discovery completed 404",
                       "sign-in: GET Orvo auth discovery", "sign-in: Orvo auth discovery completed 200",
                       "sign-in: GET Orvo auth discovery"}));
}

// Once the token is triggered the sink hears nothing more of the attempt.
TEST_F(SignInFlow, ACancelledAttemptReportsNothingFurther) {
  struct CancellingSink : SignInProgressSink {
    CancellationToken cancel;
    std::vector<std::size_t> seen;
    void report(SignInProgress event) override {
      seen.push_back(event.index());
      cancel.trigger();
    }
  } cancelling;
  cancelling.cancel = cancel;
  EXPECT_EQ(run(browser_sign_in_cancellable(cancelling, cancel)).error(), "sign-in cancelled");
  EXPECT_EQ(cancelling.seen, std::vector<std::size_t>{0}); // BrowserUrl, and no WaitingForBrowser
}

} // namespace
} // namespace zel::auth
