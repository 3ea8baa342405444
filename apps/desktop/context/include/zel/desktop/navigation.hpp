#pragma once
// Which addresses the webview may navigate to at the top level.

#include <string_view>

namespace zel::desktop {

// The custom scheme that serves the embedded front-end ("zel://localhost/...").
inline constexpr std::string_view kAppScheme = "zel";
// The application's own origin as the page sees it.
inline constexpr std::string_view kAppOrigin = "zel://localhost";

// True for the embedded-asset scheme on "localhost" (any port), http or https
// on "zel.localhost" (any port) and the development server http://localhost:1420.
// Scheme and host compare case-insensitively, as a URL parser lower-cases them.
bool is_app_origin(std::string_view url);

} // namespace zel::desktop
