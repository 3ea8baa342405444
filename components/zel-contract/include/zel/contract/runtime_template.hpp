#pragma once

#include <optional>
#include <string>
#include <vector>

#include "zel/domain/host_session.hpp"
#include "zel/json/codec.hpp"

namespace zel::contract {

// Whether saving a template only changes future sessions or also updates and
// restarts the live sessions derived from it.
enum class RuntimeTemplateApplyMode {
  NewSessionsOnly,
  ApplyAndRestart,
};

// A parked owned-runtime template of a local peer, as the page sends it for
// `test_runtime` and `save_runtime_template`. Passed to the daemon unchanged:
// the spawn command, arguments and environment names are the page's choice and
// are only ever checked by the daemon that spawns them.
struct RuntimeTemplateOpts {
  std::string host_session;
  std::string provider;
  std::string transport;
  std::string spawn_command;
  std::vector<std::string> spawn_args;
  std::string spawn_cwd;
  std::vector<std::string> env_allowlist;
  std::string auth_mode;
  std::string runtime_version;
  std::optional<zel::domain::HostSandboxSpawn> sandbox;
  zel::domain::HostCodexOptions codex;
  RuntimeTemplateApplyMode apply_mode = RuntimeTemplateApplyMode::NewSessionsOnly;

  bool operator==(const RuntimeTemplateOpts&) const = default;
};

} // namespace zel::contract

ZEL_JSON_DECLARE(zel::contract::RuntimeTemplateApplyMode)
ZEL_JSON_DECLARE(zel::contract::RuntimeTemplateOpts)
