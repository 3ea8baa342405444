// The stand-in daemon with the committed world fixture: reads answer from the
// world through the real envelopes, a sent message is stored and streamed,
// unknown targets get the daemon's 404, and every route of the table answers.

#include <gtest/gtest.h>

#include "client_fixture.hpp"
#include "world.hpp"
#include "zel/client/call.hpp"
#include "zel/contract/room_msg_query.hpp"
#include "zel/contract/usage_request.hpp"
#include "zel/domain/attention.hpp"
#include "zel/domain/usage.hpp"
#include "zel/domain/event.hpp"
#include "zel/domain/roommsg.hpp"
#include "zel/domain/status.hpp"

using namespace zel::client;
using namespace zel::client::testing;
using zel::contract::ControlError;

class WorldTest : public ClientTest {
 protected:
  void SetUp() override {
    auto loaded = zel::stub::World::load(std::filesystem::path(ZEL_SOURCE_DIR) / "tests/support/zeld-stub/world.json");
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    world = std::move(*loaded);
    world->serve(*daemon);
  }
  std::shared_ptr<zel::stub::World> world;
};

TEST_F(WorldTest, ReadsComeFromTheWorldAndASentMessageIsStoredAndStreamed) {
  auto client = make_client();
  auto peers = run(client.list_peers());
  ASSERT_TRUE(peers.has_value()) << peers.error().text();
  EXPECT_EQ(peers->size(), 3u);
  EXPECT_EQ(run(client.peer_status({"", "", "ada/nobody"})).error(), ControlError::not_found());

  zel::contract::RoomMsgQuery query{};
  auto page = run(client.room_messages("work", "c-launch", query));
  ASSERT_TRUE(page.has_value()) << page.error().text();
  EXPECT_EQ(page->messages.size(), 4u);
  EXPECT_EQ(run(client.room_messages("work", "c-nowhere", query)).error(), ControlError::not_found());

  // The stream is open before the send, so the sent message's event reaches it.
  CancelSignal stop;
  auto events = client.events(stop);
  for (int i = 0; i < 500 && daemon->live_subscribers() == 0; ++i) {
    io.restart();
    io.run_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(daemon->live_subscribers(), 1u);

  auto id = run(client.room_send("work", "c-launch", "Ship it.", {}));
  ASSERT_TRUE(id.has_value()) << id.error().text();
  page = run(client.room_messages("work", "c-launch", query));
  ASSERT_TRUE(page.has_value());
  ASSERT_EQ(page->messages.size(), 5u);
  EXPECT_EQ(page->messages.back().id, *id);

  auto event = run(events.receive());
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->peer.value, "human/work");
  const auto* streamed = std::get_if<zel::domain::events::RoomMessage>(&event->kind);
  ASSERT_NE(streamed, nullptr);
  EXPECT_EQ(streamed->chat_id.value, "c-launch");
  EXPECT_EQ(streamed->message, page->messages.back());
  stop.trigger();
}

TEST_F(WorldTest, EveryRouteOfTheTableAnswersWithItsEnvelope) {
  auto client = make_client();
  for (const auto& entry : call_entries()) {
    const auto& op = operation(entry.slot);
    auto line = run(call_operation(client, op.name, entry.sample_args()));
    ASSERT_TRUE(line.has_value()) << op.name;
    // Unknown targets are the daemon's refusals; nothing fails to decode.
    EXPECT_EQ(line->find("decoding response"), std::string::npos) << op.name << ": " << *line;
    EXPECT_EQ(line->find("no such route"), std::string::npos) << op.name << ": " << *line;
  }
}

TEST_F(WorldTest, UsageReadsAMonthAndSavedNotificationPreferencesAreReadBack) {
  auto client = make_client();
  auto report = run(client.usage_report({}));
  ASSERT_TRUE(report.has_value()) << report.error().text();
  EXPECT_EQ(report->rows.size(), 30u);
  auto sessions = run(client.usage_sessions({}));
  ASSERT_TRUE(sessions.has_value()) << sessions.error().text();
  EXPECT_EQ(sessions->agents.size(), 3u);
  auto block = run(client.usage_active_block());
  ASSERT_TRUE(block.has_value() && block->has_value());

  zel::domain::NotificationPreferences wanted{1, false, true, zel::domain::TaskNotificationMode::StartedAndCompleted};
  auto saved = run(client.set_notification_preferences(wanted));
  ASSERT_TRUE(saved.has_value()) << saved.error().text();
  EXPECT_EQ(*saved, wanted);
  auto read = run(client.notification_preferences());
  ASSERT_TRUE(read.has_value()) << read.error().text();
  EXPECT_EQ(*read, wanted);
}
