// What the update steps read of the machine they run on: the build's update
// constants (compiled in, or a stand-in's in tests), where the side programs
// and the running executable are, and the environment.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "zel/desktop/desktop_update/contracts.hpp"
#include "zel/desktop/supervision/daemon_control.hpp"
#include "zel/desktop/supervision/service_registration.hpp"

namespace zel::desktop_update {

struct BuildConstants {
  std::string version;
  std::string arch; // the processor the build runs on, as `uname -m` names it ("x86_64", "aarch64")
  std::optional<std::string> endpoint_base; // HTTPS base, no trailing slash
  std::optional<std::string> public_key;    // base64 of a minisign public-key file
  DesktopUpdateSurface surface = DesktopUpdateSurface::Full;
  DesktopUpdateRing default_ring = DesktopUpdateRing::Stable;
};

// The network limits of the check and the download; tests shorten them.
struct NetworkLimits {
  std::chrono::milliseconds connect{30000};
  std::chrono::milliseconds idle{60000};
};

struct UpdateHost {
  BuildConstants build;
  desktop::SupervisionHost supervision;            // side programs and environment
  std::optional<std::filesystem::path> executable; // the running executable, when known
  desktop::DaemonWaits waits;
  NetworkLimits limits;
};

// This build's constants, as compiled.
BuildConstants compiled_build_constants();

// The running process: compiled constants, its executable and environment.
UpdateHost process_update_host();

} // namespace zel::desktop_update
