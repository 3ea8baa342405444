#pragma once
// The daemon's cached update-availability answer.

#include <cstdint>
#include <optional>
#include <string>

#include "zel/json/codec.hpp"

namespace zel::domain {

enum class UpdateState { UpToDate, UpdateAvailable, DevAhead, Unknown };

enum class InstallChannel { Homebrew, AppBundle, Shell, Unknown };

struct UpdateStatus {
  std::string current;
  std::optional<std::string> latest;
  UpdateState state = UpdateState::Unknown;
  InstallChannel channel = InstallChannel::Unknown;
  std::optional<std::string> upgrade_hint;
  std::optional<std::int64_t> checked_at;
  bool operator==(const UpdateStatus&) const = default;
};

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::UpdateState)
ZEL_JSON_DECLARE(zel::domain::InstallChannel)
ZEL_JSON_DECLARE(zel::domain::UpdateStatus)
