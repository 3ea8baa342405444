#pragma once

#include "zel/json/codec.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace zel::desktop {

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

// The identity of this build, from its build settings: the one place the
// version, platform, update endpoint and update key of a build are read.
ReleaseIdentity current_release_identity();

} // namespace zel::desktop

ZEL_JSON_DECLARE(zel::desktop::ReleaseIdentity)
