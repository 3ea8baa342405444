// May this installation update itself, from which ring, and if not, why not.
// Also the user's ring, stored as "desktop-updater.json" in the
// configuration directory, under administrator policy.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "zel/desktop/desktop_update/contracts.hpp"
#include "zel/desktop/desktop_update/update_host.hpp"

namespace zel::desktop_update {

enum class DesktopPackageKind { Macos, Windows, LinuxAppImage };

// "macos_app", "windows_installed", "linux_appimage".
std::string_view package_kind_name(DesktopPackageKind kind);
// The variant name, as log lines print it.
std::string_view package_kind_debug(DesktopPackageKind kind);

struct EligibleReady {
  std::string public_key;
  std::string manifest_url;
  DesktopUpdateSurface surface = DesktopUpdateSurface::Full;
  bool passive_check_enabled = false;
  DesktopUpdateRing ring = DesktopUpdateRing::Stable;
  DesktopPackageKind package_kind = DesktopPackageKind::LinuxAppImage;
};
struct EligibleDisabled {
  std::string reason;
  DesktopUpdateSurface surface = DesktopUpdateSurface::Full;
  bool endpoint_configured = false;
  bool updater_enabled = false;
  bool passive_check_enabled = false;
  DesktopUpdateRing ring = DesktopUpdateRing::Stable;
  std::optional<DesktopPackageKind> package_kind;
};
struct EligibleUnsupported {
  std::string reason;
  DesktopUpdateSurface surface = DesktopUpdateSurface::Full;
  bool endpoint_configured = false;
  bool updater_enabled = false;
  bool passive_check_enabled = false;
  DesktopUpdateRing ring = DesktopUpdateRing::Stable;
};
using UpdaterEligibility = std::variant<EligibleReady, EligibleDisabled, EligibleUnsupported>;

inline constexpr std::string_view kRingFileName = "desktop-updater.json";

// The stored ring, or nothing when the file is missing, unreadable or invalid.
std::optional<DesktopUpdateRing> load_ring_state(const std::filesystem::path& config_dir);

// Policy's ring, else the stored ring, else the build's default.
DesktopUpdateRing ring_in_force(const std::filesystem::path& config_dir, const UpdateHost& host);

// The installation kind when this runs from an installed bundle.
std::optional<DesktopPackageKind> installed_bundle_kind(const UpdateHost& host);

UpdaterEligibility check_desktop_update_eligibility(const std::filesystem::path& config_dir,
                                                    const UpdateHost& host);
DesktopUpdateEligibility eligibility_view(const UpdaterEligibility& eligibility);
DesktopUpdateEligibility desktop_update_eligibility_view(const std::filesystem::path& config_dir,
                                                         const UpdateHost& host);

// Stores `ring` unless policy forbids it; the fresh view, or the refusal or
// write error text.
std::expected<DesktopUpdateEligibility, std::string>
write_desktop_update_ring(const std::filesystem::path& config_dir, DesktopUpdateRing ring,
                          const UpdateHost& host);

} // namespace zel::desktop_update
