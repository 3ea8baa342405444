#include "runtime_spawn.hpp"

#include <algorithm>

namespace zel::desktop {

namespace {

bool has_nul(std::string_view text) {
  return text.find('\0') != std::string_view::npos;
}

std::unexpected<ipc::IpcError> refused(std::string_view what) {
  return std::unexpected(
      ipc::IpcError::make(ipc::IpcErrorKind::Invalid, std::string(what) + " contains a NUL byte"));
}

} // namespace

std::expected<void, ipc::IpcError> check_spawn_choice(const SpawnChoice& choice) {
  if (has_nul(choice.command)) return refused("runtime command");
  if (std::ranges::any_of(choice.args, has_nul)) return refused("runtime argument");
  if (has_nul(choice.cwd)) return refused("runtime working directory");
  if (std::ranges::any_of(choice.env_names, has_nul)) return refused("environment variable name");
  return {};
}

std::expected<void, ipc::IpcError> check_spawn_choice(const contract::EnsureOpts& opts) {
  if (has_nul(opts.cwd)) return refused("agent working directory");
  return check_spawn_choice(SpawnChoice{opts.runtime_spawn_command, opts.runtime_spawn_args,
                                        opts.runtime_spawn_cwd, opts.runtime_env_allowlist});
}

std::expected<void, ipc::IpcError> check_spawn_choice(const contract::RuntimeTemplateOpts& opts) {
  return check_spawn_choice(
      SpawnChoice{opts.spawn_command, opts.spawn_args, opts.spawn_cwd, opts.env_allowlist});
}

} // namespace zel::desktop
