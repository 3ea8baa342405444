#pragma once
// A temporary installation for update tests: a configuration directory, an
// AppImage file, an executable with `zel` and `zeld` beside it, and the
// environment the update code reads.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "zel/desktop/desktop_update/update_host.hpp"
#include "zel/desktop/supervision/supervision_log.hpp"

namespace zel::desktop_update::testing {

namespace fs = std::filesystem;

class UpdateHome : public ::testing::Test {
protected:
  void SetUp() override {
    static int counter = 0;
    root = fs::temp_directory_path() /
           ("zel-upd-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::remove_all(root);
    config_dir = root / "cfg";
    appdir = root / "mnt";
    side = appdir / "usr/bin";
    for (const auto& d : {config_dir, side, root / "xdg"})
      fs::create_directories(d);
    fs::permissions(config_dir, fs::perms::owner_all);
    endpoint = config_dir / "zel.sock";
    appimage = root / "Orvo.AppImage";
    write_file(appimage, "#!/bin/sh\necho old\n", fs::perms::owner_all | fs::perms::group_read);
    for (auto name : {"zel-desktop", "zel"})
      write_file(side / name, "#!/bin/sh\n", fs::perms::owner_all);
    fs::create_symlink(fs::path(ZEL_BIN_DIR) / "zeld", side / "zeld");
    env = {{"APPIMAGE", appimage.string()},
           {"APPDIR", appdir.string()},
           {"XDG_CONFIG_HOME", (root / "xdg").string()}};
    desktop::watch_supervision_log([this](const std::string& line) {
      std::lock_guard lock(log_mutex);
      logs.push_back(line);
    });
  }
  void TearDown() override {
    desktop::stop_daemon(endpoint, host().waits);
    desktop::watch_supervision_log({});
    fs::remove_all(root);
  }

  UpdateHost host() const {
    UpdateHost h;
    h.build = BuildConstants{.version = "0.4.0",
                             .arch = "x86_64",
                             .endpoint_base = "https://127.0.0.1:1/desktop/latest/updater",
                             .public_key = "key",
                             .surface = DesktopUpdateSurface::Full,
                             .default_ring = DesktopUpdateRing::Stable};
    auto copy = env;
    h.supervision = {side, [copy](std::string_view name) -> std::optional<std::string> {
                       auto it = copy.find(std::string(name));
                       if (it == copy.end()) return std::nullopt;
                       return it->second;
                     }};
    h.executable = side / "zel-desktop";
    h.waits = {.request_timeout = std::chrono::milliseconds(500),
               .release = std::chrono::milliseconds(1500),
               .release_poll = std::chrono::milliseconds(20),
               .identity = std::chrono::milliseconds(3000),
               .identity_poll = std::chrono::milliseconds(20),
               .stop = std::chrono::milliseconds(1500),
               .return_watch = std::chrono::milliseconds(300)};
    h.limits = {std::chrono::milliseconds(2000), std::chrono::milliseconds(2000)};
    return h;
  }

  static void write_file(const fs::path& path, const std::string& text,
                         fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) {
    std::ofstream(path, std::ios::binary) << text;
    fs::permissions(path, perms);
  }
  static std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  bool logged(std::string_view needle) {
    std::lock_guard lock(log_mutex);
    for (const auto& line : logs)
      if (line.find(needle) != std::string::npos) return true;
    return false;
  }
  // The messages logged under `target`, in order.
  std::vector<std::string> log_lines() {
    std::lock_guard lock(log_mutex);
    return logs;
  }

  fs::path root, config_dir, appdir, side, endpoint, appimage;
  std::map<std::string, std::string> env;
  std::mutex log_mutex;
  std::vector<std::string> logs;
};

} // namespace zel::desktop_update::testing
