// Reading the dashboard snapshot of a busy month (12 agents, 25 tools, 30 days
// of series) into the domain records, against an nlohmann::json DOM parse of
// the same bytes.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>

#include "zel/domain/stats.hpp"

namespace {

constexpr int kAgents = 12, kTools = 25, kDays = 30, kTypes = 6;

std::string agent_id(int a) {
  return "\"2b6f0c1e-7d4a-4e59-9c3b-" + std::to_string(100000000000 + a) + "\"";
}
std::string day(int d) {
  return "\"2026-11-" + std::string(d < 9 ? "0" : "") + std::to_string(d + 1) + "\"";
}
std::string count(int a, int b) {
  return std::to_string((a * 7919 + b * 104729) % 9973);
}

std::string named_counts(int n, std::string (*name)(int), bool keyed) {
  std::string out = "[";
  for (int i = 0; i < n; ++i) {
    if (i) out += ',';
    out += R"({"name":)" + name(i) + R"(,"value":)" + count(i, n) + R"(,"key":)" +
           (keyed ? agent_id(i) : "null") + "}";
  }
  return out + "]";
}
std::string agent_name(int a) {
  return "\"acme/builder-" + std::to_string(a) + "\"";
}
std::string tool_name(int t) {
  return "\"mcp__zel__tool_" + std::to_string(t) + "\"";
}
std::string type_name(int t) {
  return "\"message_type_" + std::to_string(t) + "\"";
}

std::string series(int n, std::string (*name)(int), bool keyed) {
  std::string out = R"({"series":[)";
  for (int i = 0; i < n; ++i)
    out += (i ? "," : "") + name(i);
  out += R"(],"series_keys":[)";
  for (int i = 0; keyed && i < n; ++i)
    out += (i ? "," : "") + agent_id(i);
  out += R"(],"points":[)";
  for (int d = 0; d < kDays; ++d) {
    out += std::string(d ? "," : "") + R"({"label":)" + day(d) + R"(,"values":[)";
    for (int i = 0; i < n; ++i)
      out += (i ? "," : "") + count(d, i);
    out += "]}";
  }
  return out + "]}";
}

std::string make_snapshot() {
  std::string out =
      R"({"range":"30d","executions":48213,"agent_count":12,"active_chats":37,"activity_spark":[)";
  for (int d = 0; d < kDays; ++d)
    out += (d ? "," : "") + count(d, 1);
  out += R"(],"messages_per_day":)" + named_counts(kDays, day, false);
  out += R"(,"messages_per_agent":)" + series(kAgents, agent_name, true);
  out += R"(,"messages_per_type":)" + series(kTypes, type_name, false);
  out += R"(,"tool_volume":)" + named_counts(kTools, tool_name, false);
  out += R"(,"tool_call_latency":)" + named_counts(kAgents, agent_name, true);
  out += R"(,"who_calls_what":{"rows":[)";
  for (int a = 0; a < kAgents; ++a)
    out += (a ? "," : "") + agent_name(a);
  out += R"(],"row_keys":[)";
  for (int a = 0; a < kAgents; ++a)
    out += (a ? "," : "") + agent_id(a);
  out += R"(],"cols":[)";
  for (int t = 0; t < kTools; ++t)
    out += (t ? "," : "") + tool_name(t);
  out += R"(],"cells":[)";
  for (int a = 0; a < kAgents; ++a) {
    out += a ? ",[" : "[";
    for (int t = 0; t < kTools; ++t)
      out += (t ? "," : "") + count(a, t);
    out += "]";
  }
  out += R"(]},"per_agent":[)";
  for (int a = 0; a < kAgents; ++a)
    out += std::string(a ? "," : "") + R"({"agent":)" + agent_name(a) + R"(,"agent_id":)" + agent_id(a) +
           R"(,"messages":)" + count(a, 2) + R"(,"tool_calls":)" + count(a, 3) + R"(,"errors":)" +
           count(a, 4) + "}";
  out += R"(],"human_sent":1204,"human_recv":39112,"response_latency":null,"slowest_responses":null})";
  return out;
}

const std::string& snapshot() {
  static const std::string s = make_snapshot();
  return s;
}

// Each snapshot read is kept until the next replaces it, as the dashboard holds its snapshot.
void BM_ZelTyped_DashboardMonth(benchmark::State& state) {
  std::expected<zel::domain::DashboardSnapshot, zel::json::Error> held;
  for (auto _ : state) {
    auto r = zel::json::from_text<zel::domain::DashboardSnapshot>(snapshot());
    if (!r || r->who_calls_what.cells.size() != kAgents)
      state.SkipWithError("dashboard snapshot did not read");
    benchmark::DoNotOptimize(r);
    held = std::move(r);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * snapshot().size()));
}
BENCHMARK(BM_ZelTyped_DashboardMonth)->Name("BM_ZelTyped/dashboard_month");

void BM_Nlohmann_DashboardMonth(benchmark::State& state) {
  nlohmann::json held;
  for (auto _ : state) {
    auto j = nlohmann::json::parse(snapshot());
    benchmark::DoNotOptimize(j);
    held = std::move(j);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * snapshot().size()));
}
BENCHMARK(BM_Nlohmann_DashboardMonth)->Name("BM_Nlohmann/dashboard_month");

} // namespace
