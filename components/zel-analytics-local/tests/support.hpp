#pragma once
// A fresh configuration directory per case, the store's log captured, and
// child processes that hold a lock file.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "zel/analytics_local/error.hpp"

extern char** environ;

namespace zel::analytics_local::testing {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// `flock` holding `path` (shared or exclusive) until stopped.
class LockHolder {
public:
  LockHolder(const fs::path& path, bool shared) {
    const std::string mode = shared ? "-s" : "-x";
    const std::string ready = path.string() + ".held";
    const std::string script = "touch '" + ready + "'; exec sleep 30";
    const char* argv[] = {"flock", mode.c_str(), path.c_str(), "sh", "-c", script.c_str(), nullptr};
    ::posix_spawnp(&pid_, "flock", nullptr, nullptr, const_cast<char**>(argv), environ);
    for (int i = 0; i < 500 && !fs::exists(ready); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    fs::remove(ready);
  }
  ~LockHolder() { stop(); }
  void stop() {
    if (pid_ > 0) {
      ::kill(-pid_, SIGTERM);
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
      pid_ = 0;
    }
  }

private:
  pid_t pid_ = 0;
};

class StoreDir : public ::testing::Test {
protected:
  void SetUp() override {
    ::unsetenv("ZEL_SECRET_STORE");
    ::unsetenv("ZEL_ANALYTICS_KEY_HEX");
    std::string tmpl = (fs::temp_directory_path() / "zel-local-analytics-XXXXXX").string();
    root_ = ::mkdtemp(tmpl.data());
    dir_ = root_ / "config";
    set_local_analytics_log([this](const LogLine& line) {
      std::lock_guard lock(log_mutex_);
      std::string text = std::string(line.warning ? "warn " : "debug ") + std::string(line.message);
      for (const auto& [key, value] : line.fields)
        text += " " + std::string(key) + "=" + value;
      log_.push_back(std::move(text));
    });
  }
  void TearDown() override {
    set_local_analytics_log(nullptr);
    ::unsetenv("ZEL_ANALYTICS_KEY_HEX");
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::vector<std::string> log() {
    std::lock_guard lock(log_mutex_);
    return log_;
  }
  fs::path db() const { return dir_ / "product-analytics.db"; }

  fs::path root_, dir_;
  std::mutex log_mutex_;
  std::vector<std::string> log_;
};

} // namespace zel::analytics_local::testing
