#include "core_fixture.hpp"

#include <algorithm>
#include <future>
#include <thread>

#include "zel/desktop/core/setup.hpp"
#include "zeld_stub.hpp"

namespace zel::desktop::testing {
namespace {

class SetupTest : public CoreTest {
protected:
  stub::ZeldStub daemon{socket};
  std::vector<std::string> steps;
  std::mutex mutex;
  StartupHooks hooks;

  void SetUp() override {
    daemon.set_ping("1.0.0", 6);
    auto note = [this](std::string step) {
      std::lock_guard lock(mutex);
      steps.push_back(std::move(step));
    };
    hooks.ensure_daemon = [note](const auto&, const auto&) {
      note("ensure_daemon");
      return DaemonStartup{"Healthy", {0, 1, 0}};
    };
    hooks.queue_startup_event = [note](const auto&, const DaemonStartup& s) {
      note("startup_event " + std::to_string(s.codes[0]) + std::to_string(s.codes[1]) +
           std::to_string(s.codes[2]));
    };
    hooks.sync_login_item = [note](const auto&) { note("login_item"); };
    hooks.launch_integration_reconciliation = [note] { note("reconciliation"); };
    hooks.fill_state = [note](AppState&, const auto&, const DaemonStartup&) { note("fill_state"); };
    hooks.tray_setup = [this, note](const auto&, AppState&) -> std::expected<void, std::string> {
      // Commands can run by now: the state is registered before the tray.
      note(core.state() ? "tray registered" : "tray unregistered");
      return {};
    };
  }
  SetupInputs inputs(bool tray = false) { return {.endpoint = socket, .tray = tray, .link_timing = {}}; }
};

TEST_F(SetupTest, ANormalLaunchShowsTheWindowRegistersTheStateAndStartsTheLink) {
  auto outcome = setup_hook(core, inputs(), hooks);
  ASSERT_TRUE(outcome);
  EXPECT_EQ(*outcome, SetupOutcome::Ready);
  const auto& main = windows.windows["main"];
  EXPECT_EQ(main.background, (Rgba{246, 248, 250, 255}));
  EXPECT_EQ(main.webview_background, (Rgba{246, 248, 250, 255}));
  EXPECT_EQ(main.theme, Theme::Light);
  EXPECT_TRUE(main.shown && main.focused);
  EXPECT_EQ(steps, (std::vector<std::string>{"ensure_daemon", "startup_event 010", "login_item", "fill_state",
                                             "reconciliation", "tray registered"}));
  ASSERT_TRUE(events.wait_for("conn-event", 2));
  EXPECT_EQ(call("connection_status"),
            resolved(R"({"state":"Online","version":"1.0.0","wire":6,"codex_disposition_tools":true})"));
  core.state()->link_cancel.trigger();
}

// The page calls as soon as the window is shown; a slow daemon bring-up
// must not make those first calls fail for want of the state.
TEST_F(SetupTest, APageCallDuringASlowStartIsAnsweredOnceTheStateIsRegistered) {
  core.expect_state(kStateRegistrationWait);
  std::future<Outcome> first_call;
  hooks.ensure_daemon = [this, &first_call](const auto&, const auto&) {
    auto [invoke, reply] = make_invoke("connection_status");
    first_call = std::move(reply);
    core.invoke(std::move(invoke));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return DaemonStartup{"Healthy", {0, 1, 0}};
  };
  ASSERT_TRUE(setup_hook(core, inputs(), hooks));
  const Outcome answer = await_outcome(first_call);
  EXPECT_TRUE(answer.resolved) << answer.json;
  core.state()->link_cancel.trigger();
}

TEST_F(SetupTest, ABlockingUpdateVerdictSkipsTheDaemonButNotTheStateTrayOrLink) {
  hooks.recover_update = [](const auto&, const auto&) {
    return UpdateRecovery{true, "Blocked { error: \"x\" }"};
  };
  ASSERT_TRUE(setup_hook(core, inputs(), hooks));
  EXPECT_EQ(steps, (std::vector<std::string>{"startup_event 225", "fill_state", "tray registered"}));
  EXPECT_TRUE(windows.windows["main"].shown);
  ASSERT_TRUE(events.wait_for("conn-event", 2));
  core.state()->link_cancel.trigger();
}

TEST_F(SetupTest, ATrayLaunchWithoutABackgroundServiceExitsBeforeAnythingElse) {
  hooks.tray_guard = [](const auto&) { return TrayGuard::ExitStale; };
  auto outcome = setup_hook(core, inputs(true), hooks);
  ASSERT_TRUE(outcome);
  EXPECT_EQ(*outcome, SetupOutcome::Exited);
  EXPECT_EQ(windows.exit_code, 0);
  EXPECT_TRUE(steps.empty());
  EXPECT_FALSE(core.state());
  EXPECT_FALSE(windows.windows["main"].background);
}

TEST_F(SetupTest, ATrayLaunchWithAServiceKeepsTheWindowHiddenAndTheLoginItemAlone) {
  hooks.tray_guard = [](const auto&) { return TrayGuard::ProceedUnknown; };
  ASSERT_TRUE(setup_hook(core, inputs(true), hooks));
  EXPECT_FALSE(windows.windows["main"].shown);
  EXPECT_EQ(windows.windows["main"].theme, Theme::Light);
  EXPECT_EQ(std::ranges::count(steps, "login_item"), 0);
  EXPECT_EQ(std::ranges::count(steps, "ensure_daemon"), 1);
  core.state()->link_cancel.trigger();
}

// With no tray host nothing could show the window later: it is shown at once.
TEST_F(SetupTest, ATrayLaunchShowsTheWindowOnlyWhenNoTrayHostShowsTheIcon) {
  hooks.tray_guard = [](const auto&) { return TrayGuard::Proceed; };
  hooks.tray_shown = [](auto answer) { answer(true); };
  ASSERT_TRUE(setup_hook(core, inputs(true), hooks));
  EXPECT_FALSE(windows.windows["main"].shown);
  core.state()->link_cancel.trigger();

  hooks.tray_shown = [this](auto answer) {
    // Asked once the tray is built and the state registered.
    EXPECT_TRUE(core.state());
    answer(false);
  };
  ASSERT_TRUE(setup_hook(core, inputs(true), hooks));
  EXPECT_TRUE(windows.windows["main"].shown && windows.windows["main"].focused);
  EXPECT_EQ(std::ranges::count(steps, "login_item"), 0);
  core.state()->link_cancel.trigger();
}

TEST_F(SetupTest, ATrayThatCannotBeBuiltFailsSetupAndTheLinkDoesNotStart) {
  hooks.tray_setup = [](const auto&, AppState&) -> std::expected<void, std::string> {
    return std::unexpected("no status notifier");
  };
  auto outcome = setup_hook(core, inputs(), hooks);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error(), "no status notifier");
  EXPECT_FALSE(events.wait_for("conn-event", 1, 300ms));
}

TEST_F(SetupTest, ASecondLaunchFocusesTheMainWindowUnlessItWasATrayOne) {
  single_instance_callback(&windows, {"zel-desktop", "--tray"}, "/");
  EXPECT_FALSE(windows.windows["main"].shown);
  single_instance_callback(&windows, {"zel-desktop", "--config-dir", "/other"}, "/");
  single_instance_callback(nullptr, {"zel-desktop"}, "/"); // no window yet: nothing to focus
  EXPECT_TRUE(windows.windows["main"].shown && windows.windows["main"].focused);
}

} // namespace
} // namespace zel::desktop::testing
