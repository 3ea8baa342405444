#pragma once
// Whether a candidate identity can be added to a room right now, and why not.

#include "zel/json/codec.hpp"

namespace zel::domain {

// Strict: a name outside the five fails the carrying record.
enum class AddAvailability {
  Available,
  TerminalOccupied,
  TerminalOffline,
  TerminalCredentialInvalid,
  TerminalUnverified
};

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::AddAvailability)
