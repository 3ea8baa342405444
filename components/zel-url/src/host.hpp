#pragma once

#include "zel/url.hpp"

#include <expected>
#include <string>
#include <string_view>

namespace zel::url::detail {

struct ParsedHost {
  std::string text; // serialised
  HostKind kind;
};

// The host parser: `opaque` for hosts of non-special schemes.
std::expected<ParsedHost, UrlError> parse_host(std::string_view input, bool opaque);

} // namespace zel::url::detail
