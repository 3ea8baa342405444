#include "zel/desktop/records/event_records.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;
using namespace zel::desktop;

ZEL_JSON_DEFINE(
    OpenChat,
    record<Self>("OpenChat", "zel_desktop::events")
        .doc("Emitted on app-activate (a clicked notification) to route the WebView to the\n"
             "message's chat. Carries the target stashed when the notification was shown.")
        .fields(field("peer_id", &Self::peer_id).doc("The peer (store key) that received the message."),
                field("chat_id", &Self::chat_id).doc("The chat to open.")))
