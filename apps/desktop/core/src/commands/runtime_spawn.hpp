// The page chooses what an owned runtime spawns (command, arguments, working
// directory, passed-through environment names), and the daemon runs it:
// running the program the user chose is the point, so the choice goes to the
// daemon as given and the daemon's answer speaks. Only what no program start
// can carry is refused here: a NUL byte, which ends a C string.
#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "zel/contract/ensure_opts.hpp"
#include "zel/contract/runtime_template.hpp"
#include "zel/ipc/error.hpp"

namespace zel::desktop {

struct SpawnChoice {
  std::string_view command;
  std::span<const std::string> args;
  std::string_view cwd;
  std::span<const std::string> env_names;
};

// A refusal is an Invalid error naming the field that holds the NUL byte.
std::expected<void, ipc::IpcError> check_spawn_choice(const SpawnChoice& choice);

std::expected<void, ipc::IpcError> check_spawn_choice(const contract::EnsureOpts& opts);
std::expected<void, ipc::IpcError> check_spawn_choice(const contract::RuntimeTemplateOpts& opts);

} // namespace zel::desktop
