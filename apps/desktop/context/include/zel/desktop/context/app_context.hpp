#pragma once
// The application's configuration and the context the shell is built from:
// identity, windows, security, front-end sources, packaging, updater settings,
// the embedded tables, the isolation settings and the permission tables.

#include "zel/desktop/context/assets.hpp"
#include "zel/desktop/context/isolation.hpp"
#include "zel/desktop/context/permissions.hpp"

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace zel::desktop {

struct WindowSettings {
  std::string label;
  std::string url; // a path into the embedded front-end
  std::string title;
  double width = 0, height = 0;
  double min_width = 0, min_height = 0;
  std::optional<std::pair<double, double>> position;
  bool visible = true;
  bool hidden_title = false; // overlaid title bar: takes effect on macOS only
};

struct SecuritySettings {
  std::string policy;           // the page policy, completed per page
  std::string isolation_folder; // "../src-isolation"
};

struct UpdaterPluginSettings {
  std::string pubkey;       // minisign public key (base64 of the key file); empty: not configured
  std::string install_mode; // "passive"
};

struct ApplicationConfig {
  std::string identifier;
  std::string product_name;
  std::vector<WindowSettings> windows; // created at start
  SecuritySettings security;
  std::string dev_url;       // no build of this project loads it: windows load the embedded front-end
  std::string frontend_dist; // "../dist"
  std::vector<std::string> icons;
  std::vector<std::string> side_programs;
  UpdaterPluginSettings updater;
};

struct PackageInfo {
  std::string name;
  std::string version;
  std::string description;
  std::string package_name;
};

struct ApplicationContext {
  ApplicationConfig config;
  const AssetTable* assets = nullptr;                  // the front-end, used in place
  const AssetTable* isolation_table = nullptr;         // the frame's two files
  std::array<std::uint8_t, 32 * 32 * 4> window_icon{}; // RGBA
  PackageInfo package;
  IsolationSettings isolation;
  CommandPermissions permissions;
};

inline constexpr std::string_view kMainWindowLabel = "main";

// The fixed configuration document.
ApplicationConfig build_application_config();

// The whole context, with a fresh frame key; fails only when the secure
// random source does.
std::expected<ApplicationContext, std::string> build_application_context(const AssetTable& assets,
                                                                         const AssetTable& isolation_table);

} // namespace zel::desktop
