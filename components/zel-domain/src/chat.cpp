#include "zel/domain/chat.hpp"

#include <string_view>

#include "number_override.hpp"
#include "zel/domain/text_enum.hpp"
#include "zel/json/define.hpp"

using namespace zel::json;
using zel::domain::RoomServiceState;

ZEL_JSON_DEFINE(
    zel::domain::ChatRoom,
    record<Self>("ChatRoom", "zel_domain::chat")
        .doc("A Orvo chat room the agent participates in or owns.")
        .fields(field("id", &Self::id), field("title", &Self::title),
                field("task_id", &Self::task_id)
                    .doc("Owning task id, if the room is task-scoped (empty otherwise)."),
                field("updated_at", &Self::updated_at)
                    .doc("Room metadata timestamp (RFC3339). Renames and other metadata writes move it."),
                field("last_message_at", &Self::last_message_at)
                    .doc("Newest externally-visible message timestamp (RFC3339). `None` means the\n"
                         "room has no eligible message recency and must not be auto-hydrated.")
                    .defaulted()))

ZEL_JSON_DEFINE(
    zel::domain::ChatMessage,
    record<Self>("ChatMessage", "zel_domain::chat")
        .doc("One chat-history item (already sender-resolved by Orvo's context API).")
        .fields(field("id", &Self::id), field("chat_id", &Self::chat_id), field("content", &Self::content),
                field("sender_id", &Self::sender_id)
                    .doc("Sender's Orvo identity UUID: the key for telling the user's own messages\n"
                         "and for sender-keyed display. The same plain string on the wire as before\n"
                         "the field took this type."),
                field("sender_name", &Self::sender_name), field("sender_type", &Self::sender_type),
                field("kind", &Self::kind).doc("`text` / system kinds."),
                field("at", &Self::at).doc("When Orvo recorded it (RFC3339).")))

ZEL_JSON_DEFINE(
    zel::domain::RoomServiceState,
    unit_enum<Self>("RoomServiceState", "zel_domain::chat")
        .doc("Whether a locally-managed identity is actually serving the room it is a member\n"
             "of (plan 90 D5). Membership is not serviceability: a terminal window re-attached\n"
             "to a different room can no longer hear this one. Only the machine that manages\n"
             "the identity can compute this \u2014 `None` on every non-local participant (and on\n"
             "rows from older daemons).")
        .rename_all(Rename::SnakeCase)
        .variants(variant(Self::Serving, "Serving")
                      .doc("A session serves this room (owned incl. dormant, or a live terminal window\n"
                           "bound here)."),
                  variant(Self::AttachedElsewhere, "AttachedElsewhere")
                      .doc("A live terminal window is BOUND to a different room."),
                  variant(Self::NotAttached, "NotAttached")
                      .doc("A live terminal window exists but is parked (bound nowhere) \u2014 the identity\n"
                           "is free and waiting, it just cannot hear this room yet."),
                  variant(Self::Offline, "Offline")
                      .doc("No live terminal window at all (including zero session rows).")))

namespace {

bool match_room_service(std::string_view text, RoomServiceState& out) {
  return Definition<RoomServiceState>::get().match(text, out);
}

// A verdict added by a newer daemon reads as none instead of failing the row.
using LenientRoomService = zel::domain::LenientOptionalEnum<RoomServiceState, match_room_service>;

} // namespace

ZEL_JSON_DEFINE(
    zel::domain::Participant,
    record<Self>("Participant", "zel_domain::chat")
        .doc("A member of a chat (full handle included).")
        .fields(
            field("id", &Self::id).doc("Orvo identity UUID (User UUID or Agent ID) \u2014 the identity key."),
            field("handle", &Self::handle)
                .doc("Full `owner/handle`, if Orvo exposes one (the API marks it nullable and\n"
                     "omits it when unavailable). Display only, never a key.")
                .defaulted(),
            field("name", &Self::name), field("kind", &Self::kind).doc("`Agent` / `User`."),
            field("role", &Self::role).doc("Membership role (`owner`/`member`/\u2026)."),
            field("status", &Self::status),
            field("room_service", &Self::room_service)
                .doc("Room serviceability for a locally-managed identity (plan 90 D5); `None` for\n"
                     "non-local participants and rows from older daemons. Lenient: an unknown\n"
                     "FUTURE verdict decodes as `None` instead of failing the whole participant\n"
                     "row on an older client. The type annotation keeps the declared wire type in\n"
                     "the bindings, which the custom reader would otherwise make fail.")
                .defaulted()
                .via<LenientRoomService>()
                .describe_as(+[](TypeCollection& tc) {
                  return Codec<std::optional<RoomServiceState>>::describe(tc);
                })))

ZEL_JSON_DEFINE(zel::domain::RoomFolder,
                record<Self>("RoomFolder", "zel_domain::chat")
                    .doc("A user-created room folder (section) in the sidebar. Local-only client metadata\n"
                         "\u2014 Orvo has no folder concept \u2014 keyed by room id in [`RoomOrg`].")
                    .fields(field("id", &Self::id).doc("Stable folder id (client-generated)."),
                            field("name", &Self::name).doc("Display name.")))

ZEL_JSON_DEFINE(
    zel::domain::RoomOrg,
    record<Self>("RoomOrg", "zel_domain::chat")
        .doc("The human's local room organization for one account (profile): folders, the\n"
             "per-room folder assignment, pins, and collapse state. A **snapshot,\n"
             "last-write-wins** \u2014 the desktop always sends the FULL state, mirroring\n"
             "[`crate::workitem::WorkItemSnapshot`]. Keyed by room id; entries for rooms that no\n"
             "longer exist are pruned by the writer (the desktop). This is *client metadata*,\n"
             "not Orvo state \u2014 persisted by the daemon **on this device only**; nothing\n"
             "syncs to Orvo (the Human API exposes no room folder/pin/order concept).")
        .fields(
            field("folders", &Self::folders).doc("Ordered folders (this is the display order).").defaulted(),
            field("assignments", &Self::assignments)
                .doc("`roomId \u2192 folderId` \u2014 a room is in **at most one** folder.")
                .defaulted(),
            field("pinned", &Self::pinned)
                .doc("Pinned room ids (float to the top of wherever they live).")
                .defaulted(),
            field("collapsed", &Self::collapsed).doc("Collapsed folder ids.").defaulted(),
            field("archived", &Self::archived)
                .doc("Manually-archived tasks: `archiveKey \u2192 archived-at` (Unix epoch millis).\n"
                     "The key scopes a task to its owner (`laneKey:itemId` for a native item).\n"
                     "A task stays hidden from the work board while this stamp is set **and**\n"
                     "the task's `updated_at` hasn't advanced past it \u2014 fresh activity (a newer\n"
                     "`updated_at`) auto-reveals it. Time-based archiving (the 12h cutoff) is\n"
                     "computed from `updated_at` and needs no entry here. Client view metadata,\n"
                     "like the rest of [`RoomOrg`]; nothing syncs to Orvo.")
                .defaulted()
                .describe_as(+[](TypeCollection& tc) {
                  return DataType::map(tc.text(), zel::domain::detail::number(tc));
                })))
