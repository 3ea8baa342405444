// Registration reading, the autostart toggle and the login item in a temporary home.
#include <chrono>

#include "supervision_fixture.hpp"
#include "zel/desktop/supervision/daemon_autostart.hpp"
#include "zel/desktop/supervision/login_item.hpp"
#include "zel/service/registration.hpp"

namespace zel::desktop::testing {
namespace {

using namespace std::chrono_literals;
using Registration = SupervisionHome;
using Autostart = SupervisionHome;
using LoginItem = SupervisionHome;

TEST_F(Registration, UnitEntryAndTheirCombination) {
  EXPECT_EQ(read_background_service_registration(host()),
            ServiceRegistrationRead{RegistrationNotRegistered{}});

  write_daemon_entry("/usr/bin/zeld --config-dir=" + config_dir.string());
  EXPECT_EQ(read_background_service_registration(host()),
            (ServiceRegistrationRead{ServiceRegistration{std::nullopt, "/usr/bin/zeld"}}));

  // The unit wins over the entry, and only an enabled unit supervises.
  write_unit("\"/opt/my zel/zeld\" --config-dir " + config_dir.string() + "/", false);
  EXPECT_EQ(read_background_service_registration(host()),
            (ServiceRegistrationRead{ServiceRegistration{config_dir.string() + "/", "/opt/my zel/zeld"}}));
  EXPECT_EQ(read_supervised_daemon_task(config_dir, host()), std::nullopt);
  EXPECT_EQ(registered_daemon_for_config_dir(config_dir, host()), "/opt/my zel/zeld");
  EXPECT_EQ(registered_daemon_for_config_dir(root / "other", host()), std::nullopt);
  fs::create_symlink(xdg / "systemd/user/com.quarnel.zel.service",
                     xdg / "systemd/user/default.target.wants/com.quarnel.zel.service");
  EXPECT_EQ(read_supervised_daemon_task(config_dir, host()),
            (ScheduledTask{"com.quarnel.zel", "/opt/my zel/zeld"}));
  EXPECT_EQ(read_supervised_daemon_task(root / "other", host()), std::nullopt);
}

TEST_F(Registration, UnreadableAndInstallStates) {
  // A unit path that cannot be read as a file, and no entry: unreadable.
  fs::create_directories(xdg / "systemd/user/com.quarnel.zel.service");
  EXPECT_EQ(read_background_service_registration(host()), ServiceRegistrationRead{RegistrationUnreadable{}});
  EXPECT_EQ(background_service_install_state(config_dir, host()), ServiceInstallState::Unreadable);
  // An entry still answers.
  write_daemon_entry("/usr/bin/zeld --config-dir " + config_dir.string());
  EXPECT_EQ(background_service_install_state(config_dir, host()), ServiceInstallState::Foreign);
  fs::remove_all(xdg);

  place_stand_in_daemon();
  const std::string ours = bundled_daemon_path(host());
  EXPECT_EQ(ours, fs::canonical(fs::path(ZEL_BIN_DIR) / "zeld").string());
  EXPECT_EQ(background_service_install_state(config_dir, host()), ServiceInstallState::NotInstalled);
  EXPECT_EQ(background_service_class(config_dir, host()), 1);
  write_unit(ours + " --config-dir " + config_dir.string(), true);
  EXPECT_EQ(background_service_install_state(config_dir, host()), ServiceInstallState::Ours);
  EXPECT_EQ(background_service_class(config_dir, host()), 0);
  env["APPIMAGE"] = "/tmp/Zel.AppImage"; // an AppImage hosts no service, whatever is installed
  EXPECT_EQ(background_service_class(config_dir, host()), 2);
  env.erase("APPIMAGE");
  write_unit(ours + " --config-dir " + (root / "elsewhere").string(), true);
  EXPECT_EQ(background_service_install_state(config_dir, host()), ServiceInstallState::Foreign);
  EXPECT_EQ(background_service_class(config_dir, host()), 1);
}

TEST(ServiceOwnership, ReasonTexts) {
  const std::string ours = "/opt/zel/zeld";
  EXPECT_EQ(check_service_ownership(RegistrationNotRegistered{}, "/c", ours), std::nullopt);
  EXPECT_EQ(check_service_ownership(ServiceRegistration{"/c/", ours}, "/c", ours), std::nullopt);
  EXPECT_EQ(
      check_service_ownership(RegistrationUnreadable{}, "/c", ours),
      "the installed background service could not be read; it was left untouched to avoid clobbering another "
      "install");
  EXPECT_EQ(check_service_ownership(ServiceRegistration{"/d", ours}, "/c", ours),
            "it targets a different config dir (/d)");
  EXPECT_EQ(check_service_ownership(ServiceRegistration{"/c", "/usr/bin/zeld"}, "/c", ours),
            "zeld at /usr/bin/zeld");
  EXPECT_EQ(check_service_ownership(ServiceRegistration{}, "/c", ours), "an unrecognized service file");
}

TEST_F(Autostart, AppImageRefusesEverything) {
  env["APPDIR"] = "";
  const std::string refusal = "zel is running from an AppImage, which can't host a background service. "
                              "Install the standalone CLI (Homebrew "
                              "or the installer) to keep zel running in the background.";
  EXPECT_EQ(set_daemon_autostart_blocking(true, config_dir, endpoint, host(), fast),
            DaemonAutostart{AutostartFailed{refusal}});
  EXPECT_EQ(reload_daemon_autostart_blocking(config_dir, host()), DaemonAutostart{AutostartFailed{refusal}});
  EXPECT_EQ(json::to_compact_text(daemon_autostart_status(config_dir, host())),
            R"({"enabled":false,"supported":false,"reason":")" + refusal + "\"}");
}

TEST_F(Autostart, ToolFailuresBecomeReasons) {
  EXPECT_EQ(run_bundled_daemon_cli({"uninstall"}, config_dir, host()).error(),
            "bundled zel CLI not found next to the app");
  write_script(side / "zel", "echo \"  told on stdout $ZEL_CONFIG_DIR $*\"; exit 1");
  EXPECT_EQ(run_bundled_daemon_cli({"uninstall"}, config_dir, host()).error(),
            "told on stdout " + config_dir.string() + " daemon uninstall");
  write_script(side / "zel", "echo out; echo ' err ' >&2; exit 1");
  EXPECT_EQ(run_bundled_daemon_cli({"uninstall"}, config_dir, host()).error(), "err");
  write_script(side / "zel", "exit 1");
  EXPECT_EQ(run_bundled_daemon_cli({"install", "--allow-bundled"}, config_dir, host()).error(),
            "zel daemon install --allow-bundled failed: exit code: 1");
  write_script(side / "zel", "sleep 5");
  EXPECT_EQ(run_bundled_daemon_cli({"uninstall"}, config_dir, host(), 300ms).error(),
            "zel daemon uninstall timed out after 0s");
  // Standard error that is not UTF-8 is read with replacement.
  write_script(side / "zel", "printf ' bad \\377 byte\\n' >&2; exit 1");
  EXPECT_EQ(run_bundled_daemon_cli({"uninstall"}, config_dir, host()).error(), "bad \uFFFD byte");
  // A wait that failed says so, whatever else the run recorded.
  platform::ProgramRun lost;
  lost.wait_error = std::make_error_code(std::errc::no_child_process);
  lost.err = "ignored";
  EXPECT_EQ(daemon_cli_outcome("zel daemon uninstall", lost, 25s).error(),
            "failed to wait on zel daemon uninstall: " + lost.wait_error.message());
  // The desktop executable's own sidecar never counts as the tool.
  fs::remove(side / "zel");
  write_script(side / "zel-desktop", "exit 0");
  EXPECT_FALSE(run_bundled_daemon_cli({"uninstall"}, config_dir, host()).has_value());
}

TEST_F(Autostart, RefusesAServiceOfAnotherDirectoryAndStopsNothing) {
  place_stand_in_daemon();
  launch_stand_in("0.4.0-test");
  write_daemon_entry(bundled_daemon_path(host()) + " --config-dir /srv/other");
  auto result = set_daemon_autostart_blocking(true, config_dir, endpoint, host(), fast);
  EXPECT_EQ(result,
            DaemonAutostart{AutostartFailed{
                "a background service this app didn't create is already installed (it targets a different "
                "config dir (/srv/other)). Remove it with `zel daemon uninstall` in a terminal first, then "
                "enable background autostart here."}});
  EXPECT_EQ(running_version(), "0.4.0-test");
}

TEST_F(Autostart, TurnsOnAndOffThroughTheTool) {
  place_stand_in_daemon();
  launch_stand_in("0.4.0-test");
  // A tool that writes what `zel daemon install` would, and removes it again.
  const std::string unit = (xdg / "systemd/user/com.quarnel.zel.service").string();
  write_script(side / "zel", "case \"$2\" in\n"
                             "install) mkdir -p \"$(dirname " +
                                 unit + ")\"; printf '[Service]\\nExecStart=" + bundled_daemon_path(host()) +
                                 " --config-dir %s\\n' \"$ZEL_CONFIG_DIR\" > " + unit +
                                 ";;\n"
                                 "uninstall) rm -f " +
                                 unit + ";;\nesac");
  EXPECT_EQ(set_daemon_autostart_blocking(true, config_dir, endpoint, host(), fast),
            DaemonAutostart{AutostartEnabled{}});
  EXPECT_EQ(daemon_endpoint_reachable(endpoint),
            EndpointPresence::Absent); // stopped for the service to take over
  EXPECT_TRUE(daemon_autostart_status(config_dir, host()).enabled);
  EXPECT_EQ(reload_daemon_autostart_blocking(config_dir, host()), DaemonAutostart{AutostartEnabled{}});

  EXPECT_EQ(set_daemon_autostart_blocking(false, config_dir, endpoint, host(), fast),
            DaemonAutostart{AutostartDisabled{}});
  EXPECT_FALSE(fs::exists(unit));
  EXPECT_TRUE(running_version().has_value()); // an unsupervised daemon again
  EXPECT_EQ(reload_daemon_autostart_blocking(config_dir, host()),
            DaemonAutostart{AutostartFailed{
                "no background service is installed to update — turn on background autostart first."}});
  EXPECT_EQ(json::to_compact_text(DaemonAutostart{AutostartFailed{"x"}}),
            R"({"kind":"failed","reason":"x"})");
}

TEST_F(Autostart, AFailedInstallRestoresTheUnsupervisedDaemon) {
  place_stand_in_daemon();
  launch_stand_in("0.4.0-test");
  write_script(side / "zel", "[ \"$2\" = install ] && { echo 'no user manager' >&2; exit 3; }; exit 0");
  EXPECT_EQ(set_daemon_autostart_blocking(true, config_dir, endpoint, host(), fast),
            DaemonAutostart{AutostartFailed{"no user manager"}});
  EXPECT_TRUE(running_version().has_value());
}

TEST_F(LoginItem, FollowsTheInstallState) {
  env["APPIMAGE"] = "/tmp/zel.AppImage";
  sync_login_item_at_startup(config_dir, host());
  EXPECT_TRUE(log_lines().empty());
  env.erase("APPIMAGE");

  write_daemon_entry("/usr/bin/zeld --config-dir /srv/other");
  sync_login_item_at_startup(config_dir, host());
  EXPECT_EQ(log_lines().back(),
            "INFO zel_desktop::login_item: login_item: disabled (no background service for us)");

  fs::remove_all(xdg);
  fs::create_directories(xdg / "systemd/user/com.quarnel.zel.service");
  sync_login_item_at_startup(config_dir, host());
  EXPECT_EQ(
      log_lines().back(),
      "INFO zel_desktop::login_item: login_item: install state unknown (read error) — leaving it as-is");

  fs::remove_all(xdg);
  place_stand_in_daemon();
  write_unit(bundled_daemon_path(host()) + " --config-dir " + config_dir.string(), true);
  sync_login_item_at_startup(config_dir, host());
  EXPECT_EQ(log_lines().back(),
            "INFO zel_desktop::login_item: login_item: enabled (background service installed for us)");
  std::ifstream entry(xdg / "autostart/com.quarnel.zel.desktop");
  std::string text((std::istreambuf_iterator<char>(entry)), {});
  EXPECT_NE(text.find("Exec=\"" + (side / "zel-desktop").string() + "\" --tray\n"), std::string::npos)
      << text;
  EXPECT_EQ(service::ini_value(text, "Desktop Entry", "Type"), "Application");
  EXPECT_EQ(service::ini_value(text, "Desktop Entry", "Icon"), "com.quarnel.zel");
}

} // namespace
} // namespace zel::desktop::testing
