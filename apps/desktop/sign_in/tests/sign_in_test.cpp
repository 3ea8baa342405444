// Sign-in and account saving through the dispatch seam, against the stand-in
// provider over TLS, the stand-in daemon, and the test opener run by the
// desktop's real opener as `xdg-open`.
#include "core_fixture.hpp"
#include "idp_stub.hpp"
#include "world.hpp"
#include "zeld_stub.hpp"

#include "zel/desktop/integration_setup/integration_setup.hpp"
#include "zel/desktop/sign_in/sign_in.hpp"
#include "zel/domain/deployment.hpp"
#include "zel/json/codec.hpp"
#include "zel/managed_config/server_url.hpp"
#include "zel/managed_config/settings.hpp"
#include "zel/version.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace zel::desktop::testing {
namespace {

namespace fs = std::filesystem;

const std::string kTwoAccounts = R"({"accounts":[
  {"profile":"work","base_url":"https://orvo.example","signed_in":true},
  {"profile":"personal","base_url":"https://orvo.example/","signed_in":false}]})";

std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string sign_in_args(std::string_view profile, std::string_view base_url, bool device,
                         std::string_view attempt) {
  return R"({"profile":")" + std::string(profile) + R"(","baseUrl":")" + std::string(base_url) +
         R"(","device":)" + (device ? "true" : "false") + R"(,"attempt":")" + std::string(attempt) + R"("})";
}

// Short waits for the daemon restarts of a server change.
SignInWaits short_waits() {
  DaemonWaits waits;
  waits.stop = 1500ms;
  waits.return_watch = 200ms;
  waits.release_poll = 20ms;
  waits.identity_poll = 20ms;
  return {.restart = waits, .server_poll = 20ms};
}

class SignInTest : public CoreTest {
protected:
  // The reconciliation after a save has no `zel` here: it only reports.
  SignInTest() : CoreTest({sign_in_command_family(short_waits()), integration_command_family({})}) {}

  test::IdpStub idp;
  fs::path opener_dir = dir.path / "opener";
  fs::path opened = dir.path / "opened.log";
  std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  std::optional<stub::ZeldStub> daemon;
  std::shared_ptr<stub::World> world;
  std::shared_ptr<AppState> state;
  std::size_t saves = 0; // accounts saved outside the in-process daemon

  void SetUp() override {
    ::setenv("ZEL_CONFIG_DIR", dir.path.c_str(), 1);
    ::setenv("ZEL_FUSIONAUTH_URL", idp.issuer().c_str(), 1);
    ::setenv("ZEL_OAUTH_CLIENT_ID", idp.client_id().c_str(), 1);
    for (const char* name : {"ZEL_OAUTH_REGISTER_URL", "ZEL_OAUTH_SCOPES", "SSH_CONNECTION", "SSH_TTY",
                             "ZEL_TEST_OPENER", "ZELD_STUB_WORLD", "ZEL_ORVO_URL"})
      ::unsetenv(name);
    fs::create_directories(opener_dir);
    fs::create_symlink(fs::path(ZEL_BIN_DIR) / "test-opener", opener_dir / "xdg-open");
    ::setenv("PATH", (opener_dir.string() + ":" + saved_path).c_str(), 1);
    ::setenv("ZEL_TEST_OPENER_RECORD", opened.c_str(), 1);
    state = manage_state();
  }
  void TearDown() override {
    // Each save starts a reconciliation (two snapshot events without a `zel`); it ends before the runtime
    // does.
    if (daemon)
      saves += daemon->request_count("/v1/addAccount") + daemon->request_count("/v1/addOauthAccount");
    EXPECT_TRUE(events.wait_for("integration-setup-event", 2 * saves));
    ::setenv("PATH", saved_path.c_str(), 1);
  }

  // The in-process daemon: a world of accounts, reporting the desktop's own server.
  void serve_daemon(std::string accounts = kTwoAccounts, std::uint32_t wire = 6) {
    daemon.emplace(socket);
    daemon->set_ping(std::string(build_version()), wire);
    world = *stub::World::from_text(accounts);
    world->set_fingerprint(current_fingerprint());
    world->serve(*daemon);
  }
  std::string current_fingerprint() const {
    return managed_config::resolve_server_base_url(dir.path, managed_config::compiled_service_url()).revision;
  }
  std::vector<std::string> daemon_bodies(std::string_view route) const {
    std::vector<std::string> out;
    for (const auto& r : daemon->requests())
      if (r.target == route) out.push_back(r.body);
    return out;
  }
  std::vector<std::string> sign_in_events() const { return events.payloads("sign-in-event"); }
  std::future<Outcome> start(std::string command, std::string args) {
    auto [invoke, future] = make_invoke(std::move(command), std::move(args));
    core.invoke(std::move(invoke));
    return std::move(future);
  }
};

TEST_F(SignInTest, BrowserSignInRunsThroughTheDesktopOpenerAndSavesTheTokenWithTheDaemon) {
  serve_daemon();
  EXPECT_EQ(call("sign_in", sign_in_args("  ", "", false, "a-1")),
            resolved(R"({"profile":"default","base_url":"https://orvo.example","handle":""})"));
  const auto saved = daemon_bodies("/v1/addOauthAccount");
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_NE(saved[0].find(R"("profile":"default","base_url":"https://orvo.example")"), std::string::npos)
      << saved[0];
  EXPECT_NE(saved[0].find(R"("refresh_token":"refresh-1")"), std::string::npos) << saved[0];
  EXPECT_NE(saved[0].find(R"("user_id":"user-1")"), std::string::npos) << saved[0];
  // The opener got the authorization page; the page got progress only.
  EXPECT_TRUE(read_file(opened).starts_with(idp.issuer() + "/authorize?")) << read_file(opened);
  const auto progress = sign_in_events();
  ASSERT_GE(progress.size(), 3u);
  EXPECT_TRUE(progress[0].starts_with(R"({"kind":"browserUrl","attempt":"a-1","url":")" + idp.issuer() +
                                      "/authorize?"))
      << progress[0];
  EXPECT_TRUE(progress[0].ends_with(R"(","opened":false})"));
  EXPECT_NE(std::ranges::find(progress, R"({"kind":"waitingForBrowser","attempt":"a-1"})"), progress.end());
  EXPECT_NE(std::ranges::find(progress, R"({"kind":"signedIn","attempt":"a-1","handle":""})"),
            progress.end());
  for (const auto& event : progress)
    EXPECT_EQ(event.find("refresh-1"), std::string::npos);
  EXPECT_EQ(daemon_bodies("/v1/deploymentStatus").size(), 1u);
  // The account is the daemon's now, and the slot is free for the next attempt.
  EXPECT_NE(call("accounts").json.find(R"("profile":"default")"), std::string::npos);
  EXPECT_FALSE(state->sign_in_attempt.get().has_value());
}

TEST_F(SignInTest, DeviceSignInShowsTheCodeAndTheFlowOpensTheVerificationPage) {
  serve_daemon();
  idp.set_device_timing(1, 600);
  EXPECT_EQ(call("sign_in", sign_in_args("work", "https://orvo.example/", true, "d-1"), "main"),
            resolved(R"({"profile":"work","base_url":"https://orvo.example","handle":""})"));
  const std::string link = idp.issuer() + "/activate?client_id=" + idp.client_id();
  EXPECT_EQ(read_file(opened), link + "\n");
  const auto progress = sign_in_events();
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress[0], R"({"kind":"deviceCode","attempt":"d-1","verification_url":")" + link +
                             R"(","user_code":"WDJB-MJHT"})");
  for (const auto& event : progress)
    EXPECT_EQ(event.find("browserUrl"), std::string::npos) << event;
}

TEST_F(SignInTest, OneAttemptAtATimeAndCancellationByItsOwnId) {
  serve_daemon();
  // The browser never comes back: the flow waits until it is cancelled.
  ::setenv("ZEL_TEST_OPENER", "fail", 1);
  auto first = start("sign_in", sign_in_args("", "", false, "a-1"));
  ASSERT_TRUE(events.wait_for("sign-in-event", 3));
  EXPECT_EQ(call("sign_in", sign_in_args("", "", false, "a-2")),
            rejected(R"({"kind":"Conflict","message":"sign-in is already in progress"})"));
  // A failing opener: both browser events say it was not opened.
  auto progress = sign_in_events();
  EXPECT_EQ(std::ranges::count_if(progress,
                                  [](const std::string& e) {
                                    return e.starts_with(R"({"kind":"browserUrl","attempt":"a-1")") &&
                                           e.ends_with(R"("opened":false})");
                                  }),
            2);
  EXPECT_EQ(call("cancel_sign_in", R"({"attempt":"A-1"})"), resolved("null"));
  EXPECT_EQ(first.wait_for(300ms), std::future_status::timeout);
  EXPECT_EQ(call("cancel_sign_in", R"({"attempt":"a-1"})"), resolved("null"));
  EXPECT_EQ(await_outcome(first), rejected(R"({"kind":"Upstream","message":"sign-in cancelled"})"));
  EXPECT_TRUE(daemon_bodies("/v1/addOauthAccount").empty());
  const std::size_t before = sign_in_events().size();
  // The browser's refusal ends the next attempt with the provider's text.
  ::setenv("ZEL_TEST_OPENER", "deny", 1);
  EXPECT_EQ(call("sign_in", sign_in_args("", "", false, "a-3")),
            rejected(R"({"kind":"Upstream","message":"sign-in failed: access_denied"})"));
  EXPECT_GT(sign_in_events().size(), before);
}

TEST_F(SignInTest, ArgumentsAndTheDaemonAreCheckedBeforeTheFlow) {
  EXPECT_EQ(call("sign_in", R"({"profile":"","baseUrl":"","device":"true","attempt":"x"})").resolved, false);
  EXPECT_NE(
      call("sign_in", R"({"profile":"","baseUrl":"","device":"true","attempt":"x"})").json.find("device"),
      std::string::npos);
  EXPECT_NE(call("sign_in", R"({"profile":"","baseUrl":"","device":false})").json.find("attempt"),
            std::string::npos);
  // No daemon.
  const auto offline = call("sign_in", sign_in_args("", "", false, "x"));
  EXPECT_TRUE(offline.json.starts_with(
      R"({"kind":"DaemonOffline","message":"can't reach the local daemon to sign in: )"))
      << offline.json;
  // Invalid server: refused before anything else.
  EXPECT_EQ(call("sign_in", sign_in_args("", "http://corp.example", false, "x")),
            rejected(R"({"kind":"Invalid","message":"server URL must use HTTPS"})"));

  serve_daemon(kTwoAccounts, 1);
  EXPECT_EQ(call("sign_in", sign_in_args("", "", false, "x")),
            rejected(std::string(
                         R"({"kind":"Upstream","message":"this app's background service predates Orvo ID )") +
                     "sign-in \xE2\x80\x94 update it (Settings \xE2\x86\x92 Update background service), then "
                     "try again\"}"));
  // Wire 3 with the compiled server: accepted without asking for the deployment.
  daemon->set_ping(std::string(build_version()), 3);
  ::setenv("ZEL_TEST_OPENER", "deny", 1);
  EXPECT_EQ(call("sign_in", sign_in_args("", "", false, "x")).json,
            R"({"kind":"Upstream","message":"sign-in failed: access_denied"})");
  EXPECT_TRUE(daemon_bodies("/v1/deploymentStatus").empty());
  // A daemon on another server must restart first.
  daemon->set_ping(std::string(build_version()), 6);
  world->set_fingerprint("sha256:00");
  EXPECT_EQ(call("sign_in", sign_in_args("", "", false, "x")),
            rejected(R"({"kind":"Conflict","message":"Zel must restart before it can use orvo.example"})"));
  // A move to another server while accounts of this one exist.
  EXPECT_EQ(
      call("sign_in", sign_in_args("", idp.service(), false, "x")),
      rejected(R"({"kind":"Conflict","message":"This device already has an account for another Orvo server: )"
               R"(work, personal. Delete its local data before changing organizations."})"));
  EXPECT_FALSE(fs::exists(managed_config::onprem_server_file(dir.path)));
  EXPECT_TRUE(read_file(opened).find("activate") == std::string::npos);
  EXPECT_FALSE(state->sign_in_attempt.get().has_value());
}

TEST_F(SignInTest, ServerChangeRestartsTheDaemonOntoTheNewServer) {
  // A real daemon process, started as the desktop starts it; its restart is the build's `zeld` again.
  std::ofstream(dir.path / "world.json") << R"({"accounts":[]})";
  ::setenv("ZELD_STUB_WORLD", (dir.path / "world.json").c_str(), 1);
  ASSERT_TRUE(launch_daemon_process(fs::path(ZEL_BIN_DIR) / "zeld", dir.path, build_version()));
  ASSERT_TRUE(wait_for_daemon_identity(socket));
  const auto result = call("sign_in", sign_in_args("ops", idp.service() + "/", false, "s-1"), "main");
  EXPECT_EQ(result, resolved(R"({"profile":"ops","base_url":")" + idp.service() + R"(","handle":""})"));
  // Sign-in went through the server's own discovery, then the setting moved and the daemon followed.
  EXPECT_EQ(idp.service_server().request_count("/api/v1/auth/discovery"), 1u);
  auto setting = managed_config::read_onprem_server_url(dir.path);
  ASSERT_TRUE(setting);
  EXPECT_EQ(setting->serialize(), idp.service() + "/");
  EXPECT_NE(call("accounts").json.find(R"("profile":"ops","base_url":")" + idp.service() + R"(")"),
            std::string::npos);
  saves = 1;
  ::unsetenv("ZELD_STUB_WORLD");
}

TEST_F(SignInTest, AServerChangeTheDaemonRefusesIsRolledBack) {
  // The in-process daemon never stops: both restarts fail and the setting goes back.
  serve_daemon(R"({"accounts":[]})");
  const auto result = call("sign_in", sign_in_args("", idp.service(), false, "r-1"), "main");
  EXPECT_EQ(
      result,
      rejected(R"({"kind":"Internal","message":"internal error: zeld did not stop, so Zel could not )"
               R"(apply the Orvo server. Zel restored the previous server setting but could not restart )"
               R"(zeld. Restart Zel and zeld."})"));
  EXPECT_FALSE(fs::exists(managed_config::onprem_server_file(dir.path)));
  EXPECT_EQ(daemon->request_count("/v1/shutdown"), 2u);
  EXPECT_TRUE(daemon_bodies("/v1/addOauthAccount").empty());
}

TEST_F(SignInTest, AFailedMoveBackToTheCloudRestoresTheCustomerHostedServer) {
  ASSERT_TRUE(managed_config::write_onprem_server_config(dir.path, idp.service()));
  // A daemon that keeps reporting the server it started with, whatever the setting says.
  domain::DeploymentStatus started;
  started.fingerprint = current_fingerprint();
  std::ofstream(dir.path / "world.json") << R"({"accounts":[],"replies":{"/v1/deploymentStatus":{"status":)" +
                                                json::to_compact_text(started) + "}}}";
  ::setenv("ZELD_STUB_WORLD", (dir.path / "world.json").c_str(), 1);
  ASSERT_TRUE(launch_daemon_process(fs::path(ZEL_BIN_DIR) / "zeld", dir.path, build_version()));
  ASSERT_TRUE(wait_for_daemon_identity(socket));
  EXPECT_EQ(call("sign_in", sign_in_args("", "https://orvo.example", false, "c-1")),
            rejected(R"({"kind":"DaemonOffline","message":"zeld is still using the previous Orvo server"})"));
  auto setting = managed_config::read_onprem_server_url(dir.path);
  ASSERT_TRUE(setting);
  EXPECT_EQ(setting->serialize(), idp.service() + "/");
  ::unsetenv("ZELD_STUB_WORLD");
}

TEST_F(SignInTest, ADaemonUnreadableAfterTheServerChangeIsReportedOfflineOnce) {
  // A deployment reply the client cannot decode is a transport failure: the wait ends offline.
  std::ofstream(dir.path / "world.json")
      << R"({"accounts":[],"replies":{"/v1/deploymentStatus":{"status":5}}})";
  ::setenv("ZELD_STUB_WORLD", (dir.path / "world.json").c_str(), 1);
  ASSERT_TRUE(launch_daemon_process(fs::path(ZEL_BIN_DIR) / "zeld", dir.path, build_version()));
  ASSERT_TRUE(wait_for_daemon_identity(socket));
  const auto result = call("sign_in", sign_in_args("", idp.service(), false, "o-1"));
  EXPECT_TRUE(result.json.starts_with(R"({"kind":"DaemonOffline","message":"decoding response: )"))
      << result.json;
  EXPECT_EQ(result.json.find("daemon offline"), std::string::npos) << result.json;
  EXPECT_FALSE(fs::exists(managed_config::onprem_server_file(dir.path)));
  ::unsetenv("ZELD_STUB_WORLD");
}

TEST_F(SignInTest, ACancelBeforeTheFlowStartsEndsTheAttempt) {
  serve_daemon();
  daemon->on("/v1/ping", stub::Reply{.body = R"({"version":"0","wire":6})", .delay = 400ms});
  auto attempt = start("sign_in", sign_in_args("", "", false, "early"));
  ASSERT_TRUE(eventually([&] { return state->sign_in_attempt.get().has_value(); }));
  EXPECT_EQ(call("cancel_sign_in", R"({"attempt":"early"})"), resolved("null"));
  EXPECT_EQ(await_outcome(attempt), rejected(R"({"kind":"Upstream","message":"sign-in was cancelled"})"));
  EXPECT_TRUE(sign_in_events().empty());
  EXPECT_TRUE(read_file(opened).empty());
}

TEST_F(SignInTest, AddAccountSavesTheKeyForTheEffectiveServerOnly) {
  serve_daemon();
  EXPECT_EQ(call("add_account", R"({"profile":"  ","baseUrl":"","userKey":" key-1 "})"), resolved("null"));
  EXPECT_EQ(call("add_account", R"({"profile":"work","baseUrl":"https://orvo.example/","userKey":"key-2"})"),
            resolved("null"));
  EXPECT_EQ(daemon_bodies("/v1/addAccount"),
            (std::vector<std::string>{
                R"({"profile":"  ","base_url":"https://orvo.example","user_key":" key-1 "})",
                R"({"profile":"work","base_url":"https://orvo.example","user_key":"key-2"})"}));
  const std::size_t pings = daemon->request_count("/v1/ping");
  EXPECT_EQ(
      call("add_account", R"({"profile":"x","baseUrl":"https://other.example","userKey":"k"})"),
      rejected(
          R"({"kind":"Internal","message":"custom Orvo base URL selection is not compiled into this desktop build"})"));
  EXPECT_EQ(daemon->request_count("/v1/ping"), pings);
  EXPECT_NE(call("add_account", R"({"profile":"x","baseUrl":""})").json.find("userKey"), std::string::npos);
  world->set_fingerprint("sha256:00");
  EXPECT_EQ(call("add_account", R"({"profile":"x","baseUrl":"","userKey":"k"})"),
            rejected(R"({"kind":"Conflict","message":"Zel must restart before it can use orvo.example"})"));
  // Wire 3 and no managed server: no deployment read at all.
  daemon->set_ping(std::string(build_version()), 3);
  const std::size_t reads = daemon->request_count("/v1/deploymentStatus");
  EXPECT_EQ(call("add_account", R"({"profile":"x","baseUrl":"","userKey":"k"})"), resolved("null"));
  EXPECT_EQ(daemon->request_count("/v1/deploymentStatus"), reads);
  daemon->stop();
  const auto offline = call("add_account", R"({"profile":"x","baseUrl":"","userKey":"k"})");
  EXPECT_TRUE(offline.json.starts_with(
      R"({"kind":"DaemonOffline","message":"can't reach the local daemon to save this account: )"))
      << offline.json;
}

TEST_F(SignInTest, AddAccountWithAServerFromPolicyNeedsANewEnoughDaemon) {
  ASSERT_TRUE(managed_config::write_onprem_server_config(dir.path, idp.service()));
  serve_daemon(R"({"accounts":[]})", 3);
  EXPECT_EQ(
      call("add_account", R"({"profile":"x","baseUrl":"https://orvo.example","userKey":"k"})"),
      rejected(R"({"kind":"Upstream","message":"this app's background service predates customer-hosted Orvo )"
               R"(support; update it in Settings, then try again"})"));
  daemon->set_ping(std::string(build_version()), 4);
  EXPECT_EQ(call("add_account", R"({"profile":"x","baseUrl":"https://orvo.example","userKey":"k"})"),
            resolved("null"));
  EXPECT_EQ(daemon_bodies("/v1/addAccount").at(0),
            R"({"profile":"x","base_url":")" + idp.service() + R"(/","user_key":"k"})");
}

} // namespace
} // namespace zel::desktop::testing
