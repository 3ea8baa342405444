#include "zel/desktop/base/config_dir.hpp"

#include <cstdlib>
#include <mutex>

namespace zel::desktop {

namespace fs = std::filesystem;

namespace {

std::once_flag override_once;
std::optional<fs::path> override_value;

std::optional<std::string> non_empty(const EnvLookup& env, std::string_view name) {
  auto value = env(name);
  if (value && value->empty()) return std::nullopt;
  return value;
}

} // namespace

EnvLookup process_environment() {
  return [](std::string_view name) -> std::optional<std::string> {
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
  };
}

void set_config_dir_override(fs::path dir) {
  std::call_once(override_once, [&] { override_value = std::move(dir); });
}

std::optional<fs::path> config_dir_override() {
  return override_value;
}

fs::path windows_profile_base(const EnvLookup& env) {
  if (auto local = env("LOCALAPPDATA")) return *local;
  if (auto profile = env("USERPROFILE")) return *profile;
  auto drive = env("HOMEDRIVE");
  auto home = env("HOMEPATH");
  if (drive && home && !drive->empty() && !home->empty()) return *drive + *home;
  return ".";
}

fs::path unix_profile_base(const EnvLookup& env) {
  if (auto data = non_empty(env, "XDG_DATA_HOME")) return *data;
  if (auto home = non_empty(env, "HOME")) return fs::path(*home) / ".local" / "share";
  return ".";
}

fs::path resolve_config_dir_in(const std::optional<fs::path>& override_dir, const EnvLookup& env) {
  if (override_dir) return *override_dir;
  if (auto dir = env("ZEL_CONFIG_DIR")) return *dir;
#ifdef _WIN32
  return windows_profile_base(env) / "zel";
#else
  return unix_profile_base(env) / "zel";
#endif
}

fs::path resolve_config_dir() {
  return resolve_config_dir_in(config_dir_override(), process_environment());
}

fs::path daemon_socket_path() {
  return resolve_config_dir() / "zel.sock";
}

} // namespace zel::desktop
