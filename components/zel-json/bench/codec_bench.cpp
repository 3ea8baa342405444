// Reading speed on a realistic corpus (daemon event lines and reply envelopes
// with nested records): our typed text reader and our Value parse, against
// nlohmann::json and simdjson DOM parses of the same bytes.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <string>
#include <vector>

#include "bench_ratio.hpp"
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
      out.push_back({Doc::Event,
                     R"({"peer":"acme/agent-)" + n + R"(","kind":{"kind":"work_items","room":"chat-)" + n +
                         R"(-4f2a9c","items":["Refactor the \"session\" binder","Write tests for reconnect)" +
                         n + R"(","Ship it","Review PR #)" + n + R"(\n"],"source":"lane:)" + n + R"("}})"});
      break;
    case 3:
      out.push_back(
          {Doc::Event, R"({"peer":"acme/agent-)" + n +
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
      out.push_back(
          {Doc::Ensure,
           R"({"profile":"default","scope":"9c1e)" + n +
               R"(","cwd":"C:\\Users\\dev\\src\\orvo","agent_name":"builder","agent_description":"Local agent for the repository","host":"claudecode","team_name":"core","teammate_name":"builder-)" +
               n +
               R"(","host_pid":41234,"agent_session_provider":"claudecode","agent_session_id":"5b0f0c2e-1d6e-4c1b-9d55-0f6a)" +
               n +
               R"(","agent_session_path":"C:\\Users\\dev\\.claude\\projects\\orvo\\session.jsonl","auto_session":true,"room":"chat-77","host_session":"default","runtime_mode":"owned","runtime_transport":"acp","runtime_spawn_command":"codex-acp","runtime_spawn_args":["--profile","work","--verbose"],"runtime_spawn_cwd":"","runtime_env_allowlist":["PATH","HOME","OPENAI_API_KEY"],"runtime_auth_mode":"inherit","runtime_version":"1.4.2","runtime_thread":{"model":"gpt-5","reasoning_effort":"high","web_search":true,"compact_at_tokens":200000},"runtime_sandbox":{"enabled":true,"name":"box","kits":["node","python"]},"runtime_codex":{"control_channel":"websocket","disposition_tools_version":2},"runtime_template_id":"tpl-)" +
               n + R"("})"});
      break;
    default:
      out.push_back(
          {Doc::Ping,
           R"({"version":"0.4.)" + n +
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
  for (const auto& i : corpus())
    n += i.text.size();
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
  for (const auto& i : corpus())
    padded.emplace_back(i.text);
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
template <Doc K, class T> void BM_ZelTypedKind(benchmark::State& state) {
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
template <Doc K> void BM_NlohmannKind(benchmark::State& state) {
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

} // namespace

// Typed reading is held to at least 6x the speed of nlohmann's DOM parse on every
// kind of document (its time at most 1/6 of nlohmann's), and to at most 2.5x the
// time of simdjson's DOM parse of the whole corpus.
int main(int argc, char** argv) {
  constexpr double kSixTimesFaster = 1.0 / 6;
  const zel::bench::Ratio ratios[] = {
      {"BM_ZelTypedRecords", "BM_NlohmannDom", kSixTimesFaster},
      {"BM_ZelTyped/event", "BM_Nlohmann/event", kSixTimesFaster},
      {"BM_ZelTyped/ensure", "BM_Nlohmann/ensure", kSixTimesFaster},
      {"BM_ZelTyped/envelope", "BM_Nlohmann/envelope", kSixTimesFaster},
      {"BM_ZelTyped/ping", "BM_Nlohmann/ping", kSixTimesFaster},
      {"BM_ZelTyped/room_page_200", "BM_Nlohmann/room_page_200", kSixTimesFaster},
      {"BM_ZelTyped/dashboard_month", "BM_Nlohmann/dashboard_month", kSixTimesFaster},
      {"BM_ZelTypedRecords", "BM_SimdjsonDom", 2.5},
  };
  return zel::bench::run_with_ratios(argc, argv, ratios);
}
