// Timings of the supervision against the stand-in daemon as a real process,
// the notification rules over a burst of daemon events, and window-attention
// reports against many pending mentions, through the dispatch.
//   build/<preset>/bin/zel_supervision_bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <unistd.h>

#include "zel/desktop/core/core.hpp"
#include "zel/desktop/supervision/daemon_ensure.hpp"
#include "zel/desktop/supervision/notifier.hpp"
#include "zel/domain/event.hpp"

namespace fs = std::filesystem;
namespace asio = boost::asio;
using namespace zel::desktop;
using Clock = std::chrono::steady_clock;

namespace {

template <class F> void time_it(const char* name, int runs, F body) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    body();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%-40s median %8.3f ms  p90 %8.3f ms  (%d runs)\n", name, ms[ms.size() / 2],
              ms[ms.size() * 9 / 10], runs);
}

class CountingHost : public NotifyHost {
public:
  void show_notification(const Notification&) override { ++shown; }
  bool main_window_focused() override { return false; }
  asio::awaitable<std::expected<void, std::string>> resolve_seen(const OutstandingMention&) override {
    co_return std::expected<void, std::string>{};
  }
  asio::awaitable<std::expected<zel::domain::NotificationPreferences, std::string>>
  fetch_preferences() override {
    co_return std::unexpected(std::string("none"));
  }
  int shown = 0;
};

class NoEvents : public EventSink {
public:
  void emit(EmittedEvent) override {}
};

// Every window has the focus; nothing else is asked of them here.
class FocusedWindows : public WindowHost {
public:
  std::expected<void, std::string> set_background(const std::string&, Rgba) override { return {}; }
  std::expected<void, std::string> set_webview_background(const std::string&, Rgba) override { return {}; }
  std::expected<void, std::string> set_theme(const std::string&, Theme) override { return {}; }
  std::expected<void, std::string> show(const std::string&) override { return {}; }
  std::expected<void, std::string> focus(const std::string&) override { return {}; }
  bool exists(const std::string&) override { return true; }
  bool has_focus(const std::string&) override { return true; }
  void exit(int) override {}
};

// set_window_attention with a report of 50 rooms of 200 visible messages each,
// against 10,000 pending mentions spread over those rooms, none of them on
// screen (so the daemon is never called): the dispatch, the argument's
// reading and the notification state's lookup, per report.
void window_attention_reports(const fs::path& dir) {
  constexpr int kRooms = 50, kVisible = 200, kPending = 10'000;
  Runtime runtime(2, 1);
  NoEvents events;
  FocusedWindows windows;
  Core core(runtime, events, &windows, *CommandTable::build(core_command_families()));
  auto state = std::make_shared<AppState>(
      std::make_shared<const zel::client::DaemonClient>(runtime.executor(), dir / "nobody.sock"));
  auto notifications = std::make_shared<NotificationState>(NotifySwitches{});
  state->notifications = notifications;
  core.manage(state);
  for (int i = 0; i < kPending; ++i) {
    notifications->restore_outstanding_mention({"p", "pending-" + std::to_string(i),
                                                zel::domain::ChatId{"room-" + std::to_string(i % kRooms)},
                                                "i1", 1});
  }
  std::string rooms;
  for (int r = 0; r < kRooms; ++r) {
    rooms += (r ? "," : "") + std::string(R"({"chat_id":"room-)") + std::to_string(r) +
             R"(","visible_message_ids":[)";
    for (int v = 0; v < kVisible; ++v)
      rooms += (v ? ",\"" : "\"") + std::string("seen-") + std::to_string(r) + "-" + std::to_string(v) + "\"";
    rooms += R"(],"applied_mutation_sequence":5})";
  }
  int revision = 0;
  auto report = [&] {
    std::string args =
        R"({"snapshot":{"profile":"p","account_instance":"i1","focused":true,"observed_at_micros":1,)"
        R"("renderer_epoch":1,"report_revision":)" +
        std::to_string(++revision) + R"(,"rooms":[)" + rooms + "]}}";
    auto promise = std::make_shared<std::promise<bool>>();
    auto done = promise->get_future();
    core.invoke(Invoke{"set_window_attention", std::move(args), "main",
                       Reply{[promise](std::string) { promise->set_value(true); },
                             [promise](std::string) { promise->set_value(false); }}});
    if (!done.get()) std::fprintf(stderr, "set_window_attention failed\n");
  };
  time_it("set_window_attention, 50x200 vs 10,000", 200, report);
  const std::string args =
      R"({"snapshot":{"profile":"p","account_instance":"i1","focused":true,"observed_at_micros":1,)"
      R"("renderer_epoch":1,"report_revision":1,"rooms":[)" +
      rooms + "]}}";
  time_it("  of which reading the argument", 200, [&] {
    auto read = Args(args).get<zel::domain::WindowAttentionSnapshot>("set_window_attention", "snapshot");
    if (!read) std::fprintf(stderr, "%s\n", read.error().c_str());
  });
  zel::domain::WindowAttentionSnapshot snapshot{"p", "i1", true, 1, 2, 0, {}};
  for (int r = 0; r < kRooms; ++r) {
    zel::domain::RoomViewportEvidence room{zel::domain::ChatId{"room-" + std::to_string(r)}, {}, 5};
    for (int v = 0; v < kVisible; ++v)
      room.visible_message_ids.push_back("seen-" + std::to_string(r) + "-" + std::to_string(v));
    snapshot.rooms.push_back(std::move(room));
  }
  time_it("  of which the state's apply alone", 200, [&] {
    ++snapshot.report_revision;
    (void)notifications->apply_window_attention("main", snapshot);
  });
  runtime.shutdown();
}

} // namespace

int main() {
  const fs::path dir = fs::temp_directory_path() / ("zel-sup-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Removed however the run ends; the stand-in daemon ends once its socket is gone.
  struct RemoveAtEnd {
    fs::path dir;
    ~RemoveAtEnd() {
      std::error_code ignored;
      fs::remove_all(dir, ignored);
    }
  } remove_at_end{dir};
  fs::permissions(dir, fs::perms::owner_all);
  const fs::path endpoint = dir / "zel.sock";
  SupervisionHost host{fs::path(ZEL_BIN_DIR),
                       [](std::string_view) -> std::optional<std::string> { return std::nullopt; }};

  auto first = ensure_running(dir, endpoint, host);
  if (first.outcome != DaemonStartupOutcome::Started || !wait_for_daemon_identity(endpoint)) {
    std::fprintf(stderr, "the stand-in daemon did not start\n");
    return 1;
  }
  time_it("presence probe (connect)", 200, [&] { (void)daemon_endpoint_reachable(endpoint); });
  time_it("health ping (GET /v1/ping)", 200, [&] { (void)ping_daemon(endpoint); });
  time_it("ensure_running, daemon at our version", 100, [&] { (void)ensure_running(dir, endpoint, host); });
  stop_daemon(endpoint);

  // 10,000 events: mentions, work lists, presence and other kinds, as the pump hands them over.
  std::vector<std::string> events;
  events.push_back(
      R"({"peer":"human/p","kind":{"kind":"inbox_attention_changed","profile":"p","account_instance":"i1"}})");
  for (int i = 0; events.size() < 10'000; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 4) {
    case 0:
      events.push_back(
          R"({"peer":"human/p","kind":{"kind":"attention_candidate","candidate":{"profile":"p","account_instance":"i1","chat_id":"c1","message_id":"m)" +
          n + R"(","sender_name":"Ana","excerpt":"ping","mutation_sequence":)" + n + "}}}");
      break;
    case 1:
      events.push_back(R"({"peer":"p/s","kind":{"kind":"work_items","room":"c1","items":[{"id":"t)" + n +
                       R"(","subject":"Task","status":"completed"}]}})");
      break;
    case 2:
      events.push_back(
          R"({"peer":"human/p","kind":{"kind":"room_message","chat_id":"c1","message":{"id":"x)" + n +
          R"(","chat_id":"c1","content":"hello","message_type":"text","sender_id":"s","sender_name":"S","sender_type":"human","inserted_at":"2026-01-01T00:00:00Z","updated_at":""}}})");
      break;
    default:
      events.push_back(R"({"peer":"p/s","kind":{"kind":"peer_activity","last_activity_at":)" + n + "}}");
    }
  }
  // The pump hands the rules typed events, read from the stream beforehand.
  std::vector<zel::domain::Event> typed;
  for (const auto& line : events) {
    auto event = zel::domain::read_event(line);
    if (!event) {
      std::fprintf(stderr, "unreadable event line: %s\n", line.c_str());
      return 1;
    }
    typed.push_back(std::move(*event));
  }
  asio::io_context io;
  auto state = std::make_shared<NotificationState>(NotifySwitches{});
  auto counting = std::make_shared<CountingHost>();
  auto notifier = std::make_shared<Notifier>(state, counting, io.get_executor());
  notifier->notification_setup();
  NotificationObserver observer(notifier);
  auto start = Clock::now();
  asio::co_spawn(
      io,
      [&]() -> asio::awaitable<void> {
        for (auto& event : typed) {
          co_await observer.before_forward(event);
          co_await observer.after_forward();
        }
      },
      asio::detached);
  io.run_for(std::chrono::milliseconds(1));
  while (io.poll() > 0) {
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("%-40s %zu events in %.3f s: %.0f events/s (%zu candidates queued for one batch)\n",
              "notification rules, burst", events.size(), seconds,
              static_cast<double>(events.size()) / seconds, state->queued_count());
  window_attention_reports(dir);
  return 0;
}
