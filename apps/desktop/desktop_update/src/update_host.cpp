#include "zel/desktop/desktop_update/update_host.hpp"

#include "build_constants.hpp"
#include "zel/version.hpp"

namespace zel::desktop_update {

namespace {

std::optional<std::string> build_setting(std::string_view value) {
  if (value.empty()) return std::nullopt;
  return std::string(value);
}

}  // namespace

BuildConstants compiled_build_constants() {
  return BuildConstants{.version = std::string(build_version()),
                        .endpoint_base = build_setting(ZEL_UPDATER_ENDPOINT_BASE),
                        .public_key = build_setting(ZEL_UPDATER_PUBLIC_KEY),
                        .surface = DesktopUpdateSurface::Full,
                        .default_ring = DesktopUpdateRing::Stable};
}

UpdateHost process_update_host() {
  UpdateHost host;
  host.build = compiled_build_constants();
  host.supervision = desktop::process_supervision_host();
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) host.executable = exe;
  return host;
}

}  // namespace zel::desktop_update
