#include "zel/desktop/desktop_update/eligibility.hpp"

#include <fstream>
#include <sstream>

#include "zel/desktop/base/atomic_file.hpp"
#include "zel/desktop/desktop_update/update_policy.hpp"
#include "zel/desktop/supervision/side_programs.hpp"
#include "zel/json/define.hpp"
#include "zel/url.hpp"

namespace zel::desktop_update {
struct RingState {
  DesktopUpdateRing ring = DesktopUpdateRing::Stable;
};
} // namespace zel::desktop_update

ZEL_JSON_DECLARE(zel::desktop_update::RingState)

using namespace zel::json;

ZEL_JSON_DEFINE(zel::desktop_update::RingState, record<Self>("RingState", "zel_desktop::desktop_update::ring")
                                                    .fields(field("ring", &Self::ring)))

namespace zel::desktop_update {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPolicyDisabled = "In-app desktop updates are disabled by administrator policy.";
constexpr std::string_view kEnvDisabled = "In-app desktop updates are disabled by ZEL_DESKTOP_UPDATER.";
constexpr std::string_view kNotConfigured =
    "This build does not contain updater endpoint and public-key configuration.";
constexpr std::string_view kNotBundle = "This build is not running from an installed desktop bundle.";

bool blank(const std::optional<std::string>& value) {
  return !value || url::trim_whitespace(*value).empty();
}

bool regular_file(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

} // namespace

std::string_view package_kind_name(DesktopPackageKind kind) {
  switch (kind) {
  case DesktopPackageKind::Macos:
    return "macos_app";
  case DesktopPackageKind::Windows:
    return "windows_installed";
  case DesktopPackageKind::LinuxAppImage:
    return "linux_appimage";
  }
  return "linux_appimage";
}

std::string_view package_kind_debug(DesktopPackageKind kind) {
  switch (kind) {
  case DesktopPackageKind::Macos:
    return "Macos";
  case DesktopPackageKind::Windows:
    return "Windows";
  case DesktopPackageKind::LinuxAppImage:
    return "LinuxAppImage";
  }
  return "LinuxAppImage";
}

std::optional<DesktopUpdateRing> load_ring_state(const fs::path& config_dir) {
  std::ifstream in(config_dir / kRingFileName, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  auto state = json::from_text<RingState>(text.str());
  if (!state) return std::nullopt;
  return state->ring;
}

DesktopUpdateRing ring_in_force(const fs::path& config_dir, const UpdateHost& host) {
  if (auto managed = read_update_policy(config_dir).ring) return *managed;
  if (auto stored = load_ring_state(config_dir)) return *stored;
  return host.build.default_ring;
}

// An AppImage: APPIMAGE names an absolute regular file, and the running
// executable has `zel` and `zeld` beside it.
std::optional<DesktopPackageKind> installed_bundle_kind(const UpdateHost& host) {
  if (!host.executable || !regular_file(*host.executable)) return std::nullopt;
  const auto& dir = host.supervision.side_program_dir;
  if (!dir) return std::nullopt;
  if (!desktop::find_side_program_in(*dir, "zel", {"zel-desktop", "zeld"})) return std::nullopt;
  if (!desktop::find_side_program_in(*dir, "zeld", {})) return std::nullopt;
  auto appimage = host.supervision.env ? host.supervision.env("APPIMAGE") : std::nullopt;
  if (!appimage || appimage->empty()) return std::nullopt;
  const fs::path image(*appimage);
  if (!image.is_absolute() || !regular_file(image)) return std::nullopt;
  return DesktopPackageKind::LinuxAppImage;
}

UpdaterEligibility check_desktop_update_eligibility(const fs::path& config_dir, const UpdateHost& host) {
  const auto env = [&](std::string_view name) -> std::optional<std::string> {
    return host.supervision.env ? host.supervision.env(name) : std::nullopt;
  };
  const auto kind = installed_bundle_kind(host);
  const UpdatePolicy policy = read_update_policy(config_dir);
  DesktopUpdateRing ring = host.build.default_ring;
  if (policy.ring)
    ring = *policy.ring;
  else if (auto stored = load_ring_state(config_dir))
    ring = *stored;
  const DesktopUpdateSurface surface = host.build.surface;

  const bool endpoint_configured = !blank(host.build.endpoint_base) && !blank(host.build.public_key);
  const bool policy_off = policy.enabled == false;
  bool updater_enabled = !policy_off;
  if (updater_enabled) updater_enabled = env("ZEL_DESKTOP_UPDATER") != std::optional<std::string>("0");
  const auto no_check = env("ZEL_NO_UPDATE_CHECK");
  const bool passive =
      endpoint_configured && updater_enabled && (!no_check || no_check->empty() || *no_check == "0");

  if (!updater_enabled)
    return EligibleDisabled{std::string(policy_off ? kPolicyDisabled : kEnvDisabled),
                            surface,
                            endpoint_configured,
                            updater_enabled,
                            passive,
                            ring,
                            kind};
  if (!endpoint_configured)
    return EligibleDisabled{
        std::string(kNotConfigured), surface, endpoint_configured, updater_enabled, passive, ring, kind};
  if (!kind)
    return EligibleUnsupported{std::string(kNotBundle), surface, endpoint_configured,
                               updater_enabled,         passive, ring};
  std::string url = *host.build.endpoint_base + "/" + std::string(wire_name(surface)) + "/" +
                    std::string(wire_name(ring)) + "/latest.json";
  return EligibleReady{*host.build.public_key, std::move(url), surface, passive, ring, *kind};
}

DesktopUpdateEligibility eligibility_view(const UpdaterEligibility& eligibility) {
  DesktopUpdateEligibility view;
  if (const auto* ready = std::get_if<EligibleReady>(&eligibility)) {
    view = {.can_install = true,
            .desktop_is_app_bundle = true,
            .desktop_updater_supported = true,
            .endpoint_configured = true,
            .updater_enabled = true,
            .passive_check_enabled = ready->passive_check_enabled,
            .package_kind = std::string(package_kind_name(ready->package_kind)),
            .surface = ready->surface,
            .ring = ready->ring,
            .code = std::nullopt,
            .reason = std::nullopt};
  } else if (const auto* disabled = std::get_if<EligibleDisabled>(&eligibility)) {
    const bool bundle = disabled->package_kind.has_value();
    view = {.can_install = false,
            .desktop_is_app_bundle = bundle,
            .desktop_updater_supported = bundle,
            .endpoint_configured = disabled->endpoint_configured,
            .updater_enabled = disabled->updater_enabled,
            .passive_check_enabled = disabled->passive_check_enabled,
            .package_kind = bundle ? std::optional(std::string(package_kind_name(*disabled->package_kind)))
                                   : std::nullopt,
            .surface = disabled->surface,
            .ring = disabled->ring,
            .code = DesktopUpdateErrorCode::Disabled,
            .reason = disabled->reason};
  } else {
    const auto& unsupported = std::get<EligibleUnsupported>(eligibility);
    view = {.can_install = false,
            .desktop_is_app_bundle = false,
            .desktop_updater_supported = false,
            .endpoint_configured = unsupported.endpoint_configured,
            .updater_enabled = unsupported.updater_enabled,
            .passive_check_enabled = unsupported.passive_check_enabled,
            .package_kind = std::nullopt,
            .surface = unsupported.surface,
            .ring = unsupported.ring,
            .code = DesktopUpdateErrorCode::Unsupported,
            .reason = unsupported.reason};
  }
  return view;
}

DesktopUpdateEligibility desktop_update_eligibility_view(const fs::path& config_dir, const UpdateHost& host) {
  return eligibility_view(check_desktop_update_eligibility(config_dir, host));
}

std::expected<DesktopUpdateEligibility, std::string>
write_desktop_update_ring(const fs::path& config_dir, DesktopUpdateRing ring, const UpdateHost& host) {
  const UpdatePolicy policy = read_update_policy(config_dir);
  if (policy.enabled == false)
    return std::unexpected(std::string("updates.enabled is disabled by administrator policy"));
  if (policy.ring) return std::unexpected(std::string("updates.ring is locked by administrator policy"));
  if (auto written = desktop::write_json_atomically(config_dir / kRingFileName, RingState{ring}); !written)
    return std::unexpected(written.error().text());
  return desktop_update_eligibility_view(config_dir, host);
}

} // namespace zel::desktop_update
