// Capture on the caller's thread against the two bare file reads it makes
// (the control record and the identity), delivery rate to the ingest stub,
// and a flush against a stalled service.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "zel/analytics/capture.hpp"
#include "zel/analytics/control.hpp"
#include "zel/analytics/transport.hpp"
#include "zel/platform/read_file.hpp"
#include "zel/test/ingest_stub.hpp"

namespace a = zel::analytics;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr char kKey[] = "phc_BenchKey0123456789";

// One folder per run, removed when the run ends (kept alive for that).
const fs::path& bench_dir() {
  static const fs::path& dir = *[] {
    static const auto* d =
        new fs::path(fs::temp_directory_path() / ("zel-analytics-bench-" + std::to_string(::getpid())));
    fs::remove_all(*d);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(*d, ignored);
    });
    return d;
  }();
  return dir;
}

struct Rig {
  zel::test::IngestStub stub{kKey};
  std::shared_ptr<a::AnalyticsPolicy> policy = *a::open_analytics_policy(bench_dir(), true);
  std::shared_ptr<a::InstallationIdentity> identity = *a::open_installation_identity(bench_dir());
  std::shared_ptr<a::PostHogTransport> transport;
  std::shared_ptr<a::AnalyticsClient> client;
  Rig() {
    a::PostHogTransportConfig config{kKey, stub.endpoint(), true, {}};
    config.ingestion.queue_limit = 1'000'000;
    config.ingestion.batch_size = 500;
    config.ingestion.linger = 50ms;
    transport = *a::PostHogTransport::create(config);
    client = *a::AnalyticsClient::create(identity, transport, a::AnalyticsSurface::Full,
                                         a::AnalyticsEmitter::Desktop);
    client->share_consent(policy->consent());
  }
};

Rig& rig() {
  static Rig r;
  return r;
}

void BM_CaptureOnCallerThread(benchmark::State& state) {
  Rig& r = rig();
  const a::ProductEvent event = a::product::ProductAreaOpened{a::ProductArea::Sonar};
  for (auto _ : state)
    benchmark::DoNotOptimize(a::capture_product_event(*r.client, event));
}
BENCHMARK(BM_CaptureOnCallerThread);

void BM_TwoBareFileReads(benchmark::State& state) {
  rig();
  const fs::path control = bench_dir() / a::kControlFile;
  const fs::path identity = bench_dir() / a::kInstallationIdFile;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zel::platform::read_whole_file(control));
    benchmark::DoNotOptimize(zel::platform::read_whole_file(identity));
  }
}
BENCHMARK(BM_TwoBareFileReads);

// Events delivered per second: queue a burst, flush the ingestion client, count what the stub took.
void BM_DeliveredEvents(benchmark::State& state) {
  zel::test::IngestStub stub(kKey);
  a::IngestionOptions options;
  options.queue_limit = 1'000'000;
  options.batch_size = 500;
  options.linger = 1ms;
  a::IngestionClient client(stub.endpoint(), kKey, a::before_send_filter, {}, options);
  const auto count = static_cast<std::size_t>(state.range(0));
  a::IngestEvent event{"product_area_opened",
                       zel::platform::Uuid::random_v4().text(),
                       zel::platform::Uuid::random_v4().text(),
                       "2026-12-17T08:00:00.000Z",
                       {}};
  event.properties["area"] = zel::json::Value::string("sonar");
  std::size_t delivered = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < count; ++i)
      client.enqueue(event);
    client.flush();
    delivered += count;
  }
  state.counters["events_per_second"] =
      benchmark::Counter(static_cast<double>(delivered), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DeliveredEvents)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FlushAgainstStalledService(benchmark::State& state) {
  zel::test::IngestStub stub(kKey);
  stub.stall(true);
  a::PostHogTransportConfig config{kKey, stub.endpoint(), true, {}};
  config.ingestion.request_timeout = 2000ms;
  config.ingestion.shutdown_limit = 200ms;
  auto transport = *a::PostHogTransport::create(config);
  a::AnalyticsEvent event;
  event.name = "app_started";
  event.occurred_at_ms = 1'700'000'000'000;
  for (auto _ : state) {
    (void)transport->capture(event);
    transport->flush();
  }
  transport->shutdown();
}
BENCHMARK(BM_FlushAgainstStalledService)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
