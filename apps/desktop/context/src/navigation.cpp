#include "zel/desktop/navigation.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

namespace zel::desktop {
namespace {

struct Origin {
  std::string scheme;
  std::string host;
  std::optional<unsigned> port;  // only when written out and not the scheme's default
};

std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Scheme, host and explicit port of an absolute hierarchical URL; nullopt for
// anything else (relative, "about:", "data:", a malformed port).
std::optional<Origin> parse_origin(std::string_view url) {
  auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  auto scheme = url.substr(0, colon);
  if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return std::nullopt;
  for (unsigned char c : scheme)
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
  auto rest = url.substr(colon + 1);
  if (!rest.starts_with("//")) return std::nullopt;
  rest.remove_prefix(2);
  auto authority = rest.substr(0, rest.find_first_of("/?#\\"));
  if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  Origin origin{lower(scheme), {}, std::nullopt};
  auto port_colon = authority.rfind(':');
  if (authority.starts_with('[')) {  // IPv6 literal: never an app origin, but parse it whole
    auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    port_colon = authority.find(':', close);
  }
  origin.host = lower(authority.substr(0, port_colon));
  if (port_colon != std::string_view::npos) {
    auto digits = authority.substr(port_colon + 1);
    if (!digits.empty()) {
      unsigned long port = 0;
      for (unsigned char c : digits) {
        if (!std::isdigit(c)) return std::nullopt;
        port = port * 10 + (c - '0');
        if (port > 65535) return std::nullopt;
      }
      bool is_default = (origin.scheme == "http" && port == 80) || (origin.scheme == "https" && port == 443);
      if (!is_default) origin.port = static_cast<unsigned>(port);
    }
  }
  if (origin.host.empty()) return std::nullopt;
  return origin;
}

} // namespace

bool is_app_origin(std::string_view url) {
  auto origin = parse_origin(url);
  if (!origin) return false;
  if (origin->scheme == kAppScheme) return origin->host == "localhost";
  if (origin->scheme == "http" || origin->scheme == "https") {
    if (origin->host == std::string(kAppScheme) + ".localhost") return true;
    return origin->scheme == "http" && origin->host == "localhost" && origin->port == 1420u;
  }
  return false;
}

} // namespace zel::desktop
