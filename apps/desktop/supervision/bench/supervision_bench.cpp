// Timings of the supervision against the stand-in daemon as a real process,
// and the notification rules over a burst of daemon events.
//   build/<preset>/bin/zel_supervision_bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <unistd.h>

#include "zel/desktop/daemon_ensure.hpp"
#include "zel/desktop/notifier.hpp"
#include "zel/domain/event.hpp"

namespace fs = std::filesystem;
namespace asio = boost::asio;
using namespace zel::desktop;
using Clock = std::chrono::steady_clock;

namespace {

template <class F>
void time_it(const char* name, int runs, F body) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    body();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%-40s median %8.3f ms  p90 %8.3f ms  (%d runs)\n", name, ms[ms.size() / 2], ms[ms.size() * 9 / 10], runs);
}

class CountingHost : public NotifyHost {
 public:
  void show_notification(const Notification&) override { ++shown; }
  bool main_window_focused() override { return false; }
  asio::awaitable<std::expected<void, std::string>> resolve_seen(const OutstandingMention&) override {
    co_return std::expected<void, std::string>{};
  }
  asio::awaitable<std::expected<zel::domain::NotificationPreferences, std::string>> fetch_preferences() override {
    co_return std::unexpected(std::string("none"));
  }
  int shown = 0;
};

}  // namespace

int main() {
  const fs::path dir = fs::temp_directory_path() / ("zel-sup-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::permissions(dir, fs::perms::owner_all);
  const fs::path endpoint = dir / "zel.sock";
  SupervisionHost host{fs::path(ZEL_BIN_DIR), [](std::string_view) -> std::optional<std::string> { return std::nullopt; }};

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
  events.push_back(R"({"peer":"human/p","kind":"inbox_attention_changed","profile":"p","account_instance":"i1"})");
  for (int i = 0; events.size() < 10'000; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 4) {
      case 0:
        events.push_back(R"({"peer":"human/p","kind":"attention_candidate","candidate":{"profile":"p","account_instance":"i1","chat_id":"c1","message_id":"m)" +
                         n + R"(","sender_name":"Ana","excerpt":"ping","mutation_sequence":)" + n + "}}");
        break;
      case 1:
        events.push_back(R"({"peer":"p/s","kind":"work_items","room":"c1","items":[{"id":"t)" + n +
                         R"(","subject":"Task","status":"completed"}]})");
        break;
      case 2:
        events.push_back(R"({"peer":"human/p","kind":"room_message","chat_id":"c1","message":{"id":"x)" + n +
                         R"(","chat_id":"c1","content":"hello","message_type":"text","sender_id":"s","sender_name":"S","sender_type":"human","inserted_at":"2026-01-01T00:00:00Z","updated_at":""}})");
        break;
      default:
        events.push_back(R"({"peer":"p/s","kind":"peer_activity","last_activity_at":)" + n + "}");
    }
  }
  // The pump hands the rules typed events, read from the stream beforehand.
  std::vector<domain::Event> typed;
  for (const auto& line : events) {
    auto event = domain::read_event(line);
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
  asio::co_spawn(io, [&]() -> asio::awaitable<void> {
    for (auto& event : typed) {
      co_await observer.before_forward(event);
      co_await observer.after_forward();
    }
  }, asio::detached);
  io.run_for(std::chrono::milliseconds(1));
  while (io.poll() > 0) {
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("%-40s %zu events in %.3f s: %.0f events/s (%zu candidates queued for one batch)\n",
              "notification rules, burst", events.size(), seconds, static_cast<double>(events.size()) / seconds,
              state->queued_count());
  fs::remove_all(dir);
  return 0;
}
