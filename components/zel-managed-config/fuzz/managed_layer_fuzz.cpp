// Any bytes as "managed-config.json": reading and merging never crash, and a
// source either yields values or exactly one error.
#include "zel/managed_config/settings.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  // One folder per process, removed when the run ends (kept alive for that).
  static const fs::path& dir = *[] {
    static const auto* made =
        new fs::path(fs::temp_directory_path() / ("zel-managed-fuzz-" + std::to_string(::getpid())));
    fs::create_directories(*made);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(*made, ignored);
    });
    return made;
  }();
  std::ofstream(dir / "managed-config.json", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  auto layer = zel::managed_config::read_managed_layer_file(
      dir / "managed-config.json", zel::managed_config::ManagedConfigSource::UserConfigurationFile);
  if (!layer.errors.empty() && (layer.errors.size() != 1 || !layer.values.empty())) std::abort();
  zel::managed_config::ManagedConfig config;
  zel::managed_config::merge_managed_layer(config, layer);
  auto settings = zel::managed_config::resolve_effective_settings(
      dir, zel::managed_config::compiled_service_url(), {}, {dir / "absent-policy.json", 0});
  if (settings.values.size() != 19 || settings.revision.size() != 71) std::abort();
  return 0;
}
