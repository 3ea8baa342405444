// The three steps that talk to the update service: the check (is a newer
// release published for this ring?), the download (fetch the package with
// progress, verify its signature) and the apply (replace the AppImage).
// All three block; callers on the asynchronous runtime use the blocking pool.
#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "zel/desktop/desktop_update/contracts.hpp"
#include "zel/desktop/desktop_update/eligibility.hpp"
#include "zel/desktop/desktop_update/update_host.hpp"

namespace zel::desktop_update {

// A newer release, as the release document offers it for this machine.
struct CheckedUpdate {
  std::string version;
  std::string target; // the platform key the package was listed under
  std::optional<std::string> notes;
  std::optional<std::string> pub_date; // rendered as "2025-03-01 9:05:00.0 +00:00:00"
  std::string url;
  std::string signature;  // base64 of the signature file
  std::string public_key; // the build's key it must verify against
};

using ProgressSink = std::function<void(const DesktopUpdateProgress&)>;

// Nothing when no newer release is published.
std::expected<std::optional<CheckedUpdate>, DesktopUpdateError>
check_for_desktop_update(const EligibleReady& ready, const UpdateHost& host, std::stop_token stop = {});

// The verified package bytes.
std::expected<std::string, DesktopUpdateError> download_desktop_update(const CheckedUpdate& update,
                                                                       const ProgressSink& progress,
                                                                       const UpdateHost& host,
                                                                       std::stop_token stop = {});

// Replaces the AppImage named by APPIMAGE with `package`, keeping its mode.
std::expected<void, DesktopUpdateError> install_downloaded_update(const std::string& package,
                                                                  const UpdateHost& host);

// An RFC 3339 date-time as the check renders it; nothing when it does not read.
std::optional<std::string> render_pub_date(std::string_view rfc3339);

} // namespace zel::desktop_update
