#pragma once
// A peer worker's connection state and the durable class of its identity.

namespace zel::domain {

enum class PeerState { Starting, Connected, Reconnecting, Degraded, Failed, Stopped };

enum class IdentityClass { Terminal, Owned };

}  // namespace zel::domain
