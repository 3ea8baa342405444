// Which top-level navigations a webview may make: only to the application's
// own origins. Links to other sites reach the system browser instead.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zel::desktop {

// The shell's scheme for the embedded assets ("zel://localhost/...").
inline constexpr std::string_view kAssetScheme = "zel";

struct UrlOrigin {
  std::string scheme;                // lower-cased
  std::string host;                  // lower-cased, IPv6 without brackets
  std::optional<std::uint16_t> port; // only when the URL names one
};

// The origin of an absolute URL; nothing when it has none or is malformed.
std::optional<UrlOrigin> parse_url_origin(std::string_view url);

// The application's own pages: the embedded scheme on `localhost`, in every build.
bool is_app_origin(const UrlOrigin& origin);

// The navigation filter: true allows; a refusal is logged as a warning with the URL.
bool block_non_app_navigation(std::string_view url);

} // namespace zel::desktop
