#pragma once
// A temporary home for supervision tests: a configuration directory, an XDG
// config home, a side-program directory, and the log lines written meanwhile.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include "zel/desktop/supervision/daemon_control.hpp"
#include "zel/desktop/supervision/service_registration.hpp"
#include "zel/desktop/supervision/supervision_log.hpp"

namespace zel::desktop::testing {

namespace fs = std::filesystem;

class SupervisionHome : public ::testing::Test {
protected:
  void SetUp() override {
    static int counter = 0;
    root = fs::temp_directory_path() /
           ("zel-sup-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::remove_all(root);
    config_dir = root / "cfg";
    xdg = root / "xdg";
    side = root / "side";
    for (const auto& d : {config_dir, xdg, side})
      fs::create_directories(d);
    fs::permissions(config_dir, fs::perms::owner_all);
    endpoint = config_dir / "zel.sock";
    env["XDG_CONFIG_HOME"] = xdg.string();
    watch_supervision_log([this](const std::string& line) {
      std::lock_guard lock(log_mutex);
      logs.push_back(line);
    });
  }
  void TearDown() override {
    stop_daemon(endpoint, fast);
    watch_supervision_log({});
    fs::remove_all(root);
  }

  SupervisionHost host() const {
    auto copy = env;
    return {side, [copy](std::string_view name) -> std::optional<std::string> {
              auto it = copy.find(std::string(name));
              if (it == copy.end()) return std::nullopt;
              return it->second;
            }};
  }

  // The stand-in daemon beside the test binaries, as this home's `zeld`.
  void place_stand_in_daemon() { fs::create_symlink(fs::path(ZEL_BIN_DIR) / "zeld", side / "zeld"); }

  void write_script(const fs::path& path, const std::string& body, bool executable = true) {
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
  }

  // The unit `zel daemon install` would write, optionally enabled.
  void write_unit(const std::string& exec_start, bool enabled) {
    fs::path units = xdg / "systemd/user";
    fs::create_directories(units / "default.target.wants");
    std::ofstream(units / "com.quarnel.zel.service")
        << "[Unit]\nDescription=zel daemon\n[Service]\nExecStart=" << exec_start
        << "\n[Install]\nWantedBy=default.target\n";
    fs::remove(units / "default.target.wants/com.quarnel.zel.service");
    if (enabled)
      fs::create_symlink(units / "com.quarnel.zel.service",
                         units / "default.target.wants/com.quarnel.zel.service");
  }
  void write_daemon_entry(const std::string& exec) {
    fs::create_directories(xdg / "autostart");
    std::ofstream(xdg / "autostart/com.quarnel.zel.daemon.desktop")
        << "[Desktop Entry]\nType=Application\nExec=" << exec << "\n";
  }

  bool logged(std::string_view needle) {
    std::lock_guard lock(log_mutex);
    for (const auto& line : logs) {
      if (line.find(needle) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> log_lines() {
    std::lock_guard lock(log_mutex);
    return logs;
  }

  // Launches the stand-in directly, answering with `version`.
  void launch_stand_in(const std::string& version) {
    ::setenv("ZELD_STUB_VERSION", version.c_str(), 1);
    auto launched = launch_daemon_process(fs::path(ZEL_BIN_DIR) / "zeld", config_dir, version);
    ::unsetenv("ZELD_STUB_VERSION");
    ASSERT_TRUE(launched.has_value()) << launched.error();
    ASSERT_TRUE(wait_for_daemon_identity(endpoint, fast));
  }

  std::optional<std::string> running_version() {
    auto ping = ping_daemon(endpoint, fast);
    if (auto* id = std::get_if<DaemonIdentity>(&ping)) return id->version;
    return std::nullopt;
  }

  fs::path root, config_dir, xdg, side, endpoint;
  std::map<std::string, std::string> env;
  DaemonWaits fast{.request_timeout = std::chrono::milliseconds(1000),
                   .release = std::chrono::milliseconds(4500),
                   .release_poll = std::chrono::milliseconds(20),
                   .identity = std::chrono::milliseconds(5000),
                   .identity_poll = std::chrono::milliseconds(20),
                   .stop = std::chrono::milliseconds(2000),
                   .return_watch = std::chrono::milliseconds(300)};

private:
  std::mutex log_mutex;
  std::vector<std::string> logs;
};

} // namespace zel::desktop::testing
