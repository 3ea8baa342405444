#include "zel/desktop/desktop_update/release_identity.hpp"

#include "build_constants.hpp"
#include "zel/desktop/base/atomic_file.hpp"
#include "zel/desktop/desktop_update/contracts.hpp"
#include "zel/desktop/desktop_update/update_host.hpp"
#include "zel/json/define.hpp"
#include "zel/version.hpp"

using namespace zel::json;

ZEL_JSON_DEFINE(zel::desktop_update::ReleaseIdentity,
                record<Self>("ReleaseIdentity", "zel_desktop::desktop_update::release_identity")
                    .rename_all(Rename::CamelCase)
                    .fields(field("schema", &Self::schema), field("version", &Self::version),
                            field("platform", &Self::platform), field("arch", &Self::arch),
                            field("surface", &Self::surface),
                            field("updater_endpoint_base", &Self::updater_endpoint_base),
                            field("updater_public_key", &Self::updater_public_key),
                            field("default_ring", &Self::default_ring),
                            field("hosted_analytics_enabled", &Self::hosted_analytics_enabled),
                            field("local_analytics_enabled", &Self::local_analytics_enabled)))

namespace zel::desktop_update {

ReleaseIdentity current_release_identity() {
  const BuildConstants build = compiled_build_constants();
  return ReleaseIdentity{
      .schema = 2,
      .version = build.version,
      .platform = ZEL_BUILD_PLATFORM,
      .arch = ZEL_BUILD_ARCH,
      .surface = std::string(wire_name(build.surface)),
      .updater_endpoint_base = build.endpoint_base,
      .updater_public_key = build.public_key,
      .default_ring = std::string(wire_name(build.default_ring)),
      .hosted_analytics_enabled = true,
      .local_analytics_enabled = true,
  };
}

std::optional<std::string> write_release_identity(const std::filesystem::path& path) {
  auto written = desktop::write_json_atomically(path, current_release_identity());
  if (!written) return written.error().text();
  return std::nullopt;
}

} // namespace zel::desktop_update
