#include "zel/domain/archive.hpp"

#include "number_override.hpp"
#include "zel/json/define.hpp"

using namespace zel::json;

ZEL_JSON_DEFINE(
    zel::domain::ArchiveReason,
    unit_enum<Self>("ArchiveReason", "zel_domain::archive")
        .doc("Why a peer was archived. Today only [`ArchiveReason::Manual`] is produced; the\n"
             "remote-driven variants are reserved for the (not-yet-ported) `reconcile` pass.")
        .rename_all(Rename::SnakeCase)
        .variants(variant(Self::Manual, "Manual").doc("Explicit local-only archive request (`zel archive`)."),
                  variant(Self::RemoteMissing, "RemoteMissing")
                      .doc("The Orvo agent was already gone when we archived."),
                  variant(Self::RemoteDeleted, "RemoteDeleted")
                      .doc("Zel deleted the Orvo agent before archiving.")))

ZEL_JSON_DEFINE(
    zel::domain::PeerArchive,
    record<Self>("PeerArchive", "zel_domain::archive")
        .doc("The compact archive row used by CLI/UI list surfaces. **No secrets** \u2014 the\n"
             "agent key lives only in the on-disk manifest.")
        .fields(field("id", &Self::id)
                    .doc("Stable archive id (timestamp + profile + scope; unique per directory)."),
                field("reason", &Self::reason).doc("Why it was archived."),
                field("archived_at", &Self::archived_at)
                    .doc("When it was archived (unix epoch milliseconds).")
                    .describe_as(zel::domain::detail::number),
                field("profile", &Self::profile).doc("Account profile the peer belonged to."),
                field("scope", &Self::scope).doc("Local scope key."),
                field("cwd", &Self::cwd).doc("Working directory the peer was onboarded from.").defaulted(),
                field("handle", &Self::handle).doc("Resolved `owner/handle` at archive time.").defaulted(),
                field("agent_id", &Self::agent_id)
                    .doc("The Orvo agent id (kept on Orvo; not deleted).")
                    .defaulted(),
                field("agent_name", &Self::agent_name).doc("The Orvo agent name.").defaulted(),
                field("remote_presence", &Self::remote_presence)
                    .doc("Optional remote-presence note (set by `reconcile`; empty for manual).")
                    .defaulted()))
