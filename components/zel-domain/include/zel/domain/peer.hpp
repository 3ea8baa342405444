#pragma once
// A peer worker's connection state and the durable class of its identity.

#include "zel/json/codec.hpp"

namespace zel::domain {

enum class PeerState { Starting, Connected, Reconnecting, Degraded, Failed, Stopped };

enum class IdentityClass { Terminal, Owned };

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::PeerState)
ZEL_JSON_DECLARE(zel::domain::IdentityClass)
