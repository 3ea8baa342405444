// Reading speed on a realistic corpus (daemon event lines and reply envelopes
// with nested records): our typed text reader and our Value parse, against
// nlohmann::json and simdjson DOM parses of the same bytes.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "proof_records.hpp"

namespace {

enum class Doc { Event, LogConfig, Ensure, Ping };

struct Item {
  Doc kind;
  std::string text;
};

std::vector<Item> make_corpus() {
  std::vector<Item> out;
  for (int i = 0; i < 400; ++i) {
    std::string n = std::to_string(i);
    switch (i % 8) {
      case 0:
      case 1:
      case 2:
        out.push_back({Doc::Event, R"({"peer":"acme/agent-)" + n + R"(","kind":{"kind":"work_items","room":"chat-)" + n +
                                       R"(-4f2a9c","items":["Refactor the \"session\" binder","Write tests for reconnect)" +
                                       n + R"(","Ship it","Review PR #)" + n + R"(\n"],"source":"lane:)" + n + R"("}})"});
        break;
      case 3:
        out.push_back({Doc::Event, R"({"peer":"acme/agent-)" + n +
                                       R"(","kind":{"peer":"acme/helper","kind":"peer_added","warning":null}})"});
        break;
      case 4:
        out.push_back({Doc::Event, R"({"kind":{"kind":"peer_removed"},"peer":"acme/agent-)" + n + R"("})"});
        break;
      case 5:
        out.push_back({Doc::LogConfig, R"({"config":{"profile":"default","scope":"b3f1c0de)" + n +
                                           R"(","handle":"@acme/agent"}})"});
        break;
      case 6:
        out.push_back({Doc::Ensure,
                       R"({"profile":"default","scope":"9c1e)" + n +
                           R"(","cwd":"C:\\Users\\dev\\src\\orvo","agent_name":"builder","agent_description":"Local agent for the repository","host":"claudecode","team_name":"core","teammate_name":"builder-)" +
                           n +
                           R"(","host_pid":41234,"agent_session_provider":"claudecode","agent_session_id":"5b0f0c2e-1d6e-4c1b-9d55-0f6a)" +
                           n +
                           R"(","agent_session_path":"C:\\Users\\dev\\.claude\\projects\\orvo\\session.jsonl","auto_session":true,"room":"chat-77","host_session":"default","runtime_mode":"owned","runtime_transport":"acp","runtime_spawn_command":"codex-acp","runtime_spawn_args":["--profile","work","--verbose"],"runtime_spawn_cwd":"","runtime_env_allowlist":["PATH","HOME","OPENAI_API_KEY"],"runtime_auth_mode":"inherit","runtime_version":"1.4.2","runtime_thread":{"model":"gpt-5","reasoning_effort":"high","web_search":true,"compact_at_tokens":200000},"runtime_sandbox":{"enabled":true,"name":"box","kits":["node","python"]},"runtime_codex":{"control_channel":"websocket","disposition_tools_version":2},"runtime_template_id":"tpl-)" +
                           n + R"("})"});
        break;
      default:
        out.push_back({Doc::Ping, R"({"version":"0.4.)" + n +
                                      R"(","executable":"C:\\Program Files\\Orvo\\zeld.exe","update":{"profile":"p","scope":"s","handle":"h"},"wire":3})"});
        break;
    }
  }
  return out;
}

const std::vector<Item>& corpus() {
  static const std::vector<Item> c = make_corpus();
  return c;
}

std::size_t corpus_bytes() {
  std::size_t n = 0;
  for (const auto& i : corpus()) n += i.text.size();
  return n;
}

void BM_ZelTypedRecords(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& i : corpus()) {
      switch (i.kind) {
        case Doc::Event: {
          auto r = zel::json::from_text<proof::Event>(i.text);
          if (!r) state.SkipWithError(r.error().text().c_str());
          benchmark::DoNotOptimize(r);
          break;
        }
        case Doc::LogConfig: {
          auto r = zel::json::from_text<proof::LogConfigResp>(i.text);
          if (!r) state.SkipWithError(r.error().text().c_str());
          benchmark::DoNotOptimize(r);
          break;
        }
        case Doc::Ensure: {
          auto r = zel::json::from_text<proof::EnsureOpts>(i.text);
          if (!r) state.SkipWithError(r.error().text().c_str());
          benchmark::DoNotOptimize(r);
          break;
        }
        case Doc::Ping: {
          auto r = zel::json::from_text<proof::PingResp>(i.text);
          if (!r) state.SkipWithError(r.error().text().c_str());
          benchmark::DoNotOptimize(r);
          break;
        }
      }
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus_bytes()));
}
BENCHMARK(BM_ZelTypedRecords);

void BM_ZelValue(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& i : corpus()) {
      zel::json::Value v;
      zel::json::Error e;
      if (!zel::json::parse_value(i.text, v, e)) state.SkipWithError(e.text().c_str());
      benchmark::DoNotOptimize(v);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus_bytes()));
}
BENCHMARK(BM_ZelValue);

void BM_NlohmannDom(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& i : corpus()) {
      auto j = nlohmann::json::parse(i.text);
      benchmark::DoNotOptimize(j);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus_bytes()));
}
BENCHMARK(BM_NlohmannDom);

void BM_SimdjsonDom(benchmark::State& state) {
  std::vector<simdjson::padded_string> padded;
  for (const auto& i : corpus()) padded.emplace_back(i.text);
  simdjson::dom::parser parser;
  for (auto _ : state) {
    for (const auto& p : padded) {
      simdjson::dom::element doc;
      if (parser.parse(p).get(doc)) state.SkipWithError("simdjson failed");
      benchmark::DoNotOptimize(doc);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus_bytes()));
}
BENCHMARK(BM_SimdjsonDom);

// Per kind of document, typed reading against nlohmann, to see where time goes.
template <Doc K, class T>
void BM_ZelTypedKind(benchmark::State& state) {
  std::size_t bytes = 0;
  for (const auto& i : corpus())
    if (i.kind == K) bytes += i.text.size();
  for (auto _ : state) {
    for (const auto& i : corpus()) {
      if (i.kind != K) continue;
      auto r = zel::json::from_text<T>(i.text);
      benchmark::DoNotOptimize(r);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
template <Doc K>
void BM_NlohmannKind(benchmark::State& state) {
  std::size_t bytes = 0;
  for (const auto& i : corpus())
    if (i.kind == K) bytes += i.text.size();
  for (auto _ : state) {
    for (const auto& i : corpus()) {
      if (i.kind != K) continue;
      auto j = nlohmann::json::parse(i.text);
      benchmark::DoNotOptimize(j);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ZelTypedKind<Doc::Event, proof::Event>)->Name("BM_ZelTyped/event");
BENCHMARK(BM_NlohmannKind<Doc::Event>)->Name("BM_Nlohmann/event");
BENCHMARK(BM_ZelTypedKind<Doc::Ensure, proof::EnsureOpts>)->Name("BM_ZelTyped/ensure");
BENCHMARK(BM_NlohmannKind<Doc::Ensure>)->Name("BM_Nlohmann/ensure");
BENCHMARK(BM_ZelTypedKind<Doc::LogConfig, proof::LogConfigResp>)->Name("BM_ZelTyped/envelope");
BENCHMARK(BM_NlohmannKind<Doc::LogConfig>)->Name("BM_Nlohmann/envelope");
BENCHMARK(BM_ZelTypedKind<Doc::Ping, proof::PingResp>)->Name("BM_ZelTyped/ping");
BENCHMARK(BM_NlohmannKind<Doc::Ping>)->Name("BM_Nlohmann/ping");

// The usual table, then each ratio the typed reader is held to beside its goal
// (each benchmark's median over its repetitions; the domain documents are in
// room_page_bench.cpp and dashboard_bench.cpp).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) times_[r.benchmark_name()].push_back(r.GetAdjustedCPUTime());
  }
  // Median time of `a` over median time of `b`; 0 when either did not run.
  double ratio(const std::string& a, const std::string& b) {
    if (!times_.contains(a) || !times_.contains(b)) return 0;
    return median(times_[a]) / median(times_[b]);
  }

 private:
  static double median(std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  }
  std::map<std::string, std::vector<double>> times_;
};

void print_ratios(RatioReporter& r) {
  std::printf("\ntyped vs nlohmann DOM (goal >= 6x on every kind):");
  if (double x = r.ratio("BM_NlohmannDom", "BM_ZelTypedRecords")) std::printf(" overall %.2fx", x);
  for (const char* kind : {"event", "ensure", "envelope", "ping", "room_page_200", "dashboard_month"})
    if (double x = r.ratio(std::string("BM_Nlohmann/") + kind, std::string("BM_ZelTyped/") + kind))
      std::printf(" %s %.2fx", kind, x);
  std::printf("\nsimdjson DOM vs typed (goal <= 2.5x):");
  if (double x = r.ratio("BM_ZelTypedRecords", "BM_SimdjsonDom")) std::printf(" %.2fx", x);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  print_ratios(reporter);
  benchmark::Shutdown();
  return 0;
}
