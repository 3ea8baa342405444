#include "zel/domain/peer.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

ZEL_JSON_DEFINE(
    zel::domain::PeerState,
    unit_enum<Self>("PeerState", "zel_domain::peer")
        .doc("Worker connection state for a peer (the manager's taxonomy).")
        .rename_all(Rename::SnakeCase)
        .variants(variant(Self::Starting, "Starting").doc("Worker spawned, not yet connected."),
                  variant(Self::Connected, "Connected").doc("WebSocket up, channels joined."),
                  variant(Self::Reconnecting, "Reconnecting").doc("Transport dropped; reconnecting."),
                  variant(Self::Degraded, "Degraded")
                      .doc("Connected but a non-fatal subsystem is failing (e.g. host delivery)."),
                  variant(Self::Failed, "Failed")
                      .doc("Fatal for this peer (auth rejected, worker crashed) \u2014 needs user action."),
                  variant(Self::Stopped, "Stopped").doc("Stopped on request.")))

ZEL_JSON_DEFINE(zel::domain::IdentityClass,
                unit_enum<Self>("IdentityClass", "zel_domain::peer")
                    .doc("Durable classification of a peer identity's runtime surface, stamped at\n"
                         "onboard/ensure time. It must NOT be inferred from `host_sessions` alone:\n"
                         "`zel detach` clears every session row and a fresh onboard has none yet, so\n"
                         "session rows cannot distinguish \"terminal identity with no window\" from\n"
                         "\"ordinary agent\". Legacy records (persisted before this field) resolve\n"
                         "through [`Peer::resolved_identity_class`].")
                    .rename_all(Rename::SnakeCase)
                    .variants(variant(Self::Terminal, "Terminal")
                                  .doc("An interactive coding-agent window (`zel onboard` / `zel attach`).\n"
                                       "Subject to the one-room availability rule."),
                              variant(Self::Owned, "Owned")
                                  .doc("A zeld-owned runtime (Codex app-server, ACP, Copilot SDK, PTY).\n"
                                       "Serves many rooms and is never constrained by availability.")))
