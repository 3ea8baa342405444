// The update commands through the dispatch, against the stand-in update
// service and the stand-in daemon: check, ring, prepare and whole installs.
#include "zel/desktop/desktop_update/commands.hpp"

#include <stdlib.h>

#include <future>
#include <thread>

#include "../../core/tests/core_fixture.hpp"
#include "minisign_keys.hpp"
#include "update_fixture.hpp"
#include "update_server.hpp"
#include "zel/desktop/desktop_update/engine.hpp"
#include "zel/desktop/desktop_update/marker.hpp"
#include "zel/desktop/supervision/daemon_control.hpp"

namespace zel::desktop_update {
namespace {

namespace fs = std::filesystem;
using desktop::testing::Outcome;
using desktop::testing::resolved;

// The new build: a script that records that it was started.
std::string new_build(const fs::path& record) {
  return "#!/bin/sh\necho started >> '" + record.string() + "'\n";
}

class UpdateCommands : public testing::UpdateHome {
protected:
  void SetUp() override {
    UpdateHome::SetUp();
    ::setenv("ZEL_CONFIG_DIR", config_dir.c_str(), 1);
    test::shared_pki().trust();
    keys.emplace(root / "keys");
    relaunched = root / "relaunched";
    core.manage(std::make_shared<desktop::AppState>(
        std::make_shared<client::DaemonClient>(runtime.executor(), endpoint, std::chrono::seconds(2))));
  }
  void TearDown() override {
    runtime.shutdown();
    ::unsetenv("ZEL_CONFIG_DIR");
    UpdateHome::TearDown();
  }
  // The update family's hooks: this test's host, and a relaunch that starts the replaced AppImage.
  UpdateCommandHooks hooks() {
    return {.host = [this] { return update_host(); },
            .relaunch = [this] { std::system(("'" + appimage.string() + "'").c_str()); }};
  }
  UpdateHost update_host() const {
    UpdateHost h = host();
    h.build.endpoint_base = endpoint_base.empty() ? updates.endpoint_base() : endpoint_base;
    h.build.public_key = keys->public_key();
    h.build.arch = arch;
    return h;
  }
  Outcome call(std::string command, std::string args = "{}") {
    auto [invoke, future] = desktop::testing::make_invoke(std::move(command), std::move(args));
    core.invoke(std::move(invoke));
    return desktop::testing::await_outcome(future, std::chrono::seconds(30));
  }
  std::vector<std::string> progress() const {
    std::vector<std::string> kinds;
    for (const auto& p : events.payloads("desktop-update-progress"))
      kinds.push_back(p.substr(9, p.find('"', 9) - 9));
    return kinds;
  }
  void publish(const std::string& version, test::TlsReply reply = {}) {
    package = new_build(relaunched);
    updates.publish("stable", version, package, keys->sign(package), std::move(reply));
  }

  test::UpdateServer updates;
  std::optional<testing::MinisignKeys> keys;
  fs::path relaunched;
  std::string package;
  desktop::testing::RecordingEvents events;
  desktop::testing::FakeWindows windows;
  std::string endpoint_base; // none: the stand-in update service's
  std::string arch = "x86_64";
  desktop::Runtime runtime{2, 2};
  desktop::Core core{runtime, events, &windows,
                     desktop::testing::command_table({update_command_family(hooks())})};
};

TEST_F(UpdateCommands, RingEligibilityCheckAndPrepare) {
  EXPECT_EQ(call("desktop_update_ring"), resolved(R"("stable")"));
  EXPECT_EQ(call("set_desktop_update_ring", R"({"ring":"Beta"})").json.substr(0, 40),
            R"("invalid args `ring` for command `set_de)");
  Outcome set = call("set_desktop_update_ring", R"({"ring":"beta"})");
  EXPECT_TRUE(set.resolved && set.json.find(R"("ring":"beta")") != std::string::npos) << set.json;
  EXPECT_EQ(call("desktop_update_ring"), resolved(R"("beta")"));
  EXPECT_TRUE(call("desktop_update_eligibility").json.starts_with(R"({"canInstall":true)"));

  updates.answer_manifest("beta", {.status = 204});
  EXPECT_EQ(call("desktop_update_check"), resolved(R"({"kind":"noUpdate","surface":"full","ring":"beta"})"));
  updates.answer_manifest("beta", {.status = 404});
  EXPECT_TRUE(
      call("desktop_update_check").json.starts_with(R"({"kind":"error","code":"DesktopUpdateNotPublished")"));
  // A document over its cap could not be fetched whole: the download failed.
  updates.answer_manifest("beta", {.body = std::string(2 << 20, ' ')});
  EXPECT_TRUE(call("desktop_update_check").json.starts_with(R"({"kind":"error","code":"DownloadFailed")"));
  updates.answer_manifest("beta", {.body = R"({"version":5,"platforms":{}})"});
  EXPECT_TRUE(call("desktop_update_check").json.starts_with(R"({"kind":"error","code":"ManifestInvalid")"));
  updates.answer_manifest(
      "beta", {.body = R"({"version":"9.0.0","platforms":{"darwin-aarch64":{"url":"x","signature":"y"}}})"});
  EXPECT_TRUE(
      call("desktop_update_check").json.starts_with(R"({"kind":"error","code":"DesktopUpdateNotPublished")"));
  updates.publish("beta", "0.5.0", "pkg", "sig");
  EXPECT_EQ(
      call("desktop_update_check"),
      resolved(
          R"({"kind":"available","version":"0.5.0","notes":"Fixes","pubDate":"2025-03-01 9:05:00.0 +00:00:00",)"
          R"("surface":"full","ring":"beta"})"));
  EXPECT_EQ(call("desktop_update_prepare"), resolved(R"({"kind":"ready"})"));

  // An endpoint over plain HTTP is refused before any request.
  endpoint_base = "http://127.0.0.1:9/desktop/latest/updater";
  EXPECT_TRUE(call("desktop_update_check").json.starts_with(R"({"kind":"error","code":"ManifestInvalid")"));
}

TEST_F(UpdateCommands, InstallsReplacesTheAppImageAndRelaunches) {
  publish("0.5.0");
  ASSERT_TRUE(desktop::spawn_bundled_daemon(config_dir, endpoint, host().supervision, host().waits));
  EXPECT_EQ(call("desktop_update_install"), resolved(R"({"kind":"installed","version":"0.5.0"})"));
  EXPECT_EQ(progress(),
            (std::vector<std::string>{"checking", "preparing", "downloadStarted", "downloadProgress",
                                      "downloadFinished", "verified", "snapshotting", "handoffStopping",
                                      "installing", "relaunching"}));
  EXPECT_EQ(read_file(appimage), package);
  EXPECT_EQ(fs::status(appimage).permissions(), fs::perms::owner_all | fs::perms::group_read);
  EXPECT_TRUE(desktop::testing::eventually([&] { return read_file(relaunched) == "started\n"; }));
  // The daemon was stopped for the swap; the marker waits for the next start.
  EXPECT_EQ(desktop::daemon_endpoint_reachable(endpoint), desktop::EndpointPresence::Absent);
  auto marker = read_update_transaction_file(config_dir);
  ASSERT_TRUE(marker && *marker);
  EXPECT_EQ((*marker)->state.phase, TransactionPhase::ApplyStarted);
  EXPECT_TRUE(logged("desktop update install completed outcome=installed"));

  // A second install while a marker waits is refused and leaves it alone.
  const std::string before = read_file(config_dir / kMarkerFileName);
  EXPECT_EQ(
      call("desktop_update_install"),
      resolved(
          R"({"kind":"error","code":"InstallFailed","message":"A previous desktop update to 0.5.0 still )"
          R"(requires recovery. Restart zel before trying another update."})"));
  EXPECT_EQ(read_file(config_dir / kMarkerFileName), before);
}

// The new build replaces the process: it runs only once the page has taken
// the install's answer, not as soon as the answer was sent.
TEST_F(UpdateCommands, TheRelaunchWaitsUntilThePageHasTakenTheAnswer) {
  publish("0.5.0");
  ASSERT_TRUE(desktop::spawn_bundled_daemon(config_dir, endpoint, host().supervision, host().waits));
  auto [invoke, reply] = desktop::testing::make_invoke("desktop_update_install");
  std::promise<std::function<void()>> asked;
  auto taken = asked.get_future();
  invoke.reply.when_taken = [&asked](std::function<void()> done) { asked.set_value(std::move(done)); };
  core.invoke(std::move(invoke));
  EXPECT_EQ(desktop::testing::await_outcome(reply, std::chrono::seconds(30)),
            resolved(R"({"kind":"installed","version":"0.5.0"})"));
  ASSERT_EQ(taken.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(fs::exists(relaunched));
  taken.get()();
  EXPECT_TRUE(desktop::testing::eventually([&] { return read_file(relaunched) == "started\n"; }));
}

// A page that never takes the answer (hung, or gone without a word) holds
// the old build only for the bounded wait.
TEST_F(UpdateCommands, APageThatNeverTakesTheAnswerHoldsTheRelaunchOnlyForAWhile) {
  publish("0.5.0");
  ASSERT_TRUE(desktop::spawn_bundled_daemon(config_dir, endpoint, host().supervision, host().waits));
  auto [invoke, reply] = desktop::testing::make_invoke("desktop_update_install");
  invoke.reply.when_taken = [](std::function<void()>) {}; // never called
  core.invoke(std::move(invoke));
  EXPECT_EQ(desktop::testing::await_outcome(reply, std::chrono::seconds(30)),
            resolved(R"({"kind":"installed","version":"0.5.0"})"));
  const auto answered = std::chrono::steady_clock::now();
  EXPECT_TRUE(desktop::testing::eventually([&] { return read_file(relaunched) == "started\n"; },
                                           std::chrono::seconds(20)));
  EXPECT_GE(std::chrono::steady_clock::now() - answered, std::chrono::seconds(4));
  EXPECT_TRUE(logged("desktop update relaunch without the page taking the install answer"));
}

TEST_F(UpdateCommands, RefusalsChangeNothing) {
  // No newer release.
  publish("0.4.0");
  EXPECT_EQ(call("desktop_update_install"), resolved(R"({"kind":"noUpdate"})"));
  EXPECT_EQ(progress(), std::vector<std::string>{"checking"});

  // A bad signature: nothing replaced, no marker.
  package = new_build(relaunched);
  updates.publish("stable", "0.5.0", package, keys->sign(package + "tampered"));
  Outcome bad = call("desktop_update_install");
  EXPECT_TRUE(bad.json.starts_with(R"({"kind":"error","code":"SignatureRejected")")) << bad.json;
  EXPECT_TRUE(logged("desktop update download failed version=0.5.0 code=SignatureRejected"));

  // Bodies cut short, stalled, or larger than their length fail the download.
  for (test::TlsReply reply :
       {test::TlsReply{.cut_after = 5}, test::TlsReply{.cut_after = 5, .stall_at_cut = true}}) {
    publish("0.5.0", reply);
    EXPECT_TRUE(
        call("desktop_update_install").json.starts_with(R"({"kind":"error","code":"DownloadFailed")"));
  }
  EXPECT_FALSE(fs::exists(config_dir / kMarkerFileName));
  EXPECT_EQ(read_file(appimage), "#!/bin/sh\necho old\n");

  // A foreign background service blocks before the download.
  publish("0.5.0");
  fs::create_directories(root / "xdg/systemd/user/default.target.wants");
  std::ofstream(root / "xdg/systemd/user/com.quarnel.zel.service")
      << "[Service]\nExecStart=/opt/other/zeld --config-dir " << config_dir.string() << "\n";
  Outcome foreign = call("desktop_update_install");
  EXPECT_TRUE(foreign.json.starts_with(R"({"kind":"error","code":"ForeignSupervisor")")) << foreign.json;
  EXPECT_EQ(updates.server.request_count("/packages/0.5.0.AppImage"), 3u);
  EXPECT_FALSE(fs::exists(config_dir / kMarkerFileName));
}

// The package is chosen by the processor the build runs on: another
// processor's image is never downloaded, and one with no entry gets nothing.
TEST_F(UpdateCommands, OnlyThisMachinesPackageIsTaken) {
  arch = "aarch64";
  publish("0.5.0"); // lists the x86_64 package only
  EXPECT_TRUE(
      call("desktop_update_check").json.starts_with(R"({"kind":"error","code":"DesktopUpdateNotPublished")"));
  Outcome install = call("desktop_update_install");
  EXPECT_TRUE(install.json.starts_with(R"({"kind":"error","code":"DesktopUpdateNotPublished")"))
      << install.json;
  EXPECT_EQ(updates.server.request_count("/packages/0.5.0.AppImage"), 0u);
  EXPECT_EQ(read_file(appimage), "#!/bin/sh\necho old\n");
  EXPECT_FALSE(fs::exists(config_dir / kMarkerFileName));

  const std::string base = updates.server.origin() + "/packages/";
  updates.answer_manifest("stable",
                          {.body = R"({"version":"0.5.0","platforms":{"linux-x86_64-appimage":{"url":")" +
                                   base + R"(x86.AppImage","signature":"s"},"linux-aarch64":{"url":")" +
                                   base + R"(arm.AppImage","signature":"s"}}})"});
  auto checked = check_for_desktop_update(
      std::get<EligibleReady>(check_desktop_update_eligibility(config_dir, update_host())), update_host());
  ASSERT_TRUE(checked && *checked);
  EXPECT_EQ((*checked)->target, "linux-aarch64");
  EXPECT_EQ((*checked)->url, base + "arm.AppImage");

  arch = "riscv64";
  EXPECT_EQ(
      call("desktop_update_check"),
      resolved(R"({"kind":"error","code":"Unsupported","message":"Desktop updater check failed: the )"
               R"(processor architecture riscv64 is not supported","surface":"full","ring":"stable"})"));
  // No newer release is answered before any platform is looked up.
  updates.answer_manifest("stable", {.body = R"({"version":"0.4.0","platforms":{}})"});
  EXPECT_EQ(call("desktop_update_check"),
            resolved(R"({"kind":"noUpdate","surface":"full","ring":"stable"})"));
  arch = "x86_64";
  EXPECT_EQ(call("desktop_update_check"),
            resolved(R"({"kind":"noUpdate","surface":"full","ring":"stable"})"));
}

TEST_F(UpdateCommands, AFailedApplyRestartsTheDaemonOrKeepsTheMarker) {
  publish("0.5.0");
  ASSERT_TRUE(desktop::spawn_bundled_daemon(config_dir, endpoint, host().supervision, host().waits));
  // A file no one may replace stands in for the AppImage.
  env["APPIMAGE"] = "/proc/version";
  Outcome failed = call("desktop_update_install");
  EXPECT_TRUE(failed.json.starts_with(
      R"({"kind":"error","code":"InstallFailed","message":"Could not apply the desktop update: )"))
      << failed.json;
  EXPECT_EQ(progress().back(), "rollingBack");
  EXPECT_TRUE(std::holds_alternative<desktop::DaemonIdentity>(desktop::ping_daemon(endpoint, host().waits)));
  EXPECT_FALSE(fs::exists(config_dir / kMarkerFileName));

  // The same when the daemon cannot be started again: both texts, the marker kept.
  fs::remove(side / "zeld");
  write_file(side / "zeld", "#!/bin/sh\nexit 1\n", fs::perms::owner_all);
  Outcome unrestored = call("desktop_update_install");
  EXPECT_TRUE(unrestored.json.starts_with(R"({"kind":"error","code":"PreApplyRestoreFailed")"))
      << unrestored.json;
  EXPECT_NE(unrestored.json.find("; the previous daemon state could not be restored: "), std::string::npos);
  EXPECT_TRUE(fs::exists(config_dir / kMarkerFileName));
}

TEST_F(UpdateCommands, OneInstallAtATime) {
  publish("0.5.0", {.delay = std::chrono::milliseconds(500)});
  auto [first, first_reply] = desktop::testing::make_invoke("desktop_update_install");
  core.invoke(std::move(first));
  ASSERT_TRUE(desktop::testing::eventually(
      [&] { return updates.server.request_count("/packages/0.5.0.AppImage") > 0; }));
  EXPECT_EQ(
      call("desktop_update_install"),
      resolved(
          R"({"kind":"error","code":"AlreadyInstalling","message":"A desktop update install is already running."})"));
  EXPECT_EQ(desktop::testing::await_outcome(first_reply, std::chrono::seconds(30)),
            resolved(R"({"kind":"installed","version":"0.5.0"})"));
}

} // namespace
} // namespace zel::desktop_update
