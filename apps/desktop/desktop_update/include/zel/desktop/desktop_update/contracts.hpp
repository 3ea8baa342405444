// The vocabulary of desktop updates: ring, surface, error codes and the
// records that reach the page (eligibility, check, prepare and install
// results, progress events). Data only; the update steps fill them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "zel/json/codec.hpp"

namespace zel::desktop_update {

// The release stream the desktop follows.
enum class DesktopUpdateRing { Stable, Beta, Nightly };

// The product surface whose update stream a build follows.
enum class DesktopUpdateSurface { Public, Full };

constexpr std::string_view wire_name(DesktopUpdateRing ring) {
  switch (ring) {
  case DesktopUpdateRing::Stable:
    return "stable";
  case DesktopUpdateRing::Beta:
    return "beta";
  case DesktopUpdateRing::Nightly:
    return "nightly";
  }
  return "stable";
}

constexpr std::string_view wire_name(DesktopUpdateSurface surface) {
  return surface == DesktopUpdateSurface::Public ? "public" : "full";
}

// Why an update step was refused or failed; written by variant name.
enum class DesktopUpdateErrorCode {
  AlreadyInstalling,
  NoUpdate,
  Disabled,
  Unsupported,
  NotAppBundle,
  ForeignSupervisor,
  DaemonStillRunning,
  DesktopUpdateNotPublished,
  ManifestInvalid,
  DownloadFailed,
  SignatureRejected,
  HandoffFailed,
  InstallFailed,
  PreApplyRestoreFailed,
  RelaunchFailed,
};

std::string_view code_name(DesktopUpdateErrorCode code);

// The failure of any update step: the sentence the page shows and its cause.
struct DesktopUpdateError {
  std::string message;
  DesktopUpdateErrorCode code = DesktopUpdateErrorCode::InstallFailed;
};

// Whether this installation can update itself now, and why not.
struct DesktopUpdateEligibility {
  bool can_install = false;
  bool desktop_is_app_bundle = false;
  bool desktop_updater_supported = false;
  bool endpoint_configured = false;
  bool updater_enabled = false;
  bool passive_check_enabled = false;
  std::optional<std::string> package_kind;
  DesktopUpdateSurface surface = DesktopUpdateSurface::Full;
  DesktopUpdateRing ring = DesktopUpdateRing::Stable;
  std::optional<DesktopUpdateErrorCode> code;
  std::optional<std::string> reason;
};

namespace check {
struct Available {
  std::string version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  DesktopUpdateSurface surface = DesktopUpdateSurface::Full;
  DesktopUpdateRing ring = DesktopUpdateRing::Stable;
};
struct NoUpdate {
  DesktopUpdateSurface surface = DesktopUpdateSurface::Full;
  DesktopUpdateRing ring = DesktopUpdateRing::Stable;
};
struct Disabled {};
struct Unsupported {
  std::string reason;
};
struct Error {
  DesktopUpdateErrorCode code = DesktopUpdateErrorCode::ManifestInvalid;
  std::string message;
  std::optional<DesktopUpdateSurface> surface;
  std::optional<DesktopUpdateRing> ring;
};
} // namespace check

struct DesktopUpdateCheckResult
    : std::variant<check::Available, check::NoUpdate, check::Disabled, check::Unsupported, check::Error> {
  using variant::variant;
};

namespace install {
struct NoUpdate {};
struct Installed {
  std::string version;
};
struct Disabled {};
struct Unsupported {
  std::string reason;
};
struct Error {
  DesktopUpdateErrorCode code = DesktopUpdateErrorCode::InstallFailed;
  std::string message;
};
} // namespace install

struct DesktopUpdateInstallResult : std::variant<install::NoUpdate, install::Installed, install::Disabled,
                                                 install::Unsupported, install::Error> {
  using variant::variant;
};

namespace handoff {
struct Ready {};
struct Warned {
  std::string reason;
};
struct Supervised {
  std::string detail;
};
struct Blocked {
  DesktopUpdateErrorCode code = DesktopUpdateErrorCode::HandoffFailed;
  std::string reason;
};
} // namespace handoff

// The outlook for handing the daemon over before an install.
struct HandoffResult : std::variant<handoff::Ready, handoff::Warned, handoff::Supervised, handoff::Blocked> {
  using variant::variant;
};

namespace progress {
struct Checking {};
struct Preparing {};
struct DownloadStarted {
  std::optional<std::uint64_t> content_length;
};
struct DownloadProgress {
  std::uint64_t downloaded = 0;
  std::optional<std::uint64_t> content_length;
};
struct DownloadFinished {};
struct Verified {};
struct Snapshotting {};
struct HandoffStopping {};
struct Installing {};
struct Relaunching {};
struct RollingBack {};
} // namespace progress

// The payload of "desktop-update-progress".
struct DesktopUpdateProgress
    : std::variant<progress::Checking, progress::Preparing, progress::DownloadStarted,
                   progress::DownloadProgress, progress::DownloadFinished, progress::Verified,
                   progress::Snapshotting, progress::HandoffStopping, progress::Installing,
                   progress::Relaunching, progress::RollingBack> {
  using variant::variant;
};

} // namespace zel::desktop_update

ZEL_JSON_DECLARE(zel::desktop_update::DesktopUpdateRing)
ZEL_JSON_DECLARE(zel::desktop_update::DesktopUpdateSurface)
ZEL_JSON_DECLARE(zel::desktop_update::DesktopUpdateErrorCode)
ZEL_JSON_DECLARE(zel::desktop_update::DesktopUpdateEligibility)
ZEL_JSON_DECLARE(zel::desktop_update::DesktopUpdateCheckResult)
ZEL_JSON_DECLARE(zel::desktop_update::DesktopUpdateInstallResult)
ZEL_JSON_DECLARE(zel::desktop_update::HandoffResult)
ZEL_JSON_DECLARE(zel::desktop_update::DesktopUpdateProgress)
