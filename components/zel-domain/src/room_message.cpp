#include "zel/domain/roommsg.hpp"

#include "number_override.hpp"
#include "zel/json/define.hpp"

using namespace zel::json;
using zel::domain::detail::number;

ZEL_JSON_DEFINE(
    zel::domain::RoomMessage,
    record<Self>("RoomMessage", "zel_domain::roommsg")
        .doc("One message in a room, read as the human (Human-API `/me/chats/{id}/messages`).")
        .fields(field("id", &Self::id).doc("Orvo message id (the dedup/sort key alongside `inserted_at`)."),
                field("chat_id", &Self::chat_id).doc("Room this message belongs to."),
                field("content", &Self::content).doc("The message body."),
                field("message_type", &Self::message_type)
                    .doc("`text` | `thought` | `tool_call` | `tool_result` | `error` | `task`."),
                field("sender_id", &Self::sender_id).doc("Sender's id."),
                field("sender_name", &Self::sender_name).doc("Sender's display name."),
                field("sender_type", &Self::sender_type).doc("`User` | `Agent`."),
                field("inserted_at", &Self::inserted_at)
                    .doc("ISO-8601 (`inserted_at`); the UI sorts/dedups on `id` + this."),
                field("updated_at", &Self::updated_at)
                    .doc("ISO-8601 metadata update timestamp when Orvo exposes it. This lets a\n"
                         "delivered same-ID metadata update replace the prior projection without\n"
                         "claiming that message content is user-editable. Older payloads default empty.")
                    .defaulted(),
                field("tool_name", &Self::tool_name)
                    .doc("Tool name of a `tool_call` / `tool_result` row (`metadata.function.name`),\n"
                         "lifted from the message metadata by the daemon's room feed; `None` for plain\n"
                         "messages. Defaulted when absent but always written: leaving it out when\n"
                         "`None` would split the written and read shapes of every containing record.")
                    .defaulted(),
                field("tool_call_id", &Self::tool_call_id)
                    .doc("Tool-call id (`metadata.id`) pairing a `tool_call` with its `tool_result`\n"
                         "for precise tool-call latency; `None` for plain messages.")
                    .defaulted(),
                field("system_event", &Self::system_event)
                    .doc("The daemon's lifecycle classification: the system-event token\n"
                         "(`agent_online`, `agent_offline`, `participant_added`, `participant_removed`,\n"
                         "an open set) when the row is a system message the daemon emitted. Filled by\n"
                         "the daemon's classifier, from the message metadata by preference, else from\n"
                         "the `[system:` content marker; never read from the service payload directly.\n"
                         "`None` for ordinary messages; older rows without the key read cleanly.")
                    .defaulted(),
                field("system_subject", &Self::system_subject)
                    .doc("Counterparty handle for participant system events (the subject after ` @`\n"
                         "in the marker); `None` for online/offline events, whose subject is the sender.")
                    .defaulted()))

ZEL_JSON_DEFINE(zel::domain::RoomRecoveryState,
                unit_enum<Self>("RoomRecoveryState", "zel_domain::roommsg")
                    .doc("Honest recovery state for cache-first room surfaces. Cached content remains\n"
                         "usable while a refresh is running or has failed.")
                    .rename_all(Rename::SnakeCase)
                    .variants(variant(Self::Idle, "Idle"), variant(Self::Refreshing, "Refreshing"),
                              variant(Self::Partial, "Partial"), variant(Self::Offline, "Offline"),
                              variant(Self::Error, "Error")))

ZEL_JSON_DEFINE(zel::domain::RoomRecoveryStatus,
                record<Self>("RoomRecoveryStatus", "zel_domain::roommsg")
                    .doc("Recovery metadata shared by directory, Inbox, and retained room-head snapshots.")
                    .fields(field("state", &Self::state), field("detail", &Self::detail).defaulted(),
                            field("completed_rooms", &Self::completed_rooms).defaulted(),
                            field("total_rooms", &Self::total_rooms).defaulted()))

ZEL_JSON_DEFINE(zel::domain::RoomRefreshReason,
                unit_enum<Self>("RoomRefreshReason", "zel_domain::roommsg")
                    .doc("Why a caller requested account/room recovery. The reason is scheduling input,\n"
                         "not provider-specific wire data.")
                    .rename_all(Rename::SnakeCase)
                    .variants(variant(Self::Startup, "Startup"), variant(Self::Reconnect, "Reconnect"),
                              variant(Self::Inbox, "Inbox"), variant(Self::DirectOpen, "DirectOpen"),
                              variant(Self::Foreground, "Foreground"), variant(Self::Retry, "Retry")))

ZEL_JSON_DEFINE(
    zel::domain::RoomMessagePage,
    record<Self>("RoomMessagePage", "zel_domain::roommsg")
        .doc("One page of a room's conversation, mirroring the Human-API pagination meta.")
        .fields(field("messages", &Self::messages),
                field("page", &Self::page).doc("Legacy offset-page metadata retained for existing callers."),
                field("total_pages", &Self::total_pages),
                field("next_cursor", &Self::next_cursor)
                    .doc("Cursor metadata for newest-first continuation reads.")
                    .defaulted(),
                field("has_more", &Self::has_more).defaulted(), field("limit", &Self::limit).defaulted(),
                field("account_instance", &Self::account_instance)
                    .doc("Principal namespace and mutation boundary for sequence-safe page-one snapshots.")
                    .defaulted(),
                field("last_included_mutation_sequence", &Self::last_included_mutation_sequence)
                    .defaulted()
                    .describe_as(number)))

ZEL_JSON_DEFINE(zel::domain::RoomHeadSnapshot,
                record<Self>("RoomHeadSnapshot", "zel_domain::roommsg")
                    .doc("Cache-first retained newest-head snapshot for one room.")
                    .fields(field("chat_id", &Self::chat_id),
                            field("account_instance", &Self::account_instance)
                                .doc("Stable encrypted-cache namespace for the authenticated principal.")
                                .defaulted(),
                            field("last_included_mutation_sequence", &Self::last_included_mutation_sequence)
                                .doc("Highest live mutation sequence included in `messages`.")
                                .defaulted()
                                .describe_as(number),
                            field("messages", &Self::messages),
                            field("next_cursor", &Self::next_cursor)
                                .doc("Continuation immediately below this retained newest head.")
                                .defaulted(),
                            field("has_more", &Self::has_more).defaulted(),
                            field("recovery", &Self::recovery)))

ZEL_JSON_DEFINE(zel::domain::AccountRoomSnapshot,
                record<Self>("AccountRoomSnapshot", "zel_domain::roommsg")
                    .doc("Cache-first account room-directory snapshot.")
                    .fields(field("rooms", &Self::rooms), field("recovery", &Self::recovery)))
