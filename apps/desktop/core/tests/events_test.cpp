// What the page gets for each typed payload: the event's name and the JSON
// text, byte for byte.
#include "zel/desktop/core/events.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_fixture.hpp"
#include "zel/domain/event.hpp"

using namespace zel;
using namespace zel::desktop;
using zel::desktop::testing::RecordingEvents;

namespace {

TEST(TypedEvents, EachPayloadGoesOutUnderItsNameAsItsRecordIsWritten) {
  RecordingEvents sink;
  const TypedEvents events(sink);
  // Parsed from the very text expected back, so the event has to survive reading and writing
  // unchanged.
  auto daemon =
      json::from_text<domain::Event>(R"({"peer":"p/s","kind":{"kind":"peer_state","state":"connected"}})");
  ASSERT_TRUE(daemon.has_value());
  events.emit(DaemonEvent{*daemon});
  events.emit(ConnEvent{ipc::ConnOnline{"1.2.0", 6, true}});
  events.emit(ConnEvent{ipc::ConnConnecting{}});
  events.emit(LogLine{"say \"hi\"\t\\ \x01 \xc3\xa9\r"});
  events.emit(LogLine{""});
  events.emit(ResyncEvent{});
  events.emit(DaemonHealthEvent{HealthForeignDaemon{"0.9.1"}});
  events.emit(DaemonHealthEvent{HealthStopBlocked{}});
  IntegrationSetupSnapshot snapshot;
  snapshot.snapshot_revision = 3;
  events.emit(IntegrationSetupEvent{snapshot});

  const std::vector<std::pair<std::string, std::string>> expected = {
      {"daemon-event", R"({"peer":"p/s","kind":{"kind":"peer_state","state":"connected"}})"},
      {"conn-event", R"({"state":"Online","version":"1.2.0","wire":6,"codex_disposition_tools":true})"},
      {"conn-event", R"({"state":"Connecting"})"},
      {"log-line", "\"say \\\"hi\\\"\\t\\\\ \\u0001 \xc3\xa9\\r\""},
      {"log-line", R"("")"},
      {"resync-event", "null"},
      {"daemon-health-event", R"({"kind":"foreignDaemon","runningVersion":"0.9.1"})"},
      {"daemon-health-event", R"({"kind":"stopBlocked"})"},
      // The snapshot itself, with no wrapping.
      {"integration-setup-event", json::to_compact_text(snapshot)},
  };
  std::vector<std::pair<std::string, std::string>> sent;
  // Name and payload are compared as one list, so the order of sending counts too.
  for (const auto& e : sink.events())
    sent.emplace_back(e.name, e.payload_json);
  EXPECT_EQ(sent, expected);
  // The expected snapshot text above comes from the same writer and would follow a change in it.
  // This pins the start by hand: the revision comes first, and the 3 is written as 3.0.
  EXPECT_TRUE(sent.back().second.starts_with(R"({"snapshot_revision":3.0,)")) << sent.back().second;
}

} // namespace
