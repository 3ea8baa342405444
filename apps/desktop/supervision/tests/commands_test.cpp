// The notification, window-attention and autostart commands through the
// dispatch, on the real notification state and against the stand-in daemon.
#include <atomic>
#include <map>
#include <stdexcept>

#include "../../core/tests/core_fixture.hpp"
#include "zel/desktop/supervision/notification_state.hpp"
#include "zel/json/writer.hpp"
#include "zeld_stub.hpp"

namespace zel::desktop::testing {
namespace {

using domain::ChatId;

NotifySwitches switches_of(std::map<std::string, std::string> vars) {
  return read_notify_switches([vars](std::string_view name) -> std::optional<std::string> {
    auto it = vars.find(std::string(name));
    if (it == vars.end()) return std::nullopt;
    return it->second;
  });
}

class SupervisionCommandsTest : public CoreTest {
protected:
  std::optional<stub::ZeldStub> daemon;
  std::shared_ptr<AppState> state;
  std::shared_ptr<NotificationState> notifications;

  void SetUp() override {
    state = manage_state();
    daemon.emplace(socket);
    use_switches({});
  }
  void use_switches(std::map<std::string, std::string> vars) {
    notifications = std::make_shared<NotificationState>(switches_of(std::move(vars)));
    state->notifications = notifications;
  }
  std::vector<std::string> requests_to(std::string_view route) const {
    std::vector<std::string> bodies;
    for (const auto& r : daemon->requests())
      if (r.target == route) bodies.push_back(r.body);
    return bodies;
  }
};

const std::string kStored =
    R"({"version":3,"direct_mentions":true,"human_requests":true,"task_updates":"off"})";

TEST_F(SupervisionCommandsTest, PreferencesAnswerTheDaemonsRecordBesideWhatTheEnvironmentForces) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string effective, managed;
  };
  const std::vector<Case> cases = {
      {{}, kStored, R"({"direct_mentions":false,"human_requests":false,"task_updates":false})"},
      {{{"ZEL_NOTIFY_TASKS", "on"}},
       R"({"version":3,"direct_mentions":true,"human_requests":true,"task_updates":"started_and_completed"})",
       R"({"direct_mentions":false,"human_requests":false,"task_updates":true})"},
      {{{"ZEL_NOTIFY", "OFF"}, {"ZEL_NOTIFY_TASKS", " off"}},
       R"({"version":3,"direct_mentions":false,"human_requests":true,"task_updates":"completed_only"})",
       R"({"direct_mentions":true,"human_requests":false,"task_updates":true})"},
      {{{"ZEL_NOTIFY", ""}},
       kStored,
       R"({"direct_mentions":true,"human_requests":false,"task_updates":false})"},
  };
  daemon->on("/v1/notificationPreferences", stub::Reply{.body = R"({"preferences":)" + kStored + "}"});
  for (const auto& c : cases) {
    use_switches(c.env);
    EXPECT_EQ(call("notification_preferences"), resolved(R"({"persisted":)" + kStored + R"(,"effective":)" +
                                                         c.effective + R"(,"managed":)" + c.managed + "}"));
    EXPECT_EQ(notifications->preferences().version, 3u); // the cache holds the daemon's record
  }
}

TEST_F(SupervisionCommandsTest, SavingStoresWhatTheDaemonReturnsAndAFailureKeepsTheCache) {
  use_switches({{"ZEL_NOTIFY", "off"}});
  const std::string sent =
      R"({"version":1,"direct_mentions":true,"human_requests":false,"task_updates":"off"})";
  const std::string saved =
      R"({"version":2,"direct_mentions":true,"human_requests":false,"task_updates":"off"})";
  daemon->on("/v1/setNotificationPreferences", stub::Reply{.body = R"({"preferences":)" + saved + "}"});
  EXPECT_EQ(
      call("set_notification_preferences", R"({"preferences":)" + sent + "}"),
      resolved(
          R"({"persisted":)" + saved +
          R"(,"effective":{"version":2,"direct_mentions":false,"human_requests":false,"task_updates":"off"},)"
          R"("managed":{"direct_mentions":true,"human_requests":false,"task_updates":false}})"));
  // The record goes as the page sent it: the override is not written back.
  EXPECT_EQ(requests_to("/v1/setNotificationPreferences"),
            std::vector<std::string>{R"({"preferences":)" + sent + "}"});
  EXPECT_EQ(notifications->preferences().version, 2u);

  daemon->on("/v1/setNotificationPreferences",
             stub::Reply{.status = 400, .body = R"({"error":"stale version"})"});
  EXPECT_EQ(call("set_notification_preferences", R"({"preferences":)" + sent + "}"),
            rejected(R"({"kind":"Invalid","message":"stale version"})"));
  EXPECT_EQ(notifications->preferences().version, 2u);
  daemon->on("/v1/notificationPreferences", stub::Reply{.status = 503, .body = R"({"error":"starting"})"});
  EXPECT_FALSE(call("notification_preferences").resolved);
  EXPECT_EQ(notifications->preferences().version, 2u);

  auto outcome = call("set_notification_preferences",
                      R"({"preferences":{"version":1,"direct_mentions":true,"human_requests":false}})");
  EXPECT_EQ(outcome,
            rejected(json::quoted("invalid args `preferences` for command `set_notification_preferences`: "
                                  "missing field `task_updates`")))
      << outcome.json;
  EXPECT_EQ(requests_to("/v1/setNotificationPreferences").size(), 2u);
}

TEST_F(SupervisionCommandsTest, RoomActivityPassesTheTargetAndLevel) {
  const std::string target = R"({"profile":"","scope":"","handle":"@ada"})";
  daemon->on("/v1/roomActivity", stub::Reply{.body = R"({"level":null})"});
  EXPECT_EQ(call("room_activity", R"({"target":)" + target + "}"), resolved("null"));
  daemon->on("/v1/setRoomActivity", stub::Reply{.body = R"({"level":"tools"})"});
  EXPECT_EQ(call("set_room_activity", R"({"target":)" + target + R"(,"level":"tools"})"),
            resolved(R"("tools")"));
  daemon->on("/v1/setRoomActivity", stub::Reply{.body = R"({"level":null})"});
  EXPECT_EQ(call("set_room_activity", R"({"target":)" + target + "}"), resolved("null")); // no key clears
  EXPECT_EQ(requests_to("/v1/setRoomActivity"),
            (std::vector<std::string>{R"({"target":)" + target + R"(,"level":"tools"})",
                                      R"({"target":)" + target + R"(,"level":null})"}));
  auto refused = call("set_room_activity", R"({"target":)" + target + R"(,"level":"Full"})");
  EXPECT_FALSE(refused.resolved);
  EXPECT_TRUE(refused.json.starts_with(R"("invalid args `level` for command `set_room_activity`: )"))
      << refused.json;
  EXPECT_EQ(requests_to("/v1/setRoomActivity").size(), 2u);
}

TEST_F(SupervisionCommandsTest, ActiveChatIsLocalState) {
  EXPECT_EQ(call("set_active_chat", R"({"chatId":"c7"})"), resolved("null"));
  EXPECT_EQ(notifications->active_chat(), ChatId{"c7"});
  EXPECT_EQ(call("set_active_chat", R"({"chatId":null})"), resolved("null"));
  EXPECT_EQ(notifications->active_chat(), std::nullopt);
  EXPECT_EQ(call("set_active_chat", R"({"chatId":"c8"})"), resolved("null"));
  EXPECT_EQ(call("set_active_chat"), resolved("null"));
  EXPECT_EQ(notifications->active_chat(), std::nullopt);
  EXPECT_FALSE(call("set_active_chat", R"({"chatId":5})").resolved);
  EXPECT_TRUE(daemon->requests().empty());
}

std::string report(bool focused, std::uint64_t epoch, std::uint64_t revision, std::string visible,
                   std::uint64_t observed = 2'000'000'000'000'000) {
  return R"({"snapshot":{"profile":"p","account_instance":"i1","focused":)" +
         std::string(focused ? "true" : "false") + R"(,"observed_at_micros":)" + std::to_string(observed) +
         R"(,"renderer_epoch":)" + std::to_string(epoch) + R"(,"report_revision":)" +
         std::to_string(revision) + R"(,"rooms":[{"chat_id":"c1","visible_message_ids":[)" + visible +
         R"(],"applied_mutation_sequence":10}]}})";
}

TEST_F(SupervisionCommandsTest, WindowAttentionResolvesWhatAFocusedWindowShows) {
  for (const char* id : {"m1", "m2", "m3"})
    notifications->restore_outstanding_mention({"p", id, ChatId{"c1"}, "i1", 5});
  notifications->restore_outstanding_mention(
      {"p", "m4", ChatId{"c1"}, std::nullopt, 11}); // newer than the room
  std::atomic<int> calls = 0;
  daemon->handle_with([&](const stub::Request& r) -> std::optional<stub::Reply> {
    if (r.target != "/v1/resolveInboxAttention") return std::nullopt;
    if (++calls == 2) return stub::Reply{.status = 409, .body = R"({"error":"moved on"})"};
    return stub::Reply{.body = R"({"resolved":true})"};
  });

  // The page says focused, the window is not: nothing is resolved.
  EXPECT_EQ(call("set_window_attention", report(true, 1, 1, R"("m1","m2","m3","m4")")), resolved("null"));
  EXPECT_EQ(calls, 0);

  windows.windows["main"].focused = true;
  EXPECT_EQ(call("set_window_attention", report(true, 1, 2, R"("m1","m2","m3","m4")")),
            rejected(R"({"kind":"Conflict","message":"moved on"})"));
  EXPECT_EQ(calls, 2); // stopped at the failure
  const auto sent = requests_to("/v1/resolveInboxAttention");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_TRUE(sent[0].find(R"("resolution":"seen")") != std::string::npos) << sent[0];
  int pending = 0;
  for (const char* id : {"m1", "m2", "m3"})
    pending += notifications->outstanding("p", id).has_value();
  EXPECT_EQ(pending, 2); // the failed one and the one not yet sent
  EXPECT_TRUE(notifications->outstanding("p", "m4").has_value());

  // A stale report changes nothing; the next accepted one retries the rest.
  EXPECT_EQ(call("set_window_attention", report(true, 1, 2, R"("m1","m2","m3")")), resolved("null"));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(call("set_window_attention", report(true, 1, 3, R"("m1","m2","m3")")), resolved("null"));
  EXPECT_EQ(calls, 4);
  // Nothing pending on screen: no daemon call.
  EXPECT_EQ(call("set_window_attention", report(true, 1, 4, R"("m1")")), resolved("null"));
  EXPECT_EQ(calls, 4);
}

TEST_F(SupervisionCommandsTest, AReportTakenBeforeTheWindowLostFocusIsIgnored) {
  windows.windows["main"].focused = true;
  notifications->restore_outstanding_mention({"p", "m1", ChatId{"c1"}, "i1", 5});
  daemon->on("/v1/resolveInboxAttention", stub::Reply{.body = R"({"resolved":true})"});
  core.window_deactivated("main");
  EXPECT_EQ(call("set_window_attention", report(true, 1, 1, R"("m1")", 1)), resolved("null"));
  EXPECT_TRUE(notifications->outstanding("p", "m1").has_value());
  EXPECT_EQ(call("set_window_attention", report(true, 1, 2, R"("m1")")), resolved("null"));
  EXPECT_FALSE(notifications->outstanding("p", "m1").has_value());
  EXPECT_EQ(requests_to("/v1/resolveInboxAttention").size(), 1u);
}

// The autostart operations are the supervision's (tested on their own); here
// the commands' own steps: results as values, health and login item after a
// change, and the join failures.
class AutostartCommandsTest : public SupervisionCommandsTest {
protected:
  std::atomic<int> synced = 0;
  void SetUp() override {
    SupervisionCommandsTest::SetUp();
    state->daemon_health.set(HealthStopBlocked{});
    state->autostart.sync_login_item = [this] { ++synced; };
  }
};

TEST_F(AutostartCommandsTest, AChangeClearsTheHealthAndSyncsTheLoginItem) {
  std::optional<bool> asked;
  state->autostart.set = [&](bool enabled) -> DaemonAutostart {
    asked = enabled;
    return AutostartDisabled{};
  };
  EXPECT_EQ(call("set_daemon_autostart", R"({"enabled":false})"), resolved(R"({"kind":"disabled"})"));
  EXPECT_EQ(asked, false);
  EXPECT_EQ(state->daemon_health.get(), DaemonHealth{HealthHealthy{}});
  EXPECT_EQ(events.payloads("daemon-health-event"), std::vector<std::string>{R"({"kind":"healthy"})"});
  EXPECT_EQ(synced, 1);

  state->daemon_health.set(HealthStopBlocked{});
  state->autostart.set = [](bool) -> DaemonAutostart { return AutostartFailed{"no user manager"}; };
  EXPECT_EQ(call("set_daemon_autostart", R"({"enabled":true})"),
            resolved(R"({"kind":"failed","reason":"no user manager"})"));
  state->autostart.reload = [] { return DaemonAutostart{AutostartFailed{"nothing to reload"}}; };
  EXPECT_EQ(call("reload_daemon_autostart"), resolved(R"({"kind":"failed","reason":"nothing to reload"})"));
  EXPECT_EQ(state->daemon_health.get(), DaemonHealth{HealthStopBlocked{}}); // failures change nothing
  EXPECT_EQ(synced, 1);

  state->autostart.reload = [] { return DaemonAutostart{AutostartEnabled{}}; };
  EXPECT_EQ(call("reload_daemon_autostart"), resolved(R"({"kind":"enabled"})"));
  EXPECT_EQ(state->daemon_health.get(), DaemonHealth{HealthHealthy{}});
  EXPECT_EQ(synced, 2);

  EXPECT_TRUE(
      call("set_daemon_autostart", R"({"enabled":1})")
          .json.starts_with(R"("invalid args `enabled` for command `set_daemon_autostart`: invalid type: )"));
}

TEST_F(AutostartCommandsTest, StatusAndJoinFailuresAreValues) {
  state->autostart.status = [] {
    return DaemonAutostartStatus{.enabled = true, .supported = false, .reason = "AppImage"};
  };
  EXPECT_EQ(call("daemon_autostart_status"),
            resolved(R"({"enabled":true,"supported":false,"reason":"AppImage"})"));

  auto fail = [](auto) -> DaemonAutostart { throw std::runtime_error("boom"); };
  state->autostart.status = []() -> DaemonAutostartStatus { throw std::runtime_error("boom"); };
  state->autostart.set = fail;
  state->autostart.reload = [&fail] { return fail(0); };
  EXPECT_EQ(call("daemon_autostart_status"), resolved(R"({"enabled":false,"supported":true,"reason":null})"));
  EXPECT_EQ(call("set_daemon_autostart", R"({"enabled":true})"),
            resolved(R"({"kind":"failed","reason":"autostart task failed: task panicked: boom"})"));
  EXPECT_EQ(call("reload_daemon_autostart"),
            resolved(R"({"kind":"failed","reason":"autostart reload task failed: task panicked: boom"})"));
  EXPECT_EQ(synced, 0);
  EXPECT_TRUE(events.payloads("daemon-health-event").empty());
}

} // namespace
} // namespace zel::desktop::testing
