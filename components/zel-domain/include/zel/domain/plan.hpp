#pragma once
// Whether a room plan's attached source is observed for live changes.

#include "zel/json/codec.hpp"

namespace zel::domain {

// Read leniently: a state written by a newer daemon becomes Unknown.
enum class LiveSourceState { Snapshot, Live, Degraded, Unknown };

}  // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::LiveSourceState)
