#include "zel/desktop/context/app_context.hpp"

#include "zel/desktop/context/content_security.hpp"
#include "zel/desktop/records/release_identity.hpp"
#include "zel/version.hpp"

#include <png.h>

#include <cstdint>
#include <span>

namespace zel::desktop {

// Made by the build from the icon master (identity/).
std::span<const std::uint8_t> window_icon_png();

namespace {

// The application's icon at 32 x 32, as the build rasterised it from
// com.quarnel.zel.svg, in RGBA. The picture is the build's own, so it always
// decodes; were it ever not to, the windows would get a transparent icon.
std::array<std::uint8_t, 32 * 32 * 4> make_window_icon() {
  std::array<std::uint8_t, 32 * 32 * 4> pixels{};
  const auto png = window_icon_png();
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return pixels;
  if (image.width != 32 || image.height != 32) {
    png_image_free(&image);
    return pixels;
  }
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) pixels.fill(0);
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
  // Relative to the build's identity folder, where the build makes them.
  config.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                  "icons/icon.ico"};
  config.side_programs = {"binaries/zeld", "binaries/zel"};
  config.updater =
      UpdaterPluginSettings{current_release_identity().updater_public_key.value_or(std::string{}), "passive"};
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
  context.package =
      PackageInfo{context.config.product_name, std::string(build_version()),
                  "The Orvo desktop: rooms, agents and the local daemon in one window.", "zel-desktop"};
  context.isolation = isolation_settings_for(isolation_table.digest, *key);
  context.permissions = build_command_permissions();
  return context;
}

} // namespace zel::desktop
