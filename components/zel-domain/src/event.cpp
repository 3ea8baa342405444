#include "zel/domain/event.hpp"

#include "number_override.hpp"
#include "zel/json/define.hpp"

using namespace zel::json;
using namespace zel::domain::events;
using zel::domain::detail::nullable_number;
using zel::domain::detail::number;

namespace {
constexpr std::string_view kOwningSession = "The owning host session.";
constexpr std::string_view kBoardRoom = "The room whose board carries the task.";
} // namespace

ZEL_JSON_DEFINE(
    zel::domain::EventKind,
    tagged_enum<Self>("EventKind", "zel_domain::event")
        .doc("What happened, for one peer.")
        .tag("kind")
        .rename_all(Rename::SnakeCase)
        .variants(
            struct_variant<PeerAdded>(
                "PeerAdded", field("status", &PeerAdded::status).doc("The new peer's key-redacted status."))
                .doc("A peer was added to the registry (provisioned + started). Carries the full\n"
                     "status so the UI renders the new row with no fetch."),
            unit_variant<PeerRemoved>("PeerRemoved")
                .doc("A peer was removed from the registry (stopped + deleted). The peer id is\n"
                     "the enclosing `Event::peer`."),
            struct_variant<ChatAdded>(
                "ChatAdded", field("chat", &ChatAdded::chat)
                                 .doc("The room (id + title; other fields filled by a `chats` fetch)."))
                .doc("The peer was added to (or created) a chat room \u2014 the UI adds the row live."),
            struct_variant<ChatRemoved>("ChatRemoved",
                                        field("chat_id", &ChatRemoved::chat_id).doc("The room id."))
                .doc("The peer was removed from a chat room \u2014 the UI drops the row."),
            struct_variant<ParticipantAdded>(
                "ParticipantAdded",
                field("chat_id", &ParticipantAdded::chat_id).doc("The room the change is for."),
                field("participant", &ParticipantAdded::participant).doc("The participant."))
                .doc("A participant joined a room the peer is in \u2014 the UI adds them live."),
            struct_variant<ParticipantRemoved>(
                "ParticipantRemoved",
                field("chat_id", &ParticipantRemoved::chat_id).doc("The room the change is for."),
                field("participant_id", &ParticipantRemoved::participant_id).doc("The participant id."))
                .doc("A participant left a room the peer is in \u2014 the UI drops them."),
            struct_variant<PeerState>("PeerState", field("state", &PeerState::state).doc("The new state."))
                .doc("A peer's worker state changed."),
            struct_variant<PeerUpdated>("PeerUpdated", field("status", &PeerUpdated::status)
                                                           .doc("The peer's current key-redacted status."))
                .doc("A peer's record changed in place (e.g. a live session bind re-pointed a\n"
                     "session's room without a worker respawn). Carries the full key-redacted\n"
                     "status so the UI replaces the row wholesale with no fetch."),
            struct_variant<PeerActivity>("PeerActivity",
                                         field("last_activity_at", &PeerActivity::last_activity_at)
                                             .doc("Epoch-ms of the message that triggered the event.")
                                             .describe_as(number))
                .doc("A message flowed through the peer's worker (inbound or outbound). Debounced\n"
                     "at the source to about one per 30 s per peer; lossy."),
            struct_variant<Inbound>("Inbound",
                                    field("message", &Inbound::message).doc("The message that was enqueued."))
                .doc("A newly-queued inbound message."),
            struct_variant<QueuedUnrouted>(
                "QueuedUnrouted",
                field("chat_id", &QueuedUnrouted::chat_id).doc("The room that had no live owner."),
                field("message_id", &QueuedUnrouted::message_id).doc("The retained message."))
                .doc("A message was retained because no live session owned its room."),
            struct_variant<Warning>("Warning", field("message", &Warning::message)
                                                   .doc("Human-readable, already-redacted detail."))
                .doc("A non-fatal warning (e.g. host delivery failed; message stays queued)."),
            struct_variant<zel::domain::events::Error>("Error",
                                                       field("message", &zel::domain::events::Error::message)
                                                           .doc("Human-readable, already-redacted detail."))
                .doc("A fatal error for the peer."),
            struct_variant<WorkItems>(
                "WorkItems", field("room", &WorkItems::room).doc("The room (chat) this list belongs to."),
                field("items", &WorkItems::items).doc("The room's full current list for this peer."),
                field("source", &WorkItems::source)
                    .doc("Manager-owned lane provenance. Older events omit it; a client that finds\n"
                         "it missing never invents observed ownership.")
                    .defaulted()
                    .skip_if_none())
                .doc("A room's work-item list changed; the page replaces that lane wholesale (last\n"
                     "write wins), keyed by `room`, never by peer."),
            struct_variant<TaskLaneChanged>(
                "TaskLaneChanged",
                field("runtime_id", &TaskLaneChanged::runtime_id)
                    .doc("The runtime session whose lane changed."),
                field("revision", &TaskLaneChanged::revision)
                    .doc("The lane generation this change committed at (monotonic).")
                    .describe_as(number),
                field("affected_rooms", &TaskLaneChanged::affected_rooms)
                    .doc("Only the rooms whose own tasks (by `origin_chat_id`) this change touched;\n"
                         "empty when no room view changed."))
                .doc("An authoritative task lane changed: a compact invalidation, never the list.\n"
                     "The client re-reads the lane through the paginated lane task list; a gap in\n"
                     "`revision` means a missed invalidation."),
            unit_variant<StreamResync>("StreamResync")
                .doc("The event stream dropped one or more events without ending. Made by the\n"
                     "client with an empty peer; turned into a resync, never forwarded as an event."),
            struct_variant<RoomBoard>(
                "RoomBoard", field("chat_id", &RoomBoard::chat_id).doc("The room whose board changed."),
                field("board", &RoomBoard::board).doc("The room's full current board."))
                .doc("A room's shared task board changed; the page replaces it wholesale (last\n"
                     "write wins, keyed by `chat_id`)."),
            struct_variant<RoomPlan>(
                "RoomPlan", field("chat_id", &RoomPlan::chat_id).doc("The room whose plan changed."),
                field("plan", &RoomPlan::plan).doc("The room's full current plan record."),
                field("document_write", &RoomPlan::document_write)
                    .doc("Whether this event is a document write (attach, pushed diagram,\n"
                         "content-changing refresh, clear) rather than an overlay-only focus or\n"
                         "status move. None from older daemons; clients then compare `doc_rev`.")
                    .defaulted())
                .doc("A room's plan changed: the attached document, its cached body, or the live\n"
                     "node overlay. The page replaces the record wholesale, keyed by `chat_id`."),
            struct_variant<RoomArtifacts>(
                "RoomArtifacts",
                field("chat_id", &RoomArtifacts::chat_id).doc("The room whose artifacts changed."),
                field("artifacts", &RoomArtifacts::artifacts)
                    .doc("The room's full current artifact list, newest first."))
                .doc("A room's artifact list changed (attached, bound or deleted); the page\n"
                     "replaces that room's list wholesale, keyed by `chat_id`."),
            struct_variant<RoomMessage>(
                "RoomMessage",
                field("chat_id", &RoomMessage::chat_id).doc("The room the message arrived in."),
                field("message", &RoomMessage::message).doc("The new message."))
                .doc("A new message arrived in a room the human is in. Keyed by `chat_id`;\n"
                     "duplicates are dropped by message id."),
            struct_variant<RoomDirectorySnapshot>("RoomDirectorySnapshot",
                                                  field("profile", &RoomDirectorySnapshot::profile),
                                                  field("rooms", &RoomDirectorySnapshot::rooms),
                                                  field("recovery", &RoomDirectorySnapshot::recovery))
                .doc("Complete room directory replacement for one account after a successful\n"
                     "cursor enumeration."),
            struct_variant<RoomHeadSnapshot>("RoomHeadSnapshot", field("profile", &RoomHeadSnapshot::profile),
                                             field("snapshot", &RoomHeadSnapshot::snapshot))
                .doc("Complete retained newest-head replacement for one room."),
            struct_variant<InboxSnapshot>("InboxSnapshot", field("profile", &InboxSnapshot::profile),
                                          field("snapshot", &InboxSnapshot::snapshot))
                .doc("Complete combined Inbox replacement for one account."),
            struct_variant<InboxAttentionChanged>(
                "InboxAttentionChanged", field("profile", &InboxAttentionChanged::profile),
                field("account_instance", &InboxAttentionChanged::account_instance))
                .doc("Durable Inbox attention changed for one account; clients refetch the\n"
                     "complete snapshot after this marker."),
            struct_variant<AttentionCandidate>("AttentionCandidate",
                                               field("candidate", &AttentionCandidate::candidate))
                .doc("A direct human mention committed to durable attention storage."),
            struct_variant<NotificationPreferencesChanged>(
                "NotificationPreferencesChanged",
                field("preferences", &NotificationPreferencesChanged::preferences))
                .doc("Installation-wide operating-system notification preferences changed."),
            struct_variant<RoomRecoveryStatus>("RoomRecoveryStatus",
                                               field("profile", &RoomRecoveryStatus::profile),
                                               field("chat_id", &RoomRecoveryStatus::chat_id),
                                               field("recovery", &RoomRecoveryStatus::recovery))
                .doc("Recovery status changed independently of a snapshot payload."),
            struct_variant<RoomMessageMutation>(
                "RoomMessageMutation",
                field("account_instance", &RoomMessageMutation::account_instance)
                    .doc("Stable authenticated-principal namespace; profile names are reusable.")
                    .defaulted(),
                field("sequence", &RoomMessageMutation::sequence).describe_as(number),
                field("mutation", &RoomMessageMutation::mutation))
                .doc("A create, update or delete from the human room feed with its sequence\n"
                     "number. New consumers use this provider-neutral mutation; `room_message`\n"
                     "stays on the wire for older counterparts."),
            struct_variant<RoomOrg>(
                "RoomOrg", field("org", &RoomOrg::org).doc("The account's full current organization."))
                .doc("The human's local room organisation changed (pins, folders, assignments,\n"
                     "collapse). A snapshot, last write wins."),
            struct_variant<Activity>(
                "Activity", field("session", &Activity::session).doc(kOwningSession),
                field("room", &Activity::room)
                    .doc("The session's bound room \u2014 empty when parked, or when one PID backs\n"
                         "several rooms and the report can't be narrowed to one."),
                field("activity", &Activity::activity).doc("The report, verbatim from the edge translator."))
                .doc("A bound coding-agent session reported activity (a turn, a tool call, a\n"
                     "notification, session lifecycle). High-frequency and lossy."),
            struct_variant<RuntimeGauges>(
                "RuntimeGauges", field("session", &RuntimeGauges::session).doc(kOwningSession),
                field("room", &RuntimeGauges::room).doc("The session's bound room."),
                field("rate_limits", &RuntimeGauges::rate_limits)
                    .doc("Account-scoped plan/rate-limit snapshot, shared across the agents on the\n"
                         "same provider account, when known."),
                field("context_tokens", &RuntimeGauges::context_tokens)
                    .doc("Latest observed input-token count for this thread, when known.")
                    .describe_as(nullable_number),
                field("compact_budget", &RuntimeGauges::compact_budget)
                    .doc("The proactive-compaction budget in effect (`0` = disabled).")
                    .describe_as(number))
                .doc("A daemon-owned runtime's gauges changed: the account-scoped plan and\n"
                     "rate-limit snapshot, the per-thread context pressure, or both. Latest wins\n"
                     "per session."),
            struct_variant<AgentQuestionsAsked>(
                "AgentQuestionsAsked", field("session", &AgentQuestionsAsked::session).doc(kOwningSession),
                field("room", &AgentQuestionsAsked::room).doc(kBoardRoom),
                field("task_id", &AgentQuestionsAsked::task_id)
                    .doc("The Work-board item the questions attach to."),
                field("questions", &AgentQuestionsAsked::questions).doc("The structured questions."),
                field("asked_at", &AgentQuestionsAsked::asked_at)
                    .doc("Epoch ms the agent asked.")
                    .describe_as(number))
                .doc("A runtime asked the room a question and it was attached to a Work-board\n"
                     "task (the board's Human-in-the-loop column)."),
            struct_variant<AgentQuestionsResolved>(
                "AgentQuestionsResolved",
                field("session", &AgentQuestionsResolved::session).doc(kOwningSession),
                field("room", &AgentQuestionsResolved::room).doc(kBoardRoom),
                field("task_id", &AgentQuestionsResolved::task_id)
                    .doc("The Work-board item the questions were attached to."),
                field("question_ids", &AgentQuestionsResolved::question_ids)
                    .doc("The resolved question ids."))
                .doc("The question group was resolved (answered in the room or from the board,\n"
                     "or timed out); the card returns to In progress."),
            struct_variant<AgentQuestionReplyAccepted>(
                "AgentQuestionReplyAccepted",
                field("reply", &AgentQuestionReplyAccepted::reply)
                    .doc("Opaque accepted-reply identity for Inbox and timeline convergence."))
                .doc("The manager accepted a specific room reply for a question group."),
            struct_variant<RuntimePermissionRequested>(
                "RuntimePermissionRequested",
                field("record", &RuntimePermissionRequested::record).doc("Pending lifecycle record."))
                .doc("A daemon-owned runtime asked for permission to continue an action."),
            struct_variant<RuntimePermissionResolved>(
                "RuntimePermissionResolved",
                field("record", &RuntimePermissionResolved::record).doc("Resolved lifecycle record."))
                .doc("A runtime permission request reached a terminal decision."),
            struct_variant<StatsChanged>(
                "StatsChanged",
                field("profile", &StatsChanged::profile).doc("The account profile whose counters changed."))
                .doc("An account's analytics counters changed; a dirty marker only (at most one\n"
                     "per second per profile). Keyed by `profile`, never by peer."),
            unit_variant<DiscoveryChanged>("DiscoveryChanged")
                .doc("The local-network discovery view changed; a dirty marker with no payload.\n"
                     "Clients refetch the discovered list."),
            struct_variant<ExperimentsChanged>("ExperimentsChanged",
                                               field("revision", &ExperimentsChanged::revision)
                                                   .doc("Monotonic process-local snapshot revision."))
                .doc("The daemon-global experiment snapshot changed. This is a dirty marker."),
            unit_variant<DeploymentChanged>("DeploymentChanged")
                .doc("The daemon's deployment selection or affected account set changed. Clients\n"
                     "hydrate `DeploymentStatus`."),
            struct_variant<ContactsChanged>(
                "ContactsChanged",
                field("profile", &ContactsChanged::profile)
                    .doc("The account profile whose contacts changed."),
                field("pending_received", &ContactsChanged::pending_received)
                    .doc("Received-pending requests across ALL scopes (the nav-badge number).")
                    .describe_as(number))
                .doc("The contacts graph changed for some scope. Mostly a dirty marker; carries\n"
                     "the count of received pending requests for the navigation badge."),
            struct_variant<AccountAuthChanged>(
                "AccountAuthChanged",
                field("profile", &AccountAuthChanged::profile)
                    .doc("The account profile whose auth state changed."),
                field("state", &AccountAuthChanged::state).doc("The new authentication state."))
                .doc("An account's live authentication state changed (`auth_required` when its\n"
                     "refresh token was rejected, back to `active` when refresh succeeds).")))

ZEL_JSON_DEFINE(zel::domain::Event,
                record<Self>("Event", "zel_domain::event")
                    .doc("A per-peer event carried on the manager's `Events()` stream.")
                    .fields(field("peer", &Self::peer).doc("The peer this event concerns."),
                            field("kind", &Self::kind).doc("What happened.")))

namespace zel::domain {

std::expected<Event, json::Error> read_event(std::string_view line) {
  return json::from_text<Event>(line);
}

Event stream_resync_event() {
  return Event{PeerKey{}, events::StreamResync{}};
}

} // namespace zel::domain
