#include "zel/desktop/context/app_context.hpp"

#include "zel/desktop/context/content_security.hpp"
#include "zel/desktop/records/release_identity.hpp"
#include "zel/version.hpp"

#include <algorithm>
#include <cmath>

namespace zel::desktop {
namespace {

// The application's mark at 32 x 32: a filled disc in the product colour with
// a soft edge, on transparency.
std::array<std::uint8_t, 32 * 32 * 4> make_window_icon() {
  std::array<std::uint8_t, 32 * 32 * 4> pixels{};
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      double distance = std::hypot(x + 0.5 - 16.0, y + 0.5 - 16.0);
      double coverage = std::clamp(14.5 - distance, 0.0, 1.0);
      auto* px = &pixels[static_cast<std::size_t>((y * 32 + x) * 4)];
      px[0] = 0x4f;
      px[1] = 0x46;
      px[2] = 0xe5;
      px[3] = static_cast<std::uint8_t>(std::lround(coverage * 255));
    }
  return pixels;
}

} // namespace

ApplicationConfig build_application_config() {
  ApplicationConfig config;
  config.identifier = "com.quarnel.zel";
  config.product_name = "zel";
  config.windows.push_back(WindowSettings{.label = std::string(kMainWindowLabel),
                                          .url = "index.html",
                                          .title = "Zel",
                                          .width = 1100,
                                          .height = 720,
                                          .min_width = 600,
                                          .min_height = 480,
                                          .position = std::nullopt,
                                          .visible = false,
                                          .hidden_title = true});
  config.security = SecuritySettings{std::string(kContentSecurityPolicy), "../src-isolation"};
  config.dev_url = "http://localhost:1420/";
  config.frontend_dist = "../dist";
  config.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns", "icons/icon.ico"};
  config.side_programs = {"binaries/zeld", "binaries/zel"};
  config.updater = UpdaterPluginSettings{
      current_release_identity().updater_public_key.value_or(std::string{}), "passive"};
  return config;
}

std::expected<ApplicationContext, std::string> build_application_context(const AssetTable& assets,
                                                                         const AssetTable& isolation_table) {
  auto key = make_frame_key();
  if (!key) return std::unexpected(key.error());
  ApplicationContext context;
  context.config = build_application_config();
  context.assets = &assets;
  context.isolation_table = &isolation_table;
  context.window_icon = make_window_icon();
  context.package = PackageInfo{context.config.product_name, std::string(build_version()),
                                "The Orvo desktop: rooms, agents and the local daemon in one window.", "zel-desktop"};
  context.isolation = isolation_settings_for(isolation_table.digest, *key);
  context.permissions = build_command_permissions();
  return context;
}

} // namespace zel::desktop
