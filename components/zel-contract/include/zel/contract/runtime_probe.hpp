#pragma once

#include <cstdint>
#include <string>

#include "zel/json/codec.hpp"

namespace zel::contract {

// Result of a daemon-side spawn/handshake/teardown probe of a runtime command.
struct RuntimeProbeResult {
  bool ok = false;
  std::string message;
  std::int32_t child_pid = 0;

  bool operator==(const RuntimeProbeResult&) const = default;
};

// Docker Sandbox capability observed on the daemon's machine.
struct DockerSandboxSupport {
  bool installed = false;
  bool usable = false;
  std::string executable;
  std::string version;
  std::string message;

  bool operator==(const DockerSandboxSupport&) const = default;
};

} // namespace zel::contract

ZEL_JSON_DECLARE(zel::contract::RuntimeProbeResult)
ZEL_JSON_DECLARE(zel::contract::DockerSandboxSupport)
