#pragma once
// Parameters of the daemon's ensure operation, as the page sends them.
// Every text travels exactly as the page sent it: the spawn command, its
// arguments, the environment names and the paths are never interpreted,
// resolved or run here. The command that accepts them is where a guard belongs.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zel/domain/host_session.hpp"
#include "zel/json/codec.hpp"

namespace zel::contract {

struct EnsureOpts {
  std::string profile;
  std::string scope;
  std::string cwd;
  std::string agent_name;
  std::string agent_description;
  std::string host;
  std::string team_name;
  std::string teammate_name;
  std::int32_t host_pid = 0;
  std::string agent_session_provider;
  std::string agent_session_id;
  std::string agent_session_path;
  bool auto_session = false;
  std::string room;
  std::string host_session;
  std::string runtime_mode;
  std::string runtime_transport;
  std::string runtime_spawn_command;
  std::vector<std::string> runtime_spawn_args;
  std::string runtime_spawn_cwd;
  std::vector<std::string> runtime_env_allowlist;
  std::string runtime_auth_mode;
  std::string runtime_version;
  domain::HostThreadSettings runtime_thread;
  std::optional<domain::HostSandboxSpawn> runtime_sandbox;
  std::optional<domain::HostCodexOptions> runtime_codex;
  std::string runtime_template_id;
  bool operator==(const EnsureOpts&) const = default;
};

} // namespace zel::contract

ZEL_JSON_DECLARE(zel::contract::EnsureOpts)
