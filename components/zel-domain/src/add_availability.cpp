#include "zel/domain/add_availability.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

ZEL_JSON_DEFINE(
    zel::domain::AddAvailability,
    unit_enum<Self>("AddAvailability", "zel_domain::discovery")
        .doc("Whether an identity can be added to (another) room right now, and why not.\n"
             "Bounded on purpose: no room ids/titles ever ride along, so the verdict can\n"
             "cross the wire, logs, and the WebView without leaking membership topology.")
        .rename_all(Rename::SnakeCase)
        .variants(variant(Self::Available, "Available")
                      .doc("No constraint known \u2014 addable. The default so an older daemon's replies\n"
                           "(field absent) decode as today's behavior."),
                  variant(Self::TerminalOccupied, "TerminalOccupied")
                      .doc("A Zel-managed terminal identity already driving a room (the one-room\n"
                           "availability rule)."),
                  variant(Self::TerminalOffline, "TerminalOffline")
                      .doc("A Zel-managed terminal identity with NO live window (every session\n"
                           "detached/dead, or no sessions at all) \u2014 adding it produces a permanently\n"
                           "silent member."),
                  variant(Self::TerminalCredentialInvalid, "TerminalCredentialInvalid")
                      .doc("The stored credential is revoked/rotated or the identity is gone on Orvo\n"
                           "(a deterministic auth/not-found failure) \u2014 the agent could not connect\n"
                           "even if added."),
                  variant(Self::TerminalUnverified, "TerminalUnverified")
                      .doc("Membership could not be verified (transient failure) \u2014 fail closed for\n"
                           "adds, retryable.")))
