#include "zel/contract/room_msg_query.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

ZEL_JSON_DEFINE(
    zel::contract::RoomMsgQuery,
    record<Self>("RoomMsgQuery", "zel_contract")
        .doc("Query for [`Control::room_messages`] — a wire-stable mirror of the transport's\n"
             "`MsgQuery`. Empty strings mean \"no filter\"; zero numbers mean \"Orvo default\".")
        .fields(field("page", &Self::page).doc("1-based page (`0` → 1)."),
                field("page_size", &Self::page_size).doc("Page size (`0` → 20)."),
                field("message_type", &Self::message_type)
                    .doc("`text`/`thought`/`tool_call`/`tool_result`/`error` — `\"\"` = all types."),
                field("since", &Self::since)
                    .doc("ISO-8601 lower bound (`inserted_at`); `\"\"` = from the start."),
                field("cursor", &Self::cursor)
                    .doc("Opaque continuation cursor; `\"\"` selects the legacy page request.")
                    .defaulted(),
                field("cache_only", &Self::cache_only)
                    .doc("Return the encrypted local snapshot without a Human API request.")
                    .defaulted()))
