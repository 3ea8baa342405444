#pragma once
// The daemon's experiment registry as it travels to the desktop.

#include <cstdint>
#include <string>
#include <vector>

#include "zel/json/codec.hpp"

namespace zel::domain {

enum class ExperimentVisibility { Everyone, Staff };

enum class ExperimentState { Disabled, Enabled };

struct ExperimentInfo {
  std::string key;
  std::string title;
  std::string description;
  ExperimentVisibility visibility = ExperimentVisibility::Everyone;
  ExperimentState state = ExperimentState::Disabled;
  bool operator==(const ExperimentInfo&) const = default;
};

struct ExperimentsSnapshot {
  std::uint32_t revision = 0;
  std::vector<ExperimentInfo> experiments;
  bool operator==(const ExperimentsSnapshot&) const = default;
};

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::ExperimentVisibility)
ZEL_JSON_DECLARE(zel::domain::ExperimentState)
ZEL_JSON_DECLARE(zel::domain::ExperimentInfo)
ZEL_JSON_DECLARE(zel::domain::ExperimentsSnapshot)
