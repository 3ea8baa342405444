#include "core_fixture.hpp"

#include <atomic>

#include "zel/desktop/core/daemon_link.hpp"
#include "zel/domain/event.hpp"
#include "zel/json/codec.hpp"
#include "zeld_stub.hpp"

namespace zel::desktop::testing {
namespace {

constexpr LinkTiming kFast{.online_pause = 30ms, .offline_pause = 30ms, .resubscribe_pause = 50ms};
const std::string kConnecting = R"({"state":"Connecting"})";
const std::string kOffline = R"({"state":"Offline"})";

std::string online(std::string_view version, int wire, bool tools) {
  return std::string(R"({"state":"Online","version":")") + std::string(version) + R"(","wire":)" +
         std::to_string(wire) + R"(,"codex_disposition_tools":)" + (tools ? "true" : "false") + "}";
}

class DaemonLinkTest : public CoreTest {
protected:
  std::optional<stub::ZeldStub> daemon;
  client::CancelSignal link_cancel;
  std::atomic<int> refreshes{0};

  void SetUp() override { manage_state(); }
  void TearDown() override { link_cancel.trigger(); }

  void start_link(LinkHooks hooks = {}, std::chrono::nanoseconds timeout = 1s) {
    if (!hooks.refresh_preferences)
      hooks.refresh_preferences = [this](const client::Control&) -> boost::asio::awaitable<void> {
        ++refreshes;
        co_return;
      };
    runtime.spawn_serial(start_daemon_link(core, socket, link_cancel, std::move(hooks), kFast, timeout));
  }
};

TEST_F(DaemonLinkTest, ConnEventsFollowADaemonThatStartsStopsAndChangesVersion) {
  daemon.emplace(socket);
  daemon->set_ping("1.0.0", 5);
  start_link();
  ASSERT_TRUE(events.wait_for("conn-event", 2));
  // Stays online with the same version and wire: no further event.
  std::this_thread::sleep_for(150ms);
  EXPECT_EQ(events.payloads("conn-event"),
            (std::vector<std::string>{kConnecting, online("1.0.0", 5, false)}));
  EXPECT_EQ(call("connection_status"), resolved(online("1.0.0", 5, false)));
  // The link start and the change to Online each refreshed the preferences.
  EXPECT_TRUE(eventually([&] { return refreshes.load() == 2; }));

  daemon.reset();
  ASSERT_TRUE(events.wait_for("conn-event", 3));
  EXPECT_EQ(call("connection_status"), resolved(kOffline));

  daemon.emplace(socket);
  daemon->set_ping("2.0.0", 6);
  ASSERT_TRUE(events.wait_for("conn-event", 4));
  EXPECT_EQ(events.payloads("conn-event"), (std::vector<std::string>{kConnecting, online("1.0.0", 5, false),
                                                                     kOffline, online("2.0.0", 6, true)}));
  EXPECT_TRUE(eventually([&] { return refreshes.load() == 3; }));
}

TEST_F(DaemonLinkTest, ADaemonThatNeverAnswersGivesOneOfflineAfterConnecting) {
  daemon.emplace(socket);
  daemon->on("/v1/ping", {.never_answer = true});
  start_link({}, 100ms);
  ASSERT_TRUE(events.wait_for("conn-event", 2));
  std::this_thread::sleep_for(400ms); // several more failed probes
  EXPECT_EQ(events.payloads("conn-event"), (std::vector<std::string>{kConnecting, kOffline}));
  EXPECT_GE(daemon->request_count("/v1/ping"), 2u);
}

TEST_F(DaemonLinkTest, CancellingTheTokenEndsTheProbesWithoutAFurtherStatus) {
  daemon.emplace(socket);
  daemon->set_ping("1.0.0", 6);
  start_link();
  ASSERT_TRUE(events.wait_for("conn-event", 2));
  link_cancel.trigger();
  std::this_thread::sleep_for(100ms);
  const auto probes = daemon->request_count("/v1/ping");
  daemon.reset();
  std::this_thread::sleep_for(200ms);
  daemon.emplace(socket);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(events.payloads("conn-event").size(), 2u);
  EXPECT_EQ(daemon->request_count("/v1/ping"), 0u);
  EXPECT_GE(probes, 1u);
}

stub::Reply event_stream(std::vector<std::string> chunks, bool hold_open = true) {
  return stub::Reply{.chunks = std::move(chunks), .hold_open = hold_open};
}

// Each event reaches the page in its written form; a line that does not read is skipped.
TEST_F(DaemonLinkTest, EventsAreForwardedInTheirWrittenForm) {
  daemon.emplace(socket);
  const std::string a = R"({"peer":"p/s","kind":{"kind":"peer_state","state":"connected"}})";
  const std::string b =
      R"({"kind":{"x":[1], "profile":"w\u00e9","kind":"stats_changed"},  "peer":"human/default"})";
  const std::string unknown = R"({"peer":"p/s","kind":{"kind":"from_a_newer_daemon"}})";
  daemon->on("/v1/events",
             event_stream({a + "\n" + unknown + "\n" + b.substr(0, 10), b.substr(10) + "\n\n"}));
  start_link();
  ASSERT_TRUE(events.wait_for("daemon-event", 2));
  EXPECT_EQ(
      events.payloads("daemon-event"),
      (std::vector<std::string>{a, R"({"peer":"human/default","kind":{"kind":"stats_changed","profile":"w)"
                                   "\xc3\xa9"
                                   R"("}})"}));
  EXPECT_TRUE(events.payloads("resync-event").empty());
}

TEST_F(DaemonLinkTest, AnOversizedLineBecomesAResyncAndNoDaemonEvent) {
  daemon.emplace(socket);
  const std::string a = R"({"peer":"p/s","kind":{"kind":"peer_removed"}})";
  const std::string huge =
      R"({"peer":"p/s","kind":{"kind":"warning","message":")" + std::string(1100000, 'x') + "\"}}";
  daemon->on("/v1/events", event_stream({a + "\n", huge + "\n", a + "\n"}));
  start_link();
  ASSERT_TRUE(events.wait_for("daemon-event", 2));
  auto all = events.events();
  std::vector<std::string> names;
  for (const auto& e : all)
    if (e.name != "conn-event") names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"daemon-event", "resync-event", "daemon-event"}));
  EXPECT_EQ(events.payloads("resync-event"), (std::vector<std::string>{"null"}));
}

// Counts the observer's calls in order.
class RecordingObserver : public DaemonEventObserver {
public:
  std::vector<std::string> calls;
  std::mutex mutex;
  boost::asio::awaitable<void> before_forward(domain::Event& event) override {
    std::lock_guard lock(mutex);
    calls.push_back("before " + json::to_compact_text(event));
    if (auto* change = std::get_if<domain::events::NotificationPreferencesChanged>(&event.kind))
      change->preferences.version = 99;
    co_return;
  }
  boost::asio::awaitable<void> after_forward() override {
    std::lock_guard lock(mutex);
    calls.push_back("after");
    co_return;
  }
  boost::asio::awaitable<void> on_resync() override {
    std::lock_guard lock(mutex);
    calls.push_back("resync");
    co_return;
  }
};

TEST_F(DaemonLinkTest, ADaemonThatDiesMidStreamIsSubscribedAgainAfterThePause) {
  daemon.emplace(socket);
  const std::string first = R"({"peer":"p/s","kind":{"kind":"peer_removed"}})";
  const std::string changed =
      R"({"peer":"human/p","kind":{"kind":"notification_preferences_changed","preferences":{"version":1,"direct_mentions":true,"human_requests":false,"task_updates":"off"}}})";
  daemon->on("/v1/events", event_stream({first + "\n"}));
  auto observer = std::make_shared<RecordingObserver>();
  start_link({.refresh_preferences = {}, .observer = observer});
  ASSERT_TRUE(events.wait_for("daemon-event", 1));

  daemon.reset();                     // the daemon dies with the stream open
  std::this_thread::sleep_for(150ms); // re-subscriptions fail while it is down
  daemon.emplace(socket);
  daemon->on("/v1/events", event_stream({changed + "\n" + first + "\n"}));
  ASSERT_TRUE(events.wait_for("daemon-event", 3));

  std::vector<std::string> names;
  for (const auto& e : events.events())
    if (e.name != "conn-event") names.push_back(e.name);
  // Exactly one resync, before the first event of the new subscription.
  EXPECT_EQ(names,
            (std::vector<std::string>{"daemon-event", "resync-event", "daemon-event", "daemon-event"}));
  // The page receives the event as the observer left it.
  EXPECT_EQ(
      events.payloads("daemon-event")[1],
      R"({"peer":"human/p","kind":{"kind":"notification_preferences_changed","preferences":{"version":99,"direct_mentions":true,"human_requests":false,"task_updates":"off"}}})");
  EXPECT_TRUE(eventually([&] {
    std::lock_guard lock(observer->mutex);
    return observer->calls.size() == 7;
  }));
  std::lock_guard lock(observer->mutex);
  EXPECT_EQ(observer->calls,
            (std::vector<std::string>{"before " + first, "after", "resync", "before " + changed, "after",
                                      "before " + first, "after"}));
}

// A daemon back from a restart with nothing to say: the gap is known once the
// new stream answers, so the page reads its state again without waiting for
// an event that may be long in coming; a refused stream is no answer.
TEST_F(DaemonLinkTest, AQuietRestartIsAResyncAsSoonAsTheStreamAnswers) {
  daemon.emplace(socket);
  daemon->on("/v1/events", event_stream({}));
  auto observer = std::make_shared<RecordingObserver>();
  start_link({.refresh_preferences = {}, .observer = observer});
  ASSERT_TRUE(eventually([&] { return daemon->request_count("/v1/events") == 1; }));
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(events.payloads("resync-event").empty()) << "the first subscription follows no gap";

  daemon.reset();
  daemon.emplace(socket);
  daemon->on("/v1/events", {503, R"({"error":"starting"})"});
  ASSERT_TRUE(eventually([&] { return daemon->request_count("/v1/events") >= 1; }));
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(events.payloads("resync-event").empty()) << "a refused stream has not come back";

  daemon->on("/v1/events", event_stream({}));
  ASSERT_TRUE(events.wait_for("resync-event", 1, 3s));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(events.payloads("resync-event"), (std::vector<std::string>{"null"}));
  EXPECT_TRUE(events.payloads("daemon-event").empty());
  std::lock_guard lock(observer->mutex);
  EXPECT_EQ(observer->calls, (std::vector<std::string>{"resync"}));
}

// The stream's body has no deadline, but its reply head is an ordinary reply:
// a daemon that accepts the stream and never answers it is given up on after
// the request timeout and subscribed to again.
TEST_F(DaemonLinkTest, AStreamWhoseReplyHeadNeverComesIsSubscribedAgain) {
  daemon.emplace(socket);
  daemon->on("/v1/events", {.never_answer = true});
  start_link({}, 200ms);
  ASSERT_TRUE(eventually([&] { return daemon->request_count("/v1/events") >= 1; }));
  const std::string event = R"({"peer":"p/s","kind":{"kind":"peer_removed"}})";
  daemon->on("/v1/events", event_stream({event + "\n"}));
  ASSERT_TRUE(events.wait_for("daemon-event", 1, 3s));
  EXPECT_EQ(events.payloads("daemon-event"), (std::vector<std::string>{event}));
  EXPECT_EQ(events.payloads("resync-event"), (std::vector<std::string>{"null"}));
}

} // namespace
} // namespace zel::desktop::testing
