// The page chooses what an owned runtime spawns (command, arguments, working
// directory, passed-through environment names). Before such a choice goes to
// the daemon, which runs it, the desktop holds it to a safe shape: a bare
// command name of a known agent runtime, an argument vector that carries no
// NUL, an absolute directory that exists, and well-formed variable names.
#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "zel/contract/ensure_opts.hpp"
#include "zel/contract/runtime_template.hpp"
#include "zel/ipc/error.hpp"

namespace zel::desktop {

// The agent runtimes the desktop lets the page name as a spawn command.
std::span<const std::string_view> known_runtime_commands();

struct SpawnChoice {
  std::string_view command;
  std::span<const std::string> args;
  std::string_view cwd;
  std::span<const std::string> env_names;
};

// An empty command or directory leaves the choice to the daemon and passes.
// A refusal is an Invalid error naming what was refused.
std::expected<void, ipc::IpcError> check_spawn_choice(const SpawnChoice& choice);

std::expected<void, ipc::IpcError> check_spawn_choice(const contract::EnsureOpts& opts);
std::expected<void, ipc::IpcError> check_spawn_choice(const contract::RuntimeTemplateOpts& opts);

} // namespace zel::desktop
