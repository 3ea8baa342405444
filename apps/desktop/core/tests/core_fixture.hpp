// A core driven through its seam alone: invokes in, replies and events out.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "zel/desktop/base/log.hpp"
#include "zel/desktop/core/core.hpp"

namespace zel::desktop::testing {

using namespace std::chrono_literals;

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "zel-core-XXXXXX").native();
    path = ::mkdtemp(templ.data());
  }
  // A daemon the test stopped may still be writing its last lines into the folder as it goes:
  // the removal tries again for a while rather than throwing out of a destructor.
  ~TempDir() {
    std::error_code ec;
    for (int attempt = 0; attempt < 50; ++attempt) {
      std::filesystem::remove_all(path, ec);
      if (!ec) return;
      std::this_thread::sleep_for(100ms);
    }
    ADD_FAILURE() << "could not remove " << path << ": " << ec.message();
  }
};

// The desktop's log written to "desktop.log" in `dir` while this lives.
class LogCapture {
public:
  explicit LogCapture(std::filesystem::path dir) : file_(dir / "desktop.log") {
    EXPECT_TRUE(install_log_sink({.to_stdout = false,
                                  .app_log_dir = {},
                                  .config_log_dir = std::move(dir),
                                  .max_file_size = kMaxLogFileSize}));
  }
  ~LogCapture() {
    (void)install_log_sink({.to_stdout = false, .app_log_dir = {}, .config_log_dir = {}, .max_file_size = 0});
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // What the log holds so far.
  std::string text() const {
    flush_log();
    std::ifstream in(file_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

private:
  std::filesystem::path file_;
};

// The page's view of one reply.
struct Outcome {
  bool resolved = false;
  std::string json;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

inline Outcome resolved(std::string json) {
  return {true, std::move(json)};
}
inline Outcome rejected(std::string json) {
  return {false, std::move(json)};
}

inline void PrintTo(const Outcome& o, std::ostream* os) {
  *os << (o.resolved ? "resolved " : "rejected ") << o.json;
}

// Polls `done` until it holds or the time is up.
template <class F> bool eventually(F done, std::chrono::milliseconds timeout = 5s) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// Records every emitted event; waits for a count.
class RecordingEvents : public EventSink {
public:
  void emit(EmittedEvent event) override {
    {
      std::lock_guard lock(mutex_);
      events_.push_back(std::move(event));
    }
    changed_.notify_all();
  }
  std::vector<EmittedEvent> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::vector<std::string> payloads(std::string_view name) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& e : events_)
      if (e.name == name) out.push_back(e.payload_json);
    return out;
  }
  // Waits until `name` has been emitted `count` times.
  bool wait_for(std::string_view name, std::size_t count, std::chrono::milliseconds timeout = 10s) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
      std::size_t n = 0;
      for (const auto& e : events_)
        n += e.name == name;
      return n >= count;
    });
  }

private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<EmittedEvent> events_;
};

// Windows that record what is asked of them; one step may be made to fail.
class FakeWindows : public WindowHost {
public:
  struct Window {
    std::optional<Rgba> background, webview_background;
    std::optional<Theme> theme;
    bool shown = false, focused = false;
  };
  std::map<std::string, Window> windows{{"main", {}}};
  std::optional<std::string> refuse; // the step to refuse: "background", "webview", "theme"
  std::optional<int> exit_code;

  std::expected<void, std::string> step(const std::string& name, const std::string& label) {
    if (refuse == name) return std::unexpected("refused " + name);
    if (!windows.contains(label)) return std::unexpected("window not found");
    return {};
  }
  std::expected<void, std::string> set_background(const std::string& label, Rgba colour) override {
    auto ok = step("background", label);
    if (ok) windows[label].background = colour;
    return ok;
  }
  std::expected<void, std::string> set_webview_background(const std::string& label, Rgba colour) override {
    auto ok = step("webview", label);
    if (ok) windows[label].webview_background = colour;
    return ok;
  }
  std::expected<void, std::string> set_theme(const std::string& label, Theme theme) override {
    auto ok = step("theme", label);
    if (ok) windows[label].theme = theme;
    return ok;
  }
  std::expected<void, std::string> show(const std::string& label) override {
    auto ok = step("show", label);
    if (ok) windows[label].shown = true;
    return ok;
  }
  std::expected<void, std::string> focus(const std::string& label) override {
    auto ok = step("focus", label);
    if (ok) windows[label].focused = true;
    return ok;
  }
  bool exists(const std::string& label) override { return windows.contains(label); }
  bool has_focus(const std::string& label) override {
    auto it = windows.find(label);
    return it != windows.end() && it->second.focused;
  }
  void exit(int code) override { exit_code = code; }
};

// An Invoke whose reply lands in a future.
inline std::pair<Invoke, std::future<Outcome>> make_invoke(std::string command, std::string args = "{}",
                                                           std::string label = "main") {
  auto promise = std::make_shared<std::promise<Outcome>>();
  auto future = promise->get_future();
  Reply reply{[promise](std::string json) { promise->set_value(resolved(std::move(json))); },
              [promise](std::string json) { promise->set_value(rejected(std::move(json))); }};
  return {Invoke{std::move(command), std::move(args), std::move(label), std::move(reply)}, std::move(future)};
}

inline Outcome await_outcome(std::future<Outcome>& f, std::chrono::milliseconds timeout = 10s) {
  if (f.wait_for(timeout) != std::future_status::ready) return rejected("<no reply>");
  return f.get();
}

// The core's own command families and `more`, as one table.
inline CommandTable command_table(std::vector<CommandFamily> more = {}) {
  auto families = core_command_families();
  families.insert(families.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  auto table = CommandTable::build(std::move(families));
  if (!table) {
    ADD_FAILURE() << table.error();
    return *CommandTable::build({});
  }
  return std::move(*table);
}

class CoreTest : public ::testing::Test {
protected:
  // A core running its own command families and `more` (a feature's).
  explicit CoreTest(std::vector<CommandFamily> more = {})
      : core{runtime, events, &windows, command_table(std::move(more))} {}
  // Tasks refer to the core: they stop before it goes.
  ~CoreTest() override { runtime.shutdown(); }

  TempDir dir;
  std::filesystem::path socket = dir.path / "zel.sock";
  RecordingEvents events;
  FakeWindows windows;
  Runtime runtime{2, 2};
  Core core;

  Outcome call(std::string command, std::string args = "{}", std::string label = "main") {
    auto [invoke, future] = make_invoke(std::move(command), std::move(args), std::move(label));
    core.invoke(std::move(invoke));
    return await_outcome(future);
  }

  std::shared_ptr<AppState> manage_state() {
    auto client = std::make_shared<client::DaemonClient>(runtime.executor(), socket, std::chrono::seconds(2));
    auto state = std::make_shared<AppState>(client);
    core.manage(state);
    return state;
  }
};

} // namespace zel::desktop::testing
