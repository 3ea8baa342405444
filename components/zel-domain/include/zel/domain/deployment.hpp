#pragma once
// The daemon's redacted view of which service deployment it works against.

#include <optional>
#include <string>
#include <vector>

#include "zel/json/codec.hpp"

namespace zel::domain {

enum class DeploymentSource {
  WindowsMachinePolicy,
  MacOsManagedPreference,
  LinuxMachinePolicy,
  UserConfigurationFile,
  LocalOnPrem,
  DevelopmentEnvironment,
  CompiledCloud,
};

enum class DeploymentCompatibility { Compatible, Incompatible, Unknown };

struct DeploymentStatus {
  std::optional<std::string> hostname;
  DeploymentSource source = DeploymentSource::CompiledCloud;
  bool locked = false;
  bool pinned = false;
  DeploymentCompatibility compatibility = DeploymentCompatibility::Unknown;
  std::optional<std::string> error;
  std::vector<std::string> affected_profiles;
  std::string fingerprint;
  bool operator==(const DeploymentStatus&) const = default;
};

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::DeploymentSource)
ZEL_JSON_DECLARE(zel::domain::DeploymentCompatibility)
ZEL_JSON_DECLARE(zel::domain::DeploymentStatus)
