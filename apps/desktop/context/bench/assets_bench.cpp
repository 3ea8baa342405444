// Cost of serving one request from the embedded front-end: the table lookup
// and the Brotli decode of the asset, per kind of asset.

#include "zel/desktop/context/assets.hpp"

#include <benchmark/benchmark.h>

#include <string>

using namespace zel::desktop;

namespace {

// The largest asset of the table with this extension: the front-end's names
// change with every build.
std::string largest(std::string_view extension) {
  const AssetEntry* best = nullptr;
  for (const auto& entry : frontend_assets().entries)
    if (entry.key.ends_with(extension) && (!best || entry.plain_size > best->plain_size)) best = &entry;
  return best ? std::string(best->key) : std::string("/index.html");
}

void serve(benchmark::State& state, std::string path) {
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

BENCHMARK_CAPTURE(serve, entry_page, std::string("/"));
BENCHMARK_CAPTURE(serve, largest_script, largest(".js"));
BENCHMARK_CAPTURE(serve, largest_style_sheet, largest(".css"));
BENCHMARK_CAPTURE(serve, deep_link_fallback, std::string("/rooms/some/deep/link"));
BENCHMARK(lookup_only);

BENCHMARK_MAIN();
