// Any bytes as the payload of a page's event (the first byte picks its name):
// what a cut of the outbox keeps of it is what a plain reading of the whole
// JSON, as the page reads it, says no read brings back; and a cut keeps it.
#include "cut_class.hpp"
#include "event_outbox.hpp"
#include "zel/json/tree.hpp"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

using zel::desktop::shell::cut_class;
using zel::desktop::shell::CutClass;
using zel::json::Value;

constexpr std::array<std::string_view, 4> kNames = {"\"daemon-event\"", "\"resync-event\"", "\"log-line\"",
                                                    "\"conn-event\""};

bool is_text(const Value* v, std::string_view text) {
  return v && v->is_string() && v->as_string() == text;
}

bool may_mention(const Value* message) {
  if (!message || !message->is_object()) return false;
  const Value* content = message->find("content");
  return is_text(message->find("message_type"), "text") && content && content->is_string() &&
         content->as_string().find("@[[") != std::string::npos;
}

// The page's reading: a parsed tree, the last of a repeated key counting. Empty when it does not parse.
std::optional<CutClass> plain(std::string_view name, std::string_view payload) {
  if (name == "\"resync-event\"") return CutClass::read_again;
  if (name != "\"daemon-event\"") return CutClass::shell_own;
  Value event;
  zel::json::Error error;
  if (!zel::json::parse_value(payload, event, error)) return std::nullopt;
  if (!event.is_object()) return CutClass::read_again;
  const Value* peer = event.find("peer");
  const Value* kind = event.find("kind");
  if (!peer || !peer->is_string() || !kind || !kind->is_object()) return CutClass::read_again;
  const Value* tag = kind->find("kind");
  if (!tag || !tag->is_string()) return CutClass::read_again;
  if (tag->as_string() == "room_message")
    return may_mention(kind->find("message")) ? CutClass::only_live : CutClass::read_again;
  if (tag->as_string() == "room_message_mutation") {
    const Value* mutation = kind->find("mutation");
    const bool kept =
        mutation && mutation->is_object() &&
        ((is_text(mutation->find("kind"), "upsert") && may_mention(mutation->find("message"))) ||
         is_text(mutation->find("kind"), "delete"));
    return kept ? CutClass::only_live : CutClass::read_again;
  }
  // What no read after a resync brings back; the rest the reads do, or the page keeps nothing of it.
  for (const char* only_live : {"peer_removed",
                                "chat_added",
                                "chat_removed",
                                "inbound",
                                "work_items",
                                "task_lane_changed",
                                "room_board",
                                "room_plan",
                                "room_artifacts",
                                "inbox_snapshot",
                                "inbox_attention_changed",
                                "notification_preferences_changed",
                                "activity",
                                "runtime_gauges",
                                "agent_questions_asked",
                                "agent_questions_resolved",
                                "agent_question_reply_accepted",
                                "runtime_permission_requested",
                                "runtime_permission_resolved",
                                "stats_changed",
                                "discovery_changed",
                                "experiments_changed",
                                "deployment_changed",
                                "contacts_changed",
                                "account_auth_changed"})
    if (tag->as_string() == only_live) return CutClass::only_live;
  return CutClass::read_again;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view name = kNames[data[0] < 0xc0 ? 0 : data[0] % kNames.size()];
  const std::string_view payload(reinterpret_cast<const char*>(data + 1), size - 1);
  const CutClass got = cut_class(name, payload);
  if (const auto expected = plain(name, payload); expected && *expected != got) std::abort();

  // A page that takes nothing while a cut drops what waits around the event.
  constexpr std::size_t kBound = 8;
  zel::desktop::shell::EventOutbox outbox(1 << 20, kBound, 1 << 30);
  outbox.add("\"log-line\"", "\"held\"");
  auto with_page = outbox.take();
  outbox.add(name, payload);
  for (int n = 0; n < 20; ++n) {
    outbox.add("\"daemon-event\"", R"({"peer":"f","kind":{"kind":"peer_state","state":"connected"}})");
    if (outbox.waiting() > kBound) std::abort();
  }
  outbox.done(with_page->ticket);
  std::string all;
  for (const auto& batch : outbox.take_all())
    all += batch;
  const std::string entry = "[" + std::string(name) + "," + std::string(payload) + "]";
  if (got == CutClass::only_live && all.find(entry) == std::string::npos) std::abort();
  if (outbox.waiting() != 0 || outbox.waiting_bytes() != 0) std::abort();
  return 0;
}
