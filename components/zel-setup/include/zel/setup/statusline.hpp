#pragma once
// Where Claude Code's status line stands relative to the product's integration.

#include <string>
#include <variant>

#include "zel/json/codec.hpp"

namespace zel::setup {

// The product's status line is wired in; `chained` when another tool's preserved
// line still renders through the chain.
struct StatuslineInstalled {
  bool chained = false;
  bool operator==(const StatuslineInstalled&) const = default;
};

// Another tool's status line is configured; installing preserves and chains it.
struct StatuslineCustomPresent {
  std::string command;
  bool operator==(const StatuslineCustomPresent&) const = default;
};

// Claude Code is present but no status line is configured.
struct StatuslineMissing {
  bool operator==(const StatuslineMissing&) const = default;
};

// No Claude Code host was found.
struct StatuslineHostMissing {
  bool operator==(const StatuslineHostMissing&) const = default;
};

struct StatuslineVerdict
    : std::variant<StatuslineInstalled, StatuslineCustomPresent, StatuslineMissing, StatuslineHostMissing> {
  using variant::variant;
};

}  // namespace zel::setup

ZEL_JSON_DECLARE(zel::setup::StatuslineVerdict)
