#include "zel/desktop/records/release_identity.hpp"

#include "build_constants.hpp"
#include "zel/json/define.hpp"
#include "zel/version.hpp"

#include <string_view>

using namespace zel::json;

ZEL_JSON_DEFINE(zel::desktop::ReleaseIdentity,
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

namespace zel::desktop {
namespace {

std::optional<std::string> build_setting(std::string_view value) {
  if (value.empty()) return std::nullopt;
  return std::string(value);
}

} // namespace

ReleaseIdentity current_release_identity() {
  return ReleaseIdentity{
      .schema = 2,
      .version = std::string(build_version()),
      .platform = ZEL_BUILD_PLATFORM,
      .arch = std::string(build_arch()),
      .surface = "full",
      .updater_endpoint_base = build_setting(ZEL_UPDATER_ENDPOINT_BASE),
      .updater_public_key = build_setting(ZEL_UPDATER_PUBLIC_KEY),
      .default_ring = "stable",
      .hosted_analytics_enabled = true,
      .local_analytics_enabled = true,
  };
}

} // namespace zel::desktop
