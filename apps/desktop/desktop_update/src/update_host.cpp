#include "zel/desktop/desktop_update/update_host.hpp"

#include "zel/desktop/records/release_identity.hpp"

namespace zel::desktop_update {

BuildConstants compiled_build_constants() {
  desktop::ReleaseIdentity identity = desktop::current_release_identity();
  return BuildConstants{.version = std::move(identity.version),
                        .arch = std::move(identity.arch),
                        .endpoint_base = std::move(identity.updater_endpoint_base),
                        .public_key = std::move(identity.updater_public_key),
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

} // namespace zel::desktop_update
