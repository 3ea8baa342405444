// The release identity of a test build: its version, and the update service a
// test runs, named by ZEL_TEST_UPDATER_ENDPOINT_BASE and
// ZEL_TEST_UPDATER_PUBLIC_KEY (no update service while they are unset).
#include <cstdlib>
#include <optional>
#include <string>

#include "zel/desktop/records/release_identity.hpp"
#include "zel/version.hpp"

namespace zel::desktop {

namespace {

std::optional<std::string> setting(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

} // namespace

ReleaseIdentity current_release_identity() {
  return ReleaseIdentity{
      .schema = 2,
      .version = std::string(build_version()),
      .platform = "linux",
      .arch = "x86_64",
      .surface = "full",
      .updater_endpoint_base = setting("ZEL_TEST_UPDATER_ENDPOINT_BASE"),
      .updater_public_key = setting("ZEL_TEST_UPDATER_PUBLIC_KEY"),
      .default_ring = "stable",
      .hosted_analytics_enabled = true,
      .local_analytics_enabled = true,
  };
}

} // namespace zel::desktop
