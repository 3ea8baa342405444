// Reading a room message page of 200 messages, the largest reply a room view
// asks for on open: our typed reader into the domain records, against an
// nlohmann::json DOM parse of the same bytes.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>

#include "zel/domain/roommsg.hpp"

namespace {

std::string make_room_page() {
  std::string out = R"({"messages":[)";
  for (int i = 0; i < 200; ++i) {
    const std::string n = std::to_string(i);
    if (i) out += ',';
    const bool tool = i % 5 == 3;
    const bool system = i % 17 == 0;
    out += R"({"id":"msg-7c1d2e)" + n + R"(-4b0a-9f1e-2a6c8d0e)" + n +
           R"(","chat_id":"chat-3f9a1b2c-5d6e-4f70-8a9b-0c1d2e3f4a5b",)";
    out += R"("content":")";
    out += tool ? R"({\"command\":\"cargo test -p zel-core -- --nocapture\",\"timeout\":120000})"
                : "Looked at the reconnect path again: the binder drops the \\\"session\\\" handle when the "
                  "socket "
                  "closes before the first frame. @[[user-41]] can you confirm this is the case you hit on " +
                      n + "? I'll push a fix and a regression test.\\n\\n- [x] repro\\n- [ ] fix";
    out += R"(","message_type":")" + std::string(tool ? "tool_call" : "text") + R"(",)";
    out += R"("sender_id":"agent-)" + std::to_string(i % 4) + R"(","sender_name":"builder )" +
           std::to_string(i % 4) + R"(","sender_type":"Agent",)";
    out += R"("inserted_at":"2026-12-16T10:)" + std::to_string(10 + i / 60) + ":" +
           std::to_string(10 + i % 50) + R"(.123456Z","updated_at":"",)";
    out += tool ? R"("tool_name":"Bash","tool_call_id":"toolu_01)" + n + R"(",)"
                : R"("tool_name":null,"tool_call_id":null,)";
    out += system ? R"("system_event":"agent_online","system_subject":null})"
                  : R"("system_event":null,"system_subject":null})";
  }
  out +=
      R"(],"page":1,"total_pages":7,"next_cursor":"eyJiZWZvcmUiOiIyMDI2LTEyLTE2VDEwOjEwOjEwWiJ9","has_more":true,)"
      R"("limit":200,"account_instance":"ai-5e6f7a8b","last_included_mutation_sequence":48213})";
  return out;
}

const std::string& room_page() {
  static const std::string page = make_room_page();
  return page;
}

// Each page read is kept until the next one replaces it, as a view holds its
// page: freeing every page at once lets the allocator hand the heap top back
// to the kernel on each iteration, which measures brk, not reading.
void BM_ZelTyped_RoomPage200(benchmark::State& state) {
  std::expected<zel::domain::RoomMessagePage, zel::json::Error> held;
  for (auto _ : state) {
    auto r = zel::json::from_text<zel::domain::RoomMessagePage>(room_page());
    if (!r || r->messages.size() != 200) state.SkipWithError("room page did not read");
    benchmark::DoNotOptimize(r);
    held = std::move(r);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * room_page().size()));
}
BENCHMARK(BM_ZelTyped_RoomPage200)->Name("BM_ZelTyped/room_page_200");

void BM_Nlohmann_RoomPage200(benchmark::State& state) {
  nlohmann::json held;
  for (auto _ : state) {
    auto j = nlohmann::json::parse(room_page());
    benchmark::DoNotOptimize(j);
    held = std::move(j);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * room_page().size()));
}
BENCHMARK(BM_Nlohmann_RoomPage200)->Name("BM_Nlohmann/room_page_200");

} // namespace
