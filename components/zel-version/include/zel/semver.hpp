// Semantic versions (MAJOR.MINOR.PATCH, optional pre-release and build
// metadata) and their precedence.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

struct SemVer {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::vector<std::string> pre; // dot-separated identifiers; empty: a release
};

// Strict form: no leading "v", no leading zeros in numeric parts.
std::optional<SemVer> parse_semver(std::string_view text);

// Precedence order; build metadata plays no part.
std::strong_ordering compare_semver(const SemVer& a, const SemVer& b);

} // namespace zel
