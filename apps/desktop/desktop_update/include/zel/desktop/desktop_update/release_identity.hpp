#pragma once

#include "zel/json/codec.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace zel::desktop_update {

// Which desktop build this is and how it updates, as written by
// `--write-desktop-release-identity`. Keys are written in field order.
struct ReleaseIdentity {
  std::uint32_t schema = 2;
  std::string version;
  std::string platform;
  std::string arch;
  std::string surface;
  std::optional<std::string> updater_endpoint_base;
  std::optional<std::string> updater_public_key;
  std::string default_ring;
  bool hosted_analytics_enabled = true;
  bool local_analytics_enabled = true;
};

// The identity of this build, from its build constants.
ReleaseIdentity current_release_identity();

// Writes this build's identity to `path` by atomic replacement; the error
// text on failure.
std::optional<std::string> write_release_identity(const std::filesystem::path& path);

} // namespace zel::desktop_update

ZEL_JSON_DECLARE(zel::desktop_update::ReleaseIdentity)
