// The event stream's reading cost: a body of daemon event lines in realistic
// proportions (mostly room messages and runtime gauges) cut by the line buffer
// in 64 KiB reads, each line read into a typed Event, against nlohmann-json's
// DOM parse of the same lines in the same run.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "bench_ratio.hpp"
#include "zel/client/line_buffer.hpp"
#include "zel/domain/event.hpp"

namespace {

std::string room_message(const std::string& n) {
  return R"({"peer":"human/work","kind":{"kind":"room_message","chat_id":"chat-)" + n +
         R"(-4f2a","message":{"id":"msg-)" + n + R"(-9b1c","chat_id":"chat-)" + n +
         R"(-4f2a","content":"Pushed the fix for the reconnect loop in \"session\" binder; tests pass locally.\nCan you review PR #)" +
         n +
         R"( before the release?","message_type":"text","sender_id":"id-7f3e","sender_name":"Ann Example","sender_type":"human","inserted_at":"2026-12-17T01:52:34.153Z","updated_at":"2026-12-17T01:52:34.153Z","tool_name":null,"tool_call_id":null,"system_event":null,"system_subject":null}}})";
}

std::string gauges(const std::string& n) {
  return R"({"peer":"work/api","kind":{"kind":"runtime_gauges","session":"sess-)" + n +
         R"(","room":"chat-4f2a","rate_limits":{"provider":"codex","plan_type":"pro","primary":{"used_percent":37.5,"window_minutes":300,"resets_at_epoch_s":1765934400},"secondary":{"used_percent":12.25,"window_minutes":10080,"resets_at_epoch_s":1766361600}},"context_tokens":1)" +
         n + R"(842,"compact_budget":200000}})";
}

std::string activity(const std::string& n) {
  return R"({"peer":"work/api","kind":{"kind":"activity","session":"sess-)" + n +
         R"(","room":"chat-4f2a","activity":{"provider":"claudecode","agent_session_id":"5b0f0c2e-1d6e-4c1b-9d55-0f6a)" +
         n +
         R"(","agent_session_path":"/home/dev/.claude/projects/orvo/session.jsonl","host_pid":41234,"at_epoch_ms":17659344)" +
         n + R"(,"cwd":"/home/dev/src/orvo","kind":{"kind":"tool_call_started","tool_call_id":"toolu_)" + n +
         R"(","tool_name":"Bash","tool_input":"{\"command\":\"cmake --build --preset ci -j3\"}"},"meta":{"model":"opus","turn":")" +
         n + R"("}}}})";
}

std::string other(int slot, const std::string& n) {
  switch (slot) {
  case 0:
    return R"({"peer":"work/api","kind":{"kind":"peer_activity","last_activity_at":17659344)" + n + "}}";
  case 1:
    return R"({"peer":"human/work","kind":{"kind":"room_message_mutation","account_instance":"acct-1","sequence":)" +
           n + R"(,"mutation":{"kind":"delete","chat_id":"chat-4f2a","message_id":"msg-)" + n + R"("}}})";
  case 2:
    return R"({"peer":"work/api","kind":{"kind":"peer_state","state":"connected"}})";
  case 3:
    return R"({"peer":"work/api","kind":{"kind":"task_lane_changed","runtime_id":"rt-)" + n +
           R"(","revision":)" + n + R"(,"affected_rooms":["chat-4f2a","chat-9c1e"]}})";
  case 4:
    return R"({"peer":"human/work","kind":{"kind":"stats_changed","profile":"work"}})";
  case 5:
    return R"({"peer":"work/api","kind":{"kind":"agent_questions_asked","session":"sess-1","room":"chat-4f2a","task_id":"task-)" +
           n +
           R"(","questions":[{"id":"q1","prompt":"Which branch should I target?","options":["main","release"],"multi_select":false}],"asked_at":1765934400000}})";
  case 6:
    return R"({"peer":"work/api","kind":{"kind":"runtime_permission_requested","record":{"request":{"id":"req-)" +
           n +
           R"(","session_id":"sess-1","chat_id":"chat-4f2a","agent_session_id":"th-1","turn_id":"turn-9","source_message_id":null,"provider":"codex","action":"exec_command","description":"Run cargo test","metadata_json":"{\"cmd\":[\"cargo\",\"test\"]}","created_at":1765934400000,"expires_at":null},"status":"pending","decision":null,"resolved_at":null}}})";
  case 7:
    return R"({"peer":"human/work","kind":{"kind":"contacts_changed","profile":"work","pending_received":2}})";
  default:
    return R"({"peer":"human/work","kind":{"kind":"inbox_attention_changed","profile":"work","account_instance":"acct-1"}})";
  }
}

// Of every 100 lines: 38 room messages, 27 gauges, 15 activity reports, 20 of the other kinds.
std::string make_body() {
  std::string body;
  for (int i = 0; i < 2000; ++i) {
    const std::string n = std::to_string(i);
    const int slot = i % 100;
    if (slot < 38)
      body += room_message(n);
    else if (slot < 65)
      body += gauges(n);
    else if (slot < 80)
      body += activity(n);
    else
      body += other((slot - 80) % 9, n);
    body += '\n';
  }
  return body;
}

const std::string& body() {
  static const std::string b = make_body();
  return b;
}

// The line buffer over the body in 64 KiB reads, `read` on every line.
template <class Read> void stream(benchmark::State& state, Read read) {
  std::size_t lines = 0;
  for (auto _ : state) {
    zel::client::LineBuffer buffer;
    std::vector<std::string> out;
    for (std::size_t at = 0; at < body().size(); at += 64 * 1024) {
      out.clear();
      buffer.push_chunk(std::string_view(body()).substr(at, 64 * 1024), out);
      for (const auto& line : out)
        read(line);
      lines += out.size();
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(lines));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body().size()));
}

void BM_TypedEvents(benchmark::State& state) {
  bool all_read = true;
  stream(state, [&](const std::string& line) {
    auto event = zel::domain::read_event(line);
    all_read = all_read && event.has_value();
    benchmark::DoNotOptimize(event);
  });
  if (!all_read) state.SkipWithError("a corpus line did not read");
}

void BM_NlohmannDom(benchmark::State& state) {
  stream(state, [](const std::string& line) {
    auto doc = nlohmann::json::parse(line);
    benchmark::DoNotOptimize(doc);
  });
}

} // namespace

BENCHMARK(BM_TypedEvents);
BENCHMARK(BM_NlohmannDom);

// Typed reading is held to at least 6x the speed of nlohmann's DOM parse (its time
// at most 1/6 of nlohmann's).
int main(int argc, char** argv) {
  const zel::bench::Ratio ratios[] = {{"BM_TypedEvents", "BM_NlohmannDom", 1.0 / 6}};
  return zel::bench::run_with_ratios(argc, argv, ratios);
}
