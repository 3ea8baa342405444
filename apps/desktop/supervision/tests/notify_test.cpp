// Notification rules, driven by sequences of daemon event lines as the pump hands them over.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include "zel/desktop/supervision/notifier.hpp"
#include "zel/desktop/supervision/supervision_log.hpp"
#include "zel/domain/event.hpp"
#include "zel/json/codec.hpp"

namespace zel::desktop {
namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;
using domain::AttentionCandidate;
using domain::ChatId;
using domain::TaskNotificationMode;

class FakeHost : public NotifyHost {
public:
  void show_notification(const Notification& n) override { shown.push_back(n); }
  bool main_window_focused() override { return focused; }
  asio::awaitable<std::expected<void, std::string>> resolve_seen(const OutstandingMention& m) override {
    seen.push_back(m.message_id);
    if (fail_resolve) co_return std::unexpected(std::string("daemon offline"));
    co_return std::expected<void, std::string>{};
  }
  asio::awaitable<std::expected<domain::NotificationPreferences, std::string>> fetch_preferences() override {
    if (!daemon_preferences) co_return std::unexpected(std::string("daemon offline"));
    co_return *daemon_preferences;
  }
  std::vector<Notification> shown;
  std::vector<std::string> seen;
  bool focused = false;
  bool fail_resolve = false;
  std::optional<domain::NotificationPreferences> daemon_preferences;
};

std::map<std::string, std::string>
env_of(std::initializer_list<std::pair<const std::string, std::string>> vars) {
  return vars;
}

NotifySwitches switches(const std::map<std::string, std::string>& vars) {
  return read_notify_switches([&](std::string_view name) -> std::optional<std::string> {
    auto it = vars.find(std::string(name));
    if (it == vars.end()) return std::nullopt;
    return it->second;
  });
}

std::string now_rfc3339(std::chrono::seconds ago) {
  auto t = std::chrono::system_clock::now() - ago;
  auto secs = std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
  std::time_t tt = secs;
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// Event lines as the daemon writes them: the kind's fields beside its name.
std::string ev(std::string_view peer, std::string_view kind, std::string fields) {
  return std::string(R"({"peer":")") + std::string(peer) + R"(","kind":{"kind":")" + std::string(kind) +
         "\"" + (fields.empty() ? "" : "," + fields) + "}}";
}
std::string candidate(std::string_view id, std::uint64_t seq, std::string_view sender = "Ana",
                      std::string_view instance = "i1", std::string_view chat = "c1") {
  return ev("human/p", "attention_candidate",
            R"("candidate":{"profile":"p","account_instance":")" + std::string(instance) +
                R"(","chat_id":")" + std::string(chat) + R"(","message_id":")" + std::string(id) +
                R"(","sender_name":")" + std::string(sender) +
                R"(","excerpt":"hi\n  there","mutation_sequence":)" + std::to_string(seq) + "}");
}
std::string instance_changed(std::string_view instance) {
  return ev("human/p", "inbox_attention_changed",
            R"("profile":"p","account_instance":")" + std::string(instance) + "\"");
}
std::string work_items(std::string_view items) {
  return ev("p/s", "work_items", R"("room":"c1","items":[)" + std::string(items) + "]");
}
std::string item(std::string_view id, std::string_view status) {
  return R"({"id":")" + std::string(id) + R"(","subject":"Task )" + std::string(id) + R"(","status":")" +
         std::string(status) + "\"}";
}
std::string presence(std::string_view id, std::string_view event, std::string_view inserted_at,
                     std::string_view chat = "c1") {
  return ev(
      "human/p", "room_message",
      R"("chat_id":")" + std::string(chat) + R"(","message":{"id":")" + std::string(id) + R"(","chat_id":")" +
          std::string(chat) +
          R"(","content":"[system:agent_offline] bot went away","message_type":"system","sender_id":"bot","sender_name":"Bot","sender_type":"agent","inserted_at":")" +
          std::string(inserted_at) + R"(","updated_at":"","system_event":")" + std::string(event) + "\"}");
}

struct Rig {
  explicit Rig(NotifySwitches s, BatchTiming timing = {20ms, 80ms})
      : state(std::make_shared<NotificationState>(s)), host(std::make_shared<FakeHost>()),
        notifier(std::make_shared<Notifier>(state, host, io.get_executor(), timing)), observer(notifier) {
    notifier->notification_setup();
  }
  // One event line, read as the pump reads it, through the pump's two calls;
  // answers the event's written form as it is forwarded. The event lives in
  // the call's own state, so a slow machine that has not finished the call
  // within the first slice never reads a dead frame.
  std::string feed(const std::string& line) {
    auto event = domain::read_event(line);
    EXPECT_TRUE(event.has_value()) << line;
    if (!event) return {};
    auto call = std::make_shared<Fed>(Fed{std::move(*event), false});
    asio::co_spawn(io, pass(observer, call), asio::detached);
    io.run_for(5ms);
    for (int slice = 0; slice < 400 && !call->done; ++slice)
      io.run_for(5ms);
    return json::to_compact_text(call->event);
  }
  struct Fed {
    domain::Event event;
    bool done;
  };
  static asio::awaitable<void> pass(NotificationObserver& observer, std::shared_ptr<Fed> call) {
    co_await observer.before_forward(call->event);
    co_await observer.after_forward();
    call->done = true;
  }
  void settle(std::chrono::milliseconds d) { io.run_for(d); }
  // Runs until `done` holds (a loaded machine may need more than one batch
  // window), at most five seconds.
  template <class Done> void settle_until(Done done) {
    for (int slice = 0; slice < 1000 && !done(); ++slice)
      io.run_for(5ms);
  }
  std::vector<std::string> bodies() const {
    std::vector<std::string> out;
    // With the chat a click opens, when there is one.
    for (const auto& n : host->shown)
      out.push_back(n.title + " | " + n.body +
                    (n.chat ? " → " + n.chat->peer_id + " " + n.chat->chat_id : ""));
    return out;
  }

  asio::io_context io;
  std::shared_ptr<NotificationState> state;
  std::shared_ptr<FakeHost> host;
  std::shared_ptr<Notifier> notifier;
  NotificationObserver observer;
};

domain::WindowAttentionSnapshot window(bool focused, std::uint64_t revision, std::vector<std::string> visible,
                                       std::uint64_t applied = 10) {
  return {"p", "i1", focused, 1000 + revision, 1, revision, {{ChatId{"c1"}, std::move(visible), applied}}};
}

// Each scenario: environment, event lines (or "settle"), and the notifications shown at the end.
struct Scenario {
  std::string name;
  std::map<std::string, std::string> env;
  std::vector<std::string> steps;
  std::vector<std::string> shown;
};

TEST(NotificationRules, EventSequences) {
  const std::string fresh = now_rfc3339(5s);
  const std::vector<Scenario> scenarios = {
      {"one mention after the quiet period",
       {},
       {instance_changed("i1"), candidate("m1", 5), "settle"},
       {"zel — mention from Ana | hi there → human/p c1"}},
      {"a burst becomes a summary",
       {},
       {instance_changed("i1"), candidate("m1", 5), candidate("m2", 6), candidate("m3", 7), "settle"},
       {"zel — Inbox updated | 3 new mentions need your attention. → human/p c1"}},
      {"a burst over several chats leads to none of them",
       {},
       {instance_changed("i1"), candidate("m1", 5), candidate("m2", 6, "Ana", "i1", "c2"), "settle"},
       {"zel — Inbox updated | 2 new mentions need your attention."}},
      {"a newer candidate for the same message replaces the older",
       {},
       {instance_changed("i1"), candidate("m1", 5), candidate("m1", 6, "Bo"), "settle"},
       {"zel — mention from Bo | hi there → human/p c1"}},
      {"an unknown account instance is dropped", {}, {candidate("m1", 5), "settle"}, {}},
      {"an account switch drops queued candidates",
       {},
       {instance_changed("i1"), candidate("m1", 5), instance_changed("i2"), "settle"},
       {}},
      {"ZEL_NOTIFY=off silences mentions",
       env_of({{"ZEL_NOTIFY", "OFF"}}),
       {instance_changed("i1"), candidate("m1", 5), "settle"},
       {}},
      {"first work list only records", {}, {work_items(item("t1", "pending"))}, {}},
      {"pending to completed is done",
       {},
       {work_items(item("t1", "pending")), work_items(item("t1", "completed"))},
       {"zel — p/s | ✓ Done: Task t1 → p/s c1"}},
      {"started only when asked for",
       env_of({{"ZEL_NOTIFY_TASKS", "On"}}),
       {work_items(item("t1", "pending")),
        work_items(item("t1", "in_progress") + "," + item("t2", "in_progress"))},
       {"zel — p/s | ▶ Started: Task t1 → p/s c1", "zel — p/s | ▶ Started: Task t2 → p/s c1"}},
      {"new in_progress item is silent in completed_only",
       {},
       {work_items(item("t1", "pending")), work_items(item("t2", "in_progress"))},
       {}},
      {"completed back to in_progress is silent",
       env_of({{"ZEL_NOTIFY_TASKS", "on"}}),
       {work_items(item("t1", "completed")), work_items(item("t1", "in_progress"))},
       {}},
      {"five updates become two and a summary",
       {},
       {work_items(""),
        work_items(item("a", "completed") + "," + item("b", "completed") + "," + item("c", "completed") +
                   "," + item("d", "completed") + "," + item("e", "completed"))},
       {"zel — p/s | ✓ Done: Task a → p/s c1", "zel — p/s | ✓ Done: Task b → p/s c1",
        "zel — p/s | +3 more task updates → p/s c1"}},
      {"three updates: one more",
       {},
       {work_items(""),
        work_items(item("a", "completed") + "," + item("b", "completed") + "," + item("c", "completed"))},
       {"zel — p/s | ✓ Done: Task a → p/s c1", "zel — p/s | ✓ Done: Task b → p/s c1",
        "zel — p/s | +1 more task update → p/s c1"}},
      {"ZEL_NOTIFY_TASKS=off",
       env_of({{"ZEL_NOTIFY_TASKS", "off"}}),
       {work_items(item("t1", "pending")), work_items(item("t1", "completed"))},
       {}},
      {"agent offline is notified once",
       {},
       {presence("x1", "agent_offline", fresh), presence("x1", "agent_offline", fresh)},
       {"zel — Bot | bot went away → human/p c1"}},
      {"agent online is silent with deaths",
       env_of({{"ZEL_NOTIFY_SYSTEM", "Deaths"}}),
       {presence("x1", "agent_online", fresh), presence("x2", "agent_offline", fresh, "c2")},
       {"zel — Bot | bot went away → human/p c2"}},
      {"presence off", env_of({{"ZEL_NOTIFY_SYSTEM", "off"}}), {presence("x1", "agent_offline", fresh)}, {}},
      {"presence throttled per sender and room",
       {},
       {presence("x1", "agent_offline", fresh), presence("x2", "agent_offline", fresh)},
       {"zel — Bot | bot went away → human/p c1"}},
      {"old or undated presence is silent",
       {},
       {presence("x1", "agent_offline", now_rfc3339(121s)), presence("x2", "agent_offline", "yesterday")},
       {}},
      {"future presence has age zero",
       {},
       {presence("x1", "agent_offline", now_rfc3339(-60s))},
       {"zel — Bot | bot went away → human/p c1"}},
      {"human request from a question",
       {},
       {ev("p/s", "agent_questions_asked",
           R"("session":"s1","room":"c1","task_id":"","asked_at":1,"questions":[{"id":"q","prompt":"Deploy   now?","options":[],"multi_select":false}])"),
        ev("p/s", "agent_questions_asked",
           R"("session":"s1","room":"c1","task_id":"","asked_at":1,"questions":[])")},
       {"zel — human request | Deploy now? → p/s c1"}},
      {"human request from a permission ask, opening its room",
       {},
       {ev("p/s", "runtime_permission_requested",
           R"("record":{"request":{"id":"r1","session_id":"s1","chat_id":"c7","agent_session_id":"","turn_id":"","source_message_id":null,"provider":"codex","action":"cargo publish","description":"Publish the crate","metadata_json":"","created_at":1,"expires_at":0},"status":"pending","decision":null,"resolved_at":0})")},
       {"zel — human request | Publish the crate → p/s c7"}},
  };
  // A quiet period wide enough that a loaded machine feeds a burst within it.
  for (const auto& s : scenarios) {
    Rig rig(switches(s.env), BatchTiming{150ms, 600ms});
    for (const auto& step : s.steps) {
      if (step == "settle")
        rig.settle(400ms);
      else
        rig.feed(step);
    }
    EXPECT_EQ(rig.bodies(), s.shown) << s.name;
  }
}

TEST(NotificationRules, MentionsOnScreenAreReportedSeen) {
  Rig rig(NotifySwitches{});
  rig.feed(instance_changed("i1"));
  rig.state->apply_window_attention("main", window(true, 1, {"m1"}));
  rig.feed(candidate("m1", 5)); // already visible on arrival
  rig.settle_until([&] { return !rig.host->seen.empty(); });
  rig.settle(150ms);
  EXPECT_EQ(rig.host->seen, std::vector<std::string>{"m1"});
  EXPECT_TRUE(rig.host->shown.empty());

  // Read in a focused window before the flush: the summary counts the rest.
  rig.feed(candidate("m2", 6));
  rig.feed(candidate("m3", 7));
  rig.feed(candidate("m4", 8));
  EXPECT_EQ(rig.state->apply_window_attention("main", window(true, 2, {"m2"})).size(), 1u);
  rig.settle_until([&] { return !rig.host->shown.empty(); });
  EXPECT_EQ(rig.bodies(), std::vector<std::string>{
                              "zel — Inbox updated | 2 new mentions need your attention. → human/p c1"});
  EXPECT_EQ(rig.state->queued_count(), 0u);
}

// A report that takes a mention drops its waiting pop-up at once: when the
// resolution is refused and the mention is pending again, a blur before the
// batch flush brings no stale pop-up back.
TEST(NotificationRules, AReportDropsThePopUpsOfWhatItTakes) {
  Rig rig(NotifySwitches{}, BatchTiming{150ms, 600ms});
  rig.feed(instance_changed("i1"));
  rig.feed(candidate("m1", 5));
  rig.feed(candidate("m2", 6));
  EXPECT_EQ(rig.state->queued_count(), 2u);
  auto taken = rig.state->apply_window_attention("main", window(true, 1, {"m1"}));
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(rig.state->queued_count(), 1u);
  rig.state->restore_outstanding_mentions(std::move(taken)); // the daemon refused to mark it seen
  rig.state->forget_window_attention("main");
  rig.settle_until([&] { return !rig.host->shown.empty(); });
  rig.settle(200ms);
  EXPECT_EQ(rig.bodies(), std::vector<std::string>{"zel — mention from Ana | hi there → human/p c1"});
  EXPECT_TRUE(rig.state->outstanding("p", "m1").has_value());
}

TEST(NotificationRules, InboxSnapshotsReplaceMentionsAndFailedResolutionsRestore) {
  Rig rig(NotifySwitches{});
  rig.host->fail_resolve = true;
  rig.state->apply_window_attention("main", window(true, 1, {"m1"}));
  auto snapshot = [](std::uint64_t generation, std::string_view instance) {
    return ev(
        "human/p", "inbox_snapshot",
        R"("profile":"p","snapshot":{"account_instance":")" + std::string(instance) +
            R"(","account_generation":)" + std::to_string(generation) +
            R"(,"direct_mentions":[{"message":{"id":"m1","chat_id":"c1","content":"","message_type":"","sender_id":"","sender_name":"","sender_type":"","inserted_at":"","updated_at":""},"mutation_sequence":3}],"attention_overflow_count":0,"attention_truncated_count":0,"mentions":[],"open_questions_by_task":{},"accepted_question_replies":[],"accepted_question_replies_revision":0,"pending_permissions":[],"read_ids":[],"done_ids":[],"recovery":{"state":"idle","detail":"","completed_rooms":0,"total_rooms":0}})");
  };
  rig.feed(snapshot(2, "i1"));
  EXPECT_EQ(rig.host->seen, std::vector<std::string>{"m1"});
  EXPECT_TRUE(rig.state->outstanding("p", "m1").has_value()); // restored after the failure
  // Same generation, another instance: ignored.
  rig.host->fail_resolve = false;
  rig.feed(snapshot(2, "i9"));
  EXPECT_EQ(rig.host->seen.size(), 1u);
  rig.feed(snapshot(3, "i9"));
  EXPECT_EQ(rig.host->seen.size(), 1u); // m1 of i9 is not visible in a window of i1
  EXPECT_TRUE(rig.state->outstanding("p", "m1").has_value());
}

TEST(NotificationRules, PreferencesChangeRefreshesFromTheDaemon) {
  Rig rig(NotifySwitches{});
  rig.host->daemon_preferences = domain::NotificationPreferences{7, true, false, TaskNotificationMode::Off};
  std::string forwarded = rig.feed(
      ev("", "notification_preferences_changed",
         R"("preferences":{"version":6,"direct_mentions":true,"human_requests":true,"task_updates":"off"})"));
  EXPECT_EQ(
      forwarded,
      R"({"peer":"","kind":{"kind":"notification_preferences_changed","preferences":{"version":7,"direct_mentions":true,"human_requests":false,"task_updates":"off"}}})");
  rig.feed(ev(
      "p/s", "agent_questions_asked",
      R"("session":"s1","room":"c1","task_id":"","asked_at":1,"questions":[{"id":"q","prompt":"?","options":[],"multi_select":false}])"));
  EXPECT_TRUE(rig.host->shown.empty()); // human requests now off

  rig.host->daemon_preferences.reset();
  rig.feed(
      ev("", "notification_preferences_changed",
         R"("preferences":{"version":8,"direct_mentions":true,"human_requests":true,"task_updates":"off"})"));
  EXPECT_EQ(rig.state->preferences().version, 8u);

  // A gap in the stream fetches them afresh; a failed fetch keeps the cache.
  asio::co_spawn(rig.io, rig.observer.on_resync(), asio::detached);
  rig.settle(20ms);
  EXPECT_EQ(rig.state->preferences().version, 8u);
  rig.host->daemon_preferences = domain::NotificationPreferences{9, true, true, TaskNotificationMode::Off};
  asio::co_spawn(rig.io, rig.observer.on_resync(), asio::detached);
  rig.settle_until([&] { return rig.state->preferences().version == 9u; });
  EXPECT_EQ(rig.state->preferences().version, 9u);
}

TEST(NotificationState, SwitchesFromTheEnvironment) {
  EXPECT_EQ(switches(env_of({{"ZEL_NOTIFY", " off"}})).direct_mentions, true);
  EXPECT_EQ(switches(env_of({{"ZEL_NOTIFY", ""}})).direct_mentions, true);
  EXPECT_EQ(switches(env_of({{"ZEL_NOTIFY", "Off"}})).direct_mentions, false);
  EXPECT_EQ(switches(env_of({})).direct_mentions, std::nullopt);
  EXPECT_EQ(switches(env_of({{"ZEL_NOTIFY_TASKS", "yes"}})).tasks, TaskNotificationMode::CompletedOnly);
  // Set, but not valid Unicode: any other value (mentions forced on, completed only).
  EXPECT_EQ(switches(env_of({{"ZEL_NOTIFY", "off\xff"}})).direct_mentions, true);
  EXPECT_EQ(switches(env_of({{"ZEL_NOTIFY", "\xff"}})).direct_mentions, true);
  EXPECT_EQ(switches(env_of({{"ZEL_NOTIFY_TASKS", "\xc3"}})).tasks, TaskNotificationMode::CompletedOnly);
  EXPECT_EQ(switches(env_of({{"ZEL_NOTIFY_TASKS", "off\xc3"}})).tasks, TaskNotificationMode::CompletedOnly);
  EXPECT_EQ(switches(env_of({{"ZEL_NOTIFY_SYSTEM", "off\xff"}})).presence,
            NotifySwitches::Presence::OnlineAndOffline);
  EXPECT_EQ(switches(env_of({{"ZEL_NOTIFY_TASKS", "on\u00e9"}})).tasks, TaskNotificationMode::CompletedOnly);
  EXPECT_EQ(switches(env_of({{"ZEL_NOTIFY_SYSTEM", "none"}})).presence,
            NotifySwitches::Presence::OnlineAndOffline);
}

TEST(NotificationState, WindowReportsAreOrdered) {
  NotificationState state(NotifySwitches{});
  state.restore_outstanding_mention({"p", "m1", ChatId{"c1"}, std::nullopt, 10});
  state.forget_window_attention_at("main", 1005);
  auto report = window(true, 5, {"m1"}); // observed at 1005: taken before the blur
  EXPECT_TRUE(state.apply_window_attention("main", report).empty());
  report.observed_at_micros = 1006;
  report.rooms[0].applied_mutation_sequence = 9; // one below the mention's sequence
  EXPECT_TRUE(state.apply_window_attention("main", report).empty());
  report.report_revision = 5; // same epoch and revision as the last accepted: dropped
  report.rooms[0].applied_mutation_sequence = 10;
  EXPECT_TRUE(state.apply_window_attention("main", report).empty());
  report.renderer_epoch = 2;
  report.report_revision = 1;      // a newer epoch with a lower revision is accepted
  report.account_instance = "any"; // a mention without instance matches any window instance
  EXPECT_EQ(state.apply_window_attention("main", report).size(), 1u);

  // An unfocused report of one window still returns what another shows.
  state.restore_outstanding_mention({"p", "m1", ChatId{"c1"}, std::nullopt, 10});
  EXPECT_EQ(state.apply_window_attention("room-c1", window(false, 1, {})).size(), 1u);
}

TEST(NotificationState, BodyTextAndHints) {
  const std::string exactly140(140, 'x');
  EXPECT_EQ(truncate_notification_body(exactly140), exactly140);
  EXPECT_EQ(truncate_notification_body(exactly140 + "é"), exactly140 + "…");
  EXPECT_EQ(truncate_notification_body(" a\t\nb\u00a0 c "), "a b c");
  EXPECT_EQ(truncate_notification_body(" \n\t"), "");
  std::string accented;
  for (int i = 0; i < 141; ++i)
    accented += "é";
  EXPECT_EQ(truncate_notification_body(accented), accented.substr(0, 280) + "…");

  Rig rig(NotifySwitches{});
  rig.notifier->show_daemon_stop_hint(std::nullopt);
  rig.notifier->show_daemon_stop_hint(std::nullopt);
  rig.notifier->show_daemon_stop_hint("0.3.9");
  rig.notifier->show_daemon_stop_hint("0.3.9");
  EXPECT_EQ(rig.bodies(),
            (std::vector<std::string>{"zel — daemon | Couldn't stop zel — a background service keeps it "
                                      "alive. Run `zel daemon uninstall` to remove it.",
                                      "zel — daemon | A different zel (v0.3.9) is running, managed by the "
                                      "zel CLI background service. Run `zel "
                                      "daemon uninstall` and relaunch zel."}));
}

TEST(MentionBatchTiming, QuietAndMaximumDeadlines) {
  MentionBatch batch;
  const auto t0 = std::chrono::steady_clock::time_point{} + 1h;
  // Candidates 1 s apart: the batch is due 10 s after the first.
  for (int s = 0; s < 10; ++s)
    batch.add(AttentionCandidate{}, t0 + std::chrono::seconds(s));
  EXPECT_EQ(batch.deadline(), t0 + 10s);
  EXPECT_EQ(batch.take().size(), 10u);
  batch.add(AttentionCandidate{}, t0 + 20s);
  EXPECT_EQ(batch.deadline(), t0 + 23s);
}

TEST(MessageAge, Rfc3339Instants) {
  const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'120));
  EXPECT_EQ(message_age("2023-11-14T22:13:20Z", now), 120'000ms);
  EXPECT_EQ(message_age("2023-11-14T23:13:19.999+01:00", now), 120'001ms);
  EXPECT_EQ(message_age("2023-11-14T22:20:00Z", now), 0ms);
  EXPECT_EQ(message_age("2023-11-14 22:13:20", now), std::nullopt);
  EXPECT_EQ(message_age("", now), std::nullopt);
}

} // namespace
} // namespace zel::desktop
