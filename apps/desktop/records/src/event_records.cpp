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

namespace zel::json {

namespace {
template <class Tag> bool read_marker(const Tree<Tag>& v, Error& e) {
  if (!v.is_null()) return fail_with(e, msg::invalid_type(v.found_text(), "unit"));
  return true;
}
} // namespace

bool Codec<ResyncEvent>::read(TextReader& r, ResyncEvent&) {
  if (r.peek_ws() != 'n') return r.invalid_type("unit");
  r.eat();
  return r.parse_literal("ull");
}

bool Codec<ResyncEvent>::read(const Value& v, ResyncEvent&, Error& e) {
  return read_marker(v, e);
}

bool Codec<ResyncEvent>::read(const Content& v, ResyncEvent&, Error& e) {
  return read_marker(v, e);
}

const std::string& Codec<ResyncEvent>::path() {
  static const std::string text = "zel_desktop::events::ResyncEvent";
  return text;
}

const std::string& Codec<ResyncEvent>::name() {
  static const std::string text = "ResyncEvent";
  return text;
}

DataType Codec<ResyncEvent>::describe(TypeCollection& tc) {
  return tc.reference(path(), [](TypeCollection&) {
    return NamedType{
        .name = name(),
        .module_path = "zel_desktop::events",
        .doc = doc_lines("The daemon event stream resumed after a gap (a daemon restart or a dropped\n"
                         "connection): events may have been missed, so the WebView re-hydrates its\n"
                         "daemon-derived state. A bare marker — no payload."),
        .generics = {},
        .inner = DataType::tuple()};
  });
}

} // namespace zel::json

namespace {
const bool kEventRecordsRegistered =
    zel::json::register_type<DaemonEvent>() && zel::json::register_type<ConnEvent>() &&
    zel::json::register_type<LogLine>() && zel::json::register_type<ResyncEvent>() &&
    zel::json::register_type<DaemonHealthEvent>();
} // namespace
