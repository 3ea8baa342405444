// Cost of serving one request from the embedded front-end: the table lookup
// and the Brotli decode of the asset, per kind of asset.

#include "zel/desktop/assets.hpp"

#include <benchmark/benchmark.h>

using namespace zel::desktop;

namespace {

void serve(benchmark::State& state, const char* path) {
  const auto& table = frontend_assets();
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto served = serve_asset(table, path);
    benchmark::DoNotOptimize(served);
    bytes += served ? served->bytes.size() : 0;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void lookup_only(benchmark::State& state) {
  const auto& table = frontend_assets();
  for (auto _ : state) {
    auto hashes = hashes_for_page(table, "/index.html");
    benchmark::DoNotOptimize(hashes);
  }
}

} // namespace

BENCHMARK_CAPTURE(serve, entry_page, "/");
BENCHMARK_CAPTURE(serve, script, "/assets/main.js");
BENCHMARK_CAPTURE(serve, style_sheet, "/assets/style.css");
BENCHMARK_CAPTURE(serve, deep_link_fallback, "/rooms/some/deep/link");
BENCHMARK(lookup_only);

BENCHMARK_MAIN();
