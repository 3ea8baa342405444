#include "zel/domain/add_availability.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

ZEL_JSON_DEFINE(
    zel::domain::AddAvailability,
    unit_enum<Self>("AddAvailability", "zel_domain::discovery")
        .doc("Whether an identity can be added to (another) room right now, and why not.\n"
             "Bounded: it carries no room ids or titles, so the verdict can cross the wire,\n"
             "logs and the page without revealing which rooms an identity belongs to.")
        .rename_all(Rename::SnakeCase)
        .variants(variant(Self::Available, "Available").doc("No constraint known; the candidate can be added."),
                  variant(Self::TerminalOccupied, "TerminalOccupied")
                      .doc("A Zel-managed terminal identity that already drives a room (one-room rule)."),
                  variant(Self::TerminalOffline, "TerminalOffline")
                      .doc("A Zel-managed terminal identity with no live window (every session\n"
                           "detached or dead, or none at all); adding it would give a silent member."),
                  variant(Self::TerminalCredentialInvalid, "TerminalCredentialInvalid")
                      .doc("The stored credential is revoked or rotated, or the identity is gone on\n"
                           "Orvo; the agent could not connect even if added."),
                  variant(Self::TerminalUnverified, "TerminalUnverified")
                      .doc("Membership could not be verified (a transient failure); adds fail closed\n"
                           "and may be retried.")))
