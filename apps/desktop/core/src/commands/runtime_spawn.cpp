#include "runtime_spawn.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

namespace zel::desktop {

namespace {

constexpr std::array<std::string_view, 4> kRuntimeCommands = {"claude", "codex", "codex-acp", "copilot"};

ipc::IpcError refused(std::string message) {
  return ipc::IpcError::make(ipc::IpcErrorKind::Invalid, std::move(message));
}

bool is_env_name(std::string_view name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  return std::ranges::all_of(name, [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

std::string command_list() {
  std::string out;
  for (auto name : kRuntimeCommands) {
    if (!out.empty()) out += ", ";
    out += name;
  }
  return out;
}

// An absolute path naming an existing directory (symbolic links followed).
std::expected<void, ipc::IpcError> check_directory(std::string_view what, std::string_view dir) {
  if (dir.empty()) return {};
  const std::filesystem::path path(dir);
  if (dir.find('\0') != std::string_view::npos || !path.is_absolute())
    return std::unexpected(refused(std::string(what) + " must be an absolute path: " + std::string(dir)));
  std::error_code ec;
  if (!std::filesystem::is_directory(path, ec))
    return std::unexpected(refused(std::string(what) + " is not an existing directory: " + std::string(dir)));
  return {};
}

} // namespace

std::span<const std::string_view> known_runtime_commands() {
  return kRuntimeCommands;
}

std::expected<void, ipc::IpcError> check_spawn_choice(const SpawnChoice& choice) {
  if (!choice.command.empty() &&
      std::ranges::find(kRuntimeCommands, choice.command) == kRuntimeCommands.end())
    return std::unexpected(refused("runtime command must be one of " + command_list() +
                                   " (a bare name, no path): " + std::string(choice.command)));
  for (const auto& arg : choice.args)
    if (arg.find('\0') != std::string::npos)
      return std::unexpected(refused("runtime argument contains a NUL byte"));
  if (auto dir = check_directory("runtime working directory", choice.cwd); !dir) return dir;
  for (const auto& name : choice.env_names)
    if (!is_env_name(name)) return std::unexpected(refused("not an environment variable name: " + name));
  return {};
}

std::expected<void, ipc::IpcError> check_spawn_choice(const contract::EnsureOpts& opts) {
  // The peer's own directory is where its runtime starts when no override is given.
  if (auto dir = check_directory("agent working directory", opts.cwd); !dir) return dir;
  return check_spawn_choice(SpawnChoice{opts.runtime_spawn_command, opts.runtime_spawn_args,
                                        opts.runtime_spawn_cwd, opts.runtime_env_allowlist});
}

std::expected<void, ipc::IpcError> check_spawn_choice(const contract::RuntimeTemplateOpts& opts) {
  return check_spawn_choice(
      SpawnChoice{opts.spawn_command, opts.spawn_args, opts.spawn_cwd, opts.env_allowlist});
}

} // namespace zel::desktop
