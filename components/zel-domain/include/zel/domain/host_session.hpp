#pragma once
// How a host session's runtime is owned, reached and spawned, as the daemon
// reports it inside host-session views and as the page passes it in ensure
// options. The desktop carries these values; it never acts on them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zel/domain/ids.hpp"
#include "zel/json/codec.hpp"

namespace zel::domain {

enum class HostRuntime { AttachInbox, Owned };

enum class HostTransport { AttachInbox, Acp, CodexAppServer, CopilotSdk, Pty };

enum class HostAuthMode { Inherit, Subscription, ApiKey };

enum class CodexControlChannel { Stdio, WebSocket };

struct HostSandboxSpawn {
  bool enabled = false;
  std::string name;
  std::string agent;
  std::vector<std::string> kits;
  bool no_clone = false;
  bool operator==(const HostSandboxSpawn&) const = default;
};

// Spawn command, arguments and environment names are passed through as text;
// nothing here resolves paths or runs a shell.
struct HostSpawnDescriptor {
  std::string command;
  std::vector<std::string> args;
  std::string cwd;
  std::vector<std::string> env_allowlist;
  HostAuthMode auth_mode = HostAuthMode::Inherit;
  std::string runtime_version;
  HostSandboxSpawn sandbox;
  bool operator==(const HostSpawnDescriptor&) const = default;
};

struct HostCodexOptions {
  CodexControlChannel control_channel = CodexControlChannel::Stdio;
  std::uint32_t disposition_tools_version = 0;
  bool operator==(const HostCodexOptions&) const = default;
};

struct HostThreadSettings {
  std::optional<std::string> model;
  std::optional<std::string> reasoning_effort;
  std::optional<std::string> approval_policy;
  std::optional<std::string> sandbox_mode;
  std::optional<bool> web_search;
  std::optional<std::uint64_t> compact_at_tokens;
  bool operator==(const HostThreadSettings&) const = default;
};

struct HostRuntimeConfig {
  RuntimeSessionId session_id;
  HostRuntime mode = HostRuntime::AttachInbox;
  HostTransport transport = HostTransport::AttachInbox;
  HostSpawnDescriptor spawn;
  HostCodexOptions codex;
  HostThreadSettings thread;
  bool operator==(const HostRuntimeConfig&) const = default;
};

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::HostRuntime)
ZEL_JSON_DECLARE(zel::domain::HostTransport)
ZEL_JSON_DECLARE(zel::domain::HostAuthMode)
ZEL_JSON_DECLARE(zel::domain::CodexControlChannel)
ZEL_JSON_DECLARE(zel::domain::HostSandboxSpawn)
ZEL_JSON_DECLARE(zel::domain::HostSpawnDescriptor)
ZEL_JSON_DECLARE(zel::domain::HostCodexOptions)
ZEL_JSON_DECLARE(zel::domain::HostThreadSettings)
ZEL_JSON_DECLARE(zel::domain::HostRuntimeConfig)
