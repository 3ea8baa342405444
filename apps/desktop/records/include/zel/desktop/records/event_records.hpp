#pragma once
// Payload records of the desktop's own events. Each wrapper reads and writes
// as the one value it carries and is described under its own name.

#include <string>

#include "zel/desktop/records/daemon_health.hpp"
#include "zel/desktop/records/wrapper_event.hpp"
#include "zel/domain/event.hpp"
#include "zel/ipc/conn.hpp"
#include "zel/json/codec.hpp"

namespace zel::desktop {

// `daemon-event`: one daemon event, as the daemon wrote it.
struct DaemonEvent {
  domain::Event event;
};

// `conn-event`: a change of the daemon connection's status.
struct ConnEvent {
  ipc::ConnStatus status;
  bool operator==(const ConnEvent&) const = default;
};

// `log-line`: one line of a peer's log, a JSON string.
struct LogLine {
  std::string line;
  bool operator==(const LogLine&) const = default;
};

// `resync-event`: the event stream resumed after a gap; JSON null.
struct ResyncEvent {
  bool operator==(const ResyncEvent&) const = default;
};

// `daemon-health-event`: the daemon health just stored in the state.
struct DaemonHealthEvent {
  DaemonHealth health;
  bool operator==(const DaemonHealthEvent&) const = default;
};

// `open-chat`: the chat a clicked notification leads to.
struct OpenChat {
  std::string peer_id;
  std::string chat_id;
  bool operator==(const OpenChat&) const = default;
};

} // namespace zel::desktop

ZEL_JSON_DECLARE(zel::desktop::OpenChat)

namespace zel::json {

namespace event_docs {
inline constexpr char kDaemonEvent[] = "DaemonEvent";
inline constexpr char kDaemonEventDoc[] =
    "A daemon event forwarded to the WebView (peer state, inbound message, …).";
inline constexpr char kConnEvent[] = "ConnEvent";
inline constexpr char kConnEventDoc[] = "A connection-status transition forwarded to the WebView.";
inline constexpr char kLogLine[] = "LogLine";
inline constexpr char kLogLineDoc[] =
    "One line of a peer's log, streamed to the WebView while a Logs pane is open.";
inline constexpr char kDaemonHealthEvent[] = "DaemonHealthEvent";
inline constexpr char kDaemonHealthEventDoc[] =
    "A daemon-lifecycle health transition forwarded to the WebView (doc 39). The banner\n"
    "reads the durable state on mount via the `daemon_health` command, then stays live via\n"
    "this event (read-on-mount + events-for-updates; doc-37 P1 — a missed event must not\n"
    "lose the state, so the command read is the source of truth, the event a nudge).";
} // namespace event_docs

template <>
struct Codec<zel::desktop::DaemonEvent>
    : WrapperEventCodec<zel::desktop::DaemonEvent, &zel::desktop::DaemonEvent::event,
                        event_docs::kDaemonEvent, event_docs::kDaemonEventDoc> {};
template <>
struct Codec<zel::desktop::ConnEvent>
    : WrapperEventCodec<zel::desktop::ConnEvent, &zel::desktop::ConnEvent::status, event_docs::kConnEvent,
                        event_docs::kConnEventDoc> {};
template <>
struct Codec<zel::desktop::LogLine> : WrapperEventCodec<zel::desktop::LogLine, &zel::desktop::LogLine::line,
                                                        event_docs::kLogLine, event_docs::kLogLineDoc> {};
template <>
struct Codec<zel::desktop::DaemonHealthEvent>
    : WrapperEventCodec<zel::desktop::DaemonHealthEvent, &zel::desktop::DaemonHealthEvent::health,
                        event_docs::kDaemonHealthEvent, event_docs::kDaemonHealthEventDoc> {};

// The bare marker: null, and nothing else.
template <> struct Codec<zel::desktop::ResyncEvent> {
  static bool read(TextReader& r, zel::desktop::ResyncEvent& out);
  static bool read(const Value& v, zel::desktop::ResyncEvent& out, Error& e);
  static bool read(const Content& v, zel::desktop::ResyncEvent& out, Error& e);
  static void write(Writer& w, const zel::desktop::ResyncEvent&) { w.null(); }
  static DataType describe(TypeCollection& tc);
  static const std::string& path();
  static const std::string& name();
};

} // namespace zel::json
