#include "zel/desktop/core/navigation.hpp"

#include <algorithm>
#include <charconv>

#include "zel/desktop/base/log.hpp"

namespace zel::desktop {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::ranges::transform(out, out.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool valid_scheme(std::string_view s) {
  if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  return std::ranges::all_of(
      s, [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; });
}

} // namespace

std::optional<UrlOrigin> parse_url_origin(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || !valid_scheme(url.substr(0, colon))) return std::nullopt;
  UrlOrigin origin{lower(url.substr(0, colon)), {}, std::nullopt};
  std::string_view rest = url.substr(colon + 1);
  if (!rest.starts_with("//")) return origin; // no authority (mailto:, data:, about:)
  rest.remove_prefix(2);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#\\"));
  if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority, port;
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = authority.substr(1, close - 1);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return std::nullopt;
      port = after.substr(1);
    }
  } else if (auto c = authority.rfind(':'); c != std::string_view::npos) {
    host = authority.substr(0, c);
    port = authority.substr(c + 1);
  }
  origin.host = lower(host);
  if (!port.empty()) {
    std::uint16_t value = 0;
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (ec != std::errc() || end != port.data() + port.size()) return std::nullopt;
    origin.port = value;
  }
  return origin;
}

// Only the embedded scheme, which no other process can serve. A loopback
// address (a development server's port, or the asset host over http) could be
// answered by any local user's process, and its page would get the bridge.
bool is_app_origin(const UrlOrigin& origin) {
  return origin.scheme == kAssetScheme && origin.host == "localhost";
}

bool block_non_app_navigation(std::string_view url) {
  auto origin = parse_url_origin(url);
  if (origin && is_app_origin(*origin)) return true;
  log_warn("zel_desktop", "blocked webview navigation to non-app origin", {{"url", std::string(url)}});
  return false;
}

} // namespace zel::desktop
