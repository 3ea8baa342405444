// Effective settings with all three sources present, against the bare
// open/read/close of the same three files; and validate_server_url over the URL
// parser's corpus (compare with bench/node_url_bench.js over the same corpus).
#include "zel/managed_config/server_url.hpp"
#include "zel/managed_config/settings.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace zel::managed_config;

struct Sources {
  fs::path dir = fs::temp_directory_path() / ("zel-managed-bench-" + std::to_string(::getpid()));
  MachinePolicy policy{dir / "policy.json", ::getuid()};
  Sources() {
    fs::create_directories(dir / "onprem");
    std::ofstream(policy.file) << "{\"updates.ring\": \"beta\", \"screen.sonar.enabled\": false, "
                                  "\"discovery.lan.enabled\": false}";
    fs::permissions(policy.file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                     fs::perms::others_read);
    std::ofstream(dir / "managed-config.json")
        << "{\"updates.enabled\": false, \"experiments.enabled\": true, "
           "\"server.base_url\": \"https://corp.example.com\"}";
    std::ofstream(dir / "onprem" / "server.json")
        << "{\n  \"server.base_url\": \"https://onprem.example/\"\n}\n";
  }
  ~Sources() { fs::remove_all(dir); }
};

void BM_ResolveEffectiveSettings(benchmark::State& state) {
  Sources sources;
  for (auto _ : state) {
    auto settings = resolve_effective_settings(sources.dir, compiled_service_url(), {}, sources.policy);
    benchmark::DoNotOptimize(settings);
  }
}
BENCHMARK(BM_ResolveEffectiveSettings);

void BM_OpenReadCloseThreeFiles(benchmark::State& state) {
  Sources sources;
  const fs::path files[] = {sources.policy.file, sources.dir / "managed-config.json",
                            sources.dir / "onprem" / "server.json"};
  char buffer[4096];
  for (auto _ : state) {
    for (const auto& file : files) {
      int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
      benchmark::DoNotOptimize(::read(fd, buffer, sizeof buffer));
      ::close(fd);
    }
  }
}
BENCHMARK(BM_OpenReadCloseThreeFiles);

std::vector<std::string> corpus() {
  std::vector<std::string> lines;
  std::ifstream in(std::string(ZEL_SOURCE_DIR) + "/components/zel-url/tests/corpus.txt");
  for (std::string line; std::getline(in, line);)
    if (!line.starts_with("# ")) lines.push_back(line);
  return lines;
}

void BM_ValidateServerUrlCorpus(benchmark::State& state) {
  auto lines = corpus();
  for (auto _ : state)
    for (const auto& line : lines)
      benchmark::DoNotOptimize(validate_server_url(line));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}
BENCHMARK(BM_ValidateServerUrlCorpus);

} // namespace

BENCHMARK_MAIN();
