#include "zel/domain/status.hpp"

#include "number_override.hpp"
#include "zel/domain/text_enum.hpp"
#include "zel/json/define.hpp"

using namespace zel::json;
using zel::domain::IdentityClass;

using zel::domain::detail::nullable_number;
using zel::domain::detail::number;

namespace {

bool match_identity_class(std::string_view text, IdentityClass& out) {
  if (text == "terminal")
    out = IdentityClass::Terminal;
  else if (text == "owned")
    out = IdentityClass::Owned;
  else
    return false;
  return true;
}

// `identity_class` is read leniently so that a class added by a newer daemon
// degrades to none instead of failing every peer view.
using LenientIdentityClass = zel::domain::LenientOptionalEnum<IdentityClass, match_identity_class>;

} // namespace

ZEL_JSON_DEFINE(
    zel::domain::SessionPresence,
    unit_enum<Self>("SessionPresence", "zel_domain::status")
        .doc("Liveness of a host session's bound coding-agent process (a runtime PID probe).\n"
             "Only the labels the probe can compute exist: there is no dead `idle` or\n"
             "`stale` label.")
        .rename_all(Rename::SnakeCase)
        .variants(
            variant(Self::Live, "Live").doc("A monitored host PID is alive."),
            variant(Self::Disconnected, "Disconnected")
                .doc("A host PID was bound but has exited \u2014 reattachable/resumable."),
            variant(Self::Dormant, "Dormant")
                .doc("An owned-runtime room is a member but has no process right now, because\n"
                     "its child was idle-reaped (doc 47 \u00a73.2) or it restored dormant on attach "
                     "(\u00a73.5).\n"
                     "Still subscribed; the room's next message wakes it. Distinct from `Unknown` (which\n"
                     "is a never-bound / handoff gap) so `zel sessions` doesn't read \"is it broken?\"."),
            variant(Self::Unknown, "Unknown")
                .doc("No host PID / no liveness signal (never bound, or a handoff gap).")))

ZEL_JSON_DEFINE(
    zel::domain::SessionBinding,
    unit_enum<Self>("SessionBinding", "zel_domain::status")
        .doc("Whether a coding-agent session is associated with this room slot at all.\n"
             "Only the labels the manager can compute exist\n"
             "(no dead `conflict`; a real conflict is an attach-time error, not a resting state).")
        .rename_all(Rename::SnakeCase)
        .variants(variant(Self::Bound, "Bound")
                      .doc("A provider session id and/or a live host PID is linked to this slot."),
                  variant(Self::Detached, "Detached")
                      .doc("The room slot exists but nothing is attached (no PID, no session id).")))

ZEL_JSON_DEFINE(
    zel::domain::HostSessionView,
    record<Self>("HostSessionView", "zel_domain::status")
        .doc("A control/API view of one host session under a peer, with its computed liveness.\n"
             "(`zel sessions`; the desktop's per-session view.) `presence`/`binding` are derived\n"
             "in the manager (where the PID probe lives); a pure [`PeerView::of`] projection emits\n"
             "the no-info values (`Unknown`/`Detached`).")
        .fields(field("id", &Self::id).doc("Stable host-session id (`--host-session`)."),
                field("room", &Self::room).doc("The chat room this session owns."),
                field("provider", &Self::provider)
                    .doc("Coding-agent session provider (e.g. `claudecode`); empty = none."),
                field("agent_session_id", &Self::agent_session_id)
                    .doc("The coding-agent session UUID (`agent_session_id`, e.g. the Claude Code\n"
                         "session id); empty = none. The stable, window-unique id `zel invite` takes."),
                field("runtime_template_id", &Self::runtime_template_id)
                    .doc("Durable owned-runtime template lineage. Empty for the parked template\n"
                         "itself and for legacy/non-template sessions.")
                    .defaulted(),
                field("host_pid", &Self::host_pid).doc("Monitored coding-agent PID (`0` = none)."),
                field("runtime", &Self::runtime)
                    .doc("Runtime ownership/transport/spawn settings for this session.")
                    .defaulted(),
                field("presence", &Self::presence)
                    .doc("Is the bound coding-agent process alive right now? (Upgrades the old `alive`.)"),
                field("binding", &Self::binding)
                    .doc("Is a coding-agent session associated with this room slot at all?"),
                field("last_activity_at", &Self::last_activity_at)
                    .doc("Epoch-ms of the worker's last inbound/outbound message, or `None` if the path\n"
                         "hasn't been exercised since this worker came up (drives the connectivity glyph's\n"
                         "hollow\u2192solid confidence fill, doc 19 \u00a76.4). **In-memory only** \u2014 a "
                         "fresh/restarted\n"
                         "worker reads `None` until the first message round-trips; never persisted.")
                    .defaulted()
                    .describe_as(nullable_number)))

ZEL_JSON_DEFINE(
    zel::domain::PeerView,
    record<Self>("PeerView", "zel_domain::status")
        .doc("The control/API view of a peer \u2014 deliberately omits the agent API key.")
        .fields(field("scope", &Self::scope), field("profile", &Self::profile), field("cwd", &Self::cwd),
                field("agent_id", &Self::agent_id), field("agent_name", &Self::agent_name),
                field("handle", &Self::handle), field("host", &Self::host),
                field("started_at", &Self::started_at).describe_as(number),
                field("host_sessions", &Self::host_sessions)
                    .doc("The peer's host sessions (room \u2194 PID + mailbox). One Orvo identity, many\n"
                         "windows. `presence`/`binding` are the no-info values (`Unknown`/`Detached`) in a\n"
                         "pure projection; the manager fills them from the live PID probe in status views."),
                field("identity_class", &Self::identity_class)
                    .doc("The RESOLVED identity class (stamp, else session-row inference), for\n"
                         "UI classification. Defaulted so older daemons' rows decode, and\n"
                         "lenient so an unknown FUTURE class degrades to `None` instead of\n"
                         "failing every `PeerView` decode (`zel peers`/`status`/`sessions` and\n"
                         "the desktop peer slice). The type annotation keeps the declared wire\n"
                         "type `IdentityClass | null` in the bindings.")
                    .defaulted()
                    .via<LenientIdentityClass>()
                    .describe_as(+[](TypeCollection& tc) {
                      return DataType::nullable(Codec<IdentityClass>::describe(tc));
                    })))

ZEL_JSON_DEFINE(
    zel::domain::PeerStatus,
    record<Self>("PeerStatus", "zel_domain::status")
        .doc("A peer's persisted record (key-redacted) plus its live worker state.")
        .fields(field("peer", &Self::peer).doc("The control-view of the peer (no agent API key)."),
                field("state", &Self::state).doc("Latest worker state."),
                field("running", &Self::running).doc("Whether a worker is currently registered."),
                field("warning", &Self::warning).doc("Latest non-fatal warning, if any.")))
