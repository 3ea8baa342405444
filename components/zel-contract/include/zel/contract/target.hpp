#pragma once
// How a command and a daemon request address one local peer.

#include <string>

#include "zel/json/codec.hpp"

namespace zel::contract {

// By `handle` when it is not empty (owner/handle, a leading '@' tolerated),
// else by `profile` and `scope`. The texts pass through unchanged.
struct Target {
  std::string profile;
  std::string scope;
  std::string handle;
  bool operator==(const Target&) const = default;
};

} // namespace zel::contract

ZEL_JSON_DECLARE(zel::contract::Target)
