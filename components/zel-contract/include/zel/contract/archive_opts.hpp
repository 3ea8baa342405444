#pragma once
// Parameters of the daemon's archive operation.

#include <string>

#include "zel/domain/archive.hpp"
#include "zel/json/codec.hpp"

namespace zel::contract {

struct ArchiveOpts {
  domain::ArchiveReason reason = domain::ArchiveReason::Manual;
  std::string remote_presence;
  bool force = false;
  bool operator==(const ArchiveOpts&) const = default;
};

} // namespace zel::contract

ZEL_JSON_DECLARE(zel::contract::ArchiveOpts)
