// The stand-in daemon with the committed world fixture: reads answer from the
// world through the real envelopes, a sent message is stamped by the world's
// clock, stored and streamed, unknown targets get the daemon's 404, and every
// route of the table answers; a push costs the same whatever its room holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

#include "client_fixture.hpp"
#include "world.hpp"
#include "zel/client/call.hpp"
#include "zel/contract/ensure_opts.hpp"
#include "zel/contract/room_msg_query.hpp"
#include "zel/contract/target.hpp"
#include "zel/contract/usage_request.hpp"
#include "zel/domain/attention.hpp"
#include "zel/domain/event.hpp"
#include "zel/domain/roommsg.hpp"
#include "zel/domain/status.hpp"
#include "zel/domain/usage.hpp"

using namespace zel::client;
using namespace zel::client::testing;
using zel::contract::ControlError;

// Each test gets a new fixture object and so a newly loaded World. What one test pushes, sends or
// dismisses can't reach the next, which is why the counts below (3 peers, 4 messages in c-launch)
// can be exact.
class WorldTest : public ClientTest {
protected:
  // daemon is dereferenced here, so the base fixture must have made it before SetUp runs. A fatal
  // failure in SetUp keeps googletest from running the test body, so the bodies use world without
  // checking it.
  void SetUp() override {
    auto loaded =
        zel::stub::World::load(std::filesystem::path(ZEL_SOURCE_DIR) / "tests/support/zeld-stub/world.json");
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    world = std::move(*loaded);
    world->serve(*daemon);
  }
  // Tests call push and set on this object directly, while the client reads the same world through
  // the daemon. A change made on one side is therefore visible on the other.
  std::shared_ptr<zel::stub::World> world;

  // The client's event stream, once the stand-in counts it: a line pushed from then on reaches it.
  template <class Client> auto open_stream(Client& client, CancelSignal& stop) {
    // The stream is asked for first and only then waited on, because the daemon counts a
    // subscriber once the io loop has carried the connection through. A line pushed before that
    // would have no stream to go to.
    auto events = client.events(stop, false);
    // At most 500 turns of 10 ms, about five seconds. Running out is not reported here, so tests
    // that depend on the stream assert live_subscribers() == 1 themselves.
    for (int i = 0; i < 500 && daemon->live_subscribers() == 0; ++i) {
      // An io context that ran out of work stays stopped, and run_for would then return at once.
      // Without the restart the loop could spin through its 500 turns without moving the
      // connection forward.
      io.restart();
      io.run_for(std::chrono::milliseconds(10));
    }
    return events;
  }
  // The same, past the inbox it opens with (the fixture's one signed-in account's).
  template <class Client> auto open_events(Client& client, CancelSignal& stop) {
    // The greeting is read off here so that the caller's first receive() gives the first event it
    // caused itself. A world with no signed-in account sends no greeting, and its tests must use
    // open_stream instead.
    auto events = open_stream(client, stop);
    auto greeting = run(events.receive());
    // EXPECT and not ASSERT, since the fatal macros return void and this function returns the
    // stream. The null check comes first, so a failed receive is reported without touching its
    // kind.
    EXPECT_TRUE(greeting && std::holds_alternative<zel::domain::events::InboxSnapshot>(greeting->kind));
    return events;
  }
};

// Reads first, then opens the stream, sends, reads again and only then takes the event. The stored
// copy is thus in hand when the streamed one is compared with it.
TEST_F(WorldTest, ReadsComeFromTheWorldAndASentMessageIsStoredAndStreamed) {
  auto client = make_client();
  auto peers = run(client.list_peers());
  ASSERT_TRUE(peers.has_value()) << peers.error().text();
  EXPECT_EQ(peers->size(), 3u);
  // Target is filled by position: profile, scope, handle. Here only the handle is given, and one
  // that matches no peer must come back as not_found and not as an empty status.
  EXPECT_EQ(run(client.peer_status({"", "", "ada/nobody"})).error(), ControlError::not_found());

  zel::contract::RoomMsgQuery query{};
  auto page = run(client.room_messages("work", "c-launch", query));
  ASSERT_TRUE(page.has_value()) << page.error().text();
  // The default query returns the whole four-message room. The count is the base for the 5
  // expected after the send.
  EXPECT_EQ(page->messages.size(), 4u);
  // An unknown room is an error and not an empty page, so a caller can tell a mistyped id from a
  // room with nothing in it.
  EXPECT_EQ(run(client.room_messages("work", "c-nowhere", query)).error(), ControlError::not_found());

  // The stream is open before the send, so the sent message's event reaches it.
  CancelSignal stop;
  auto events = open_events(client, stop);
  // The waiting loop in open_stream gives up silently, so this is what turns a missing
  // subscription into a clear failure here. Otherwise a receive() further down would have to wait
  // for an event that has nowhere to go.
  ASSERT_EQ(daemon->live_subscribers(), 1u);

  const std::vector<std::string> mentions{"ag-orvo-desktop"};
  // The mention travels beside the text and not in it. The world writes it into the stored
  // content, so "Ship it." with ag-orvo-desktop is read back as "@[[ag-orvo-desktop]] Ship it.".
  auto id = run(client.room_send("work", "c-launch", "Ship it.", mentions));
  ASSERT_TRUE(id.has_value()) << id.error().text();
  page = run(client.room_messages("work", "c-launch", query));
  ASSERT_TRUE(page.has_value());
  ASSERT_EQ(page->messages.size(), 5u);
  // The id that room_send returned must name the stored message, and the message must be last in
  // the page, as pages run from oldest to newest.
  EXPECT_EQ(page->messages.back().id, *id);
  // Kept as the daemon keeps it: under the signed-in user, mentions in front.
  EXPECT_EQ(page->messages.back().sender_id, "u-ada");
  EXPECT_EQ(page->messages.back().sender_name, "Ada Lovelace");
  EXPECT_EQ(page->messages.back().content, "@[[ag-orvo-desktop]] Ship it.");

  // The greeting was consumed by open_events and nothing else was pushed, so the next event has to
  // be the one the send caused.
  auto event = run(events.receive());
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->peer.value, "human/work");
  const auto* streamed = std::get_if<zel::domain::events::RoomMessage>(&event->kind);
  ASSERT_NE(streamed, nullptr);
  EXPECT_EQ(streamed->chat_id.value, "c-launch");
  // The whole message is compared, not just its id: a reader that applies the event must end up
  // with the same message as one that reads the page again.
  EXPECT_EQ(streamed->message, page->messages.back());
  stop.trigger();
}

// A room with a head size answers heads of that many and older pages by cursor.
using WorldPagingTest = ClientTest;

// The alias gives these tests a suite name of their own on the plain ClientTest fixture. No
// world.json is loaded, and each test serves a small world it writes itself.
TEST_F(WorldPagingTest, AHeadAndOlderPagesFollowTheCursorToTheFirstMessage) {
  std::string messages;
  // The index is put in as the last digit of the seconds, so the stamps stay valid only while it
  // is a single digit. Messages m0 to m4 lie one second apart, with m4 the newest.
  for (int i = 0; i < 5; ++i) {
    messages +=
        std::string(i ? "," : "") + R"({"id":"m)" + std::to_string(i) +
        R"(","chat_id":"c-long","content":"","message_type":"text","sender_id":"u","sender_name":"",)" +
        R"("sender_type":"user","inserted_at":"2026-12-01T00:00:0)" + std::to_string(i) +
        R"(Z","updated_at":"2026-12-01T00:00:00Z"})";
  }
  auto world =
      zel::stub::World::from_text(R"({"rooms":[{"profile":"work","head_size":2,"chat":{"id":"c-long"},)"
                                  R"("messages":[)" +
                                  messages + "]}]}");
  ASSERT_TRUE(world.has_value()) << world.error();
  (*world)->serve(*daemon);
  auto client = make_client();
  auto head = run(client.refresh_room_messages("work", "c-long", zel::domain::RoomRefreshReason::DirectOpen));
  ASSERT_TRUE(head.has_value()) << head.error().text();
  // With a head_size of 2 over five messages the head is m3 and m4, oldest first. Three messages
  // are left below it for the cursor walk.
  ASSERT_EQ(head->messages.size(), 2u);
  EXPECT_EQ(head->messages.front().id, "m3");
  EXPECT_TRUE(head->has_more);
  std::vector<std::string> ids;
  std::optional<std::string> cursor = head->next_cursor;
  // The walk ends when a page brings no cursor. It takes two turns: the first page holds m1 and m2
  // and carries a cursor, the second holds m0 alone and carries none.
  while (cursor) {
    zel::contract::RoomMsgQuery query{};
    // The page number stays 1 for the whole walk. Only the cursor moves the position, so a page
    // that ignored it would return the same messages again.
    query.page = 1;
    query.page_size = 2;
    query.cursor = *cursor;
    auto page = run(client.room_messages("work", "c-long", query));
    ASSERT_TRUE(page.has_value()) << page.error().text();
    // A page is ordered oldest first while the walk goes back in time. Reading each page in
    // reverse gives one run from newest to oldest across the page borders.
    for (auto it = page->messages.rbegin(); it != page->messages.rend(); ++it)
      ids.push_back(it->id);
    // The two signals must agree on each page. A page with has_more set and no cursor would strand
    // the reader, and a cursor without has_more would send it after nothing.
    EXPECT_EQ(page->has_more, page->next_cursor.has_value());
    cursor = page->next_cursor;
  }
  // m4 and m3 are missing because the head already gave them: its cursor starts just below its
  // oldest message. The exact list also shows that no message is repeated or skipped at a page
  // border.
  EXPECT_EQ(ids, (std::vector<std::string>{"m2", "m1", "m0"}));
}

// A target with an empty handle names the agent by profile and scope, as the
// desktop addresses its local agents.
TEST_F(WorldTest, WorkItemsAndRoomLanesFollowTheAgentsBoundToTheRoom) {
  auto client = make_client();
  // Both ways of naming an agent are tried against the same room: profile and scope with no
  // handle, and a handle with neither. Each must find the same three items.
  for (const zel::contract::Target& target : {zel::contract::Target{"work", "orvo-desktop", ""},
                                              zel::contract::Target{"", "", "ada/claude-desktop"}}) {
    auto items = run(client.list_work_items(target, std::string("c-launch")));
    ASSERT_TRUE(items.has_value()) << items.error().text();
    EXPECT_EQ(items->items.size(), 3u) << target.handle;
  }
  // The same agent asked about another room has no items there. That is a successful, empty answer
  // and not an error, so the list is filtered by room as well as by agent.
  auto elsewhere = run(client.list_work_items({"work", "orvo-desktop", ""}, std::string("c-daemon")));
  ASSERT_TRUE(elsewhere.has_value());
  EXPECT_TRUE(elsewhere->items.empty());

  auto lanes = run(client.list_room_work_lanes("work", "c-launch"));
  ASSERT_TRUE(lanes.has_value()) << lanes.error().text();
  ASSERT_EQ(lanes->size(), 1u);
  // The lane's peer id is the profile and the scope joined by a slash, here "work" and
  // "orvo-desktop".
  EXPECT_EQ(lanes->front().peer_id.value, "work/orvo-desktop");
  EXPECT_TRUE(lanes->front().active);
  EXPECT_EQ(lanes->front().items.size(), 3u);
  // Lanes are looked up under the profile that asks. The same room id under "personal" gives an
  // empty list, again without an error.
  auto none = run(client.list_room_work_lanes("personal", "c-launch"));
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
}

TEST_F(WorldTest, EveryRouteOfTheTableAnswersWithItsEnvelope) {
  auto client = make_client();
  // The loop runs over the client's own call table with the sample arguments kept there, so a
  // route added to that table is tried here without a change to this test.
  for (const auto& entry : call_entries()) {
    const auto& op = operation(entry.slot);
    auto line = run(call_operation(client, op.name, entry.sample_args()));
    ASSERT_TRUE(line.has_value()) << op.name;
    // Unknown targets are the daemon's refusals; nothing fails to decode.
    EXPECT_EQ(line->find("decoding response"), std::string::npos) << op.name << ": " << *line;
    // The failure is looked for in the returned text, because a refusal for an unknown target is
    // an accepted outcome in this test. EXPECT lets the loop go on and report further routes that
    // fail.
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
  // There are two layers to check: the outer one says the call succeeded, the inner one that a
  // block is active. The order matters, as the inner value may be read only when the outer one is
  // there.
  ASSERT_TRUE(block.has_value() && block->has_value());

  // The fields are filled by position, so a reordering of the struct would change what these
  // values mean here.
  zel::domain::NotificationPreferences wanted{1, false, true,
                                              zel::domain::TaskNotificationMode::StartedAndCompleted};
  auto saved = run(client.set_notification_preferences(wanted));
  ASSERT_TRUE(saved.has_value()) << saved.error().text();
  // The reply to the save is compared first, then a separate read. The read is what shows that the
  // preferences were kept and not merely echoed.
  EXPECT_EQ(*saved, wanted);
  auto read = run(client.notification_preferences());
  ASSERT_TRUE(read.has_value()) << read.error().text();
  EXPECT_EQ(*read, wanted);
}

// The order of the streamed events is part of what is checked. Each next_kind() takes exactly one
// event, so an extra or missing one shifts every later comparison.
TEST_F(WorldTest, PushedInboxResolvesDismissalsAndPermissionDecisionsAndEnsureAddsAPeer) {
  auto client = make_client();
  CancelSignal stop;
  auto events = open_events(client, stop);
  ASSERT_EQ(daemon->live_subscribers(), 1u);
  // The index of the next streamed event's kind in the kinds' fixed order.
  auto next_kind = [&] {
    // A failed receive becomes variant_npos, which equals no real index. The comparison at the
    // caller then fails without reading an event that isn't there.
    auto event = run(events.receive());
    return event ? event->kind.index() : std::variant_npos;
  };
  using zel::domain::EventKind;
  // The index is taken from a default-built snapshot and not written as a number, so it stays
  // right if the list of kinds is reordered.
  const auto inbox_kind = EventKind(zel::domain::events::InboxSnapshot{}).index();

  // Text that doesn't parse gets 400, and so does the line after it, which is well-formed JSON
  // whose snapshot is empty. The push checks the shape of the event as well as its syntax.
  EXPECT_EQ(world->push("not json", *daemon).status, 400);
  EXPECT_EQ(
      world
          ->push(R"({"peer":"human/work","kind":{"kind":"inbox_snapshot","profile":"work","snapshot":{}}})",
                 *daemon)
          .status,
      400);
  // The line breaks inside these raw strings become part of the JSON. They are harmless between
  // tokens, but a raw line break inside a quoted string is not valid JSON, so wrap the text only
  // after a comma or a brace.
  const std::string inbox =
      R"({"peer":"human/work","kind":{"kind":"inbox_snapshot","profile":"work","snapshot":{
    "account_instance":"a","account_generation":1,"direct_mentions":[{"mutation_sequence":4,"message":{"id":"m-9","chat_id":"c-launch",
    "content":"hi","message_type":"text","sender_id":"u-grace","sender_name":"Grace","sender_type":"user",
    "inserted_at":"2026-12-17T08:00:00Z","updated_at":"2026-12-17T08:00:00Z"}}],
    "pending_permissions":[{"peer_key":"work/zeld","record":{"request":{"id":"p-1","session_id":"default","chat_id":"c-daemon",
    "agent_session_id":"","turn_id":"","source_message_id":null,"provider":"codex","action":"Run tests","description":"","metadata_json":"{}",
    "created_at":0,"expires_at":0},"status":"pending","decision":null,"resolved_at":0}}],
    "mentions":[],"open_questions_by_task":{},"accepted_question_replies":[],"accepted_question_replies_revision":0,
    "read_ids":[],"done_ids":[],"attention_overflow_count":0,"attention_truncated_count":0,
    "recovery":{"state":"idle","detail":"","completed_rooms":0,"total_rooms":0}}}})";
  ASSERT_EQ(world->push(inbox, *daemon).status, 200);
  EXPECT_EQ(next_kind(), inbox_kind);

  // Profile and scope together match the peer_key "work/zeld" under which the snapshot filed p-1.
  // With another scope the list of asks below would not be this agent's.
  const zel::contract::Target agent{"work", "zeld", ""};
  auto asks = run(client.runtime_permissions(agent));
  ASSERT_TRUE(asks.has_value()) << asks.error().text();
  ASSERT_EQ(asks->size(), 1u);
  auto decided =
      run(client.decide_runtime_permission(agent, "p-1", zel::domain::RuntimePermissionOutcome::AllowOnce));
  ASSERT_TRUE(decided.has_value()) << decided.error().text();
  EXPECT_EQ(decided->status, zel::domain::RuntimePermissionStatus::Resolved);
  // The decision makes two events in a fixed order: first the resolved ask, then the inbox without
  // it. Swapping them in the world would break this line and the next.
  EXPECT_EQ(next_kind(), EventKind(zel::domain::events::RuntimePermissionResolved{}).index());
  EXPECT_EQ(next_kind(), inbox_kind);
  EXPECT_TRUE(run(client.runtime_permissions(agent))->empty());
  // Settled already: refused, as the daemon refuses it, with its reason.
  auto again =
      run(client.decide_runtime_permission(agent, "p-1", zel::domain::RuntimePermissionOutcome::DenyOnce));
  ASSERT_FALSE(again.has_value());
  // The second decision is refused even though it asks for something else, DenyOnce after
  // AllowOnce: the first answer stands. The error text is compared too, so its wording is part of
  // the contract.
  EXPECT_EQ(again.error(), ControlError::conflict("permission request p-1 is not pending"));

  // The 4 is the mutation_sequence the mention carries in the pushed inbox, and m-9 its message
  // id. The call answers true when it ended something and pushes the inbox again.
  EXPECT_TRUE(
      *run(client.resolve_inbox_attention("work", "m-9", 4, zel::domain::AttentionResolution::Dismissed)));
  EXPECT_EQ(next_kind(), inbox_kind);
  EXPECT_FALSE(
      *run(client.resolve_inbox_attention("work", "m-9", 4, zel::domain::AttentionResolution::Dismissed)));

  // Only profile, scope and name are set and the rest keeps its zero values. The pair
  // work/reviewer is not among the three fixture peers, so ensuring it adds a fourth.
  zel::contract::EnsureOpts opts{};
  opts.profile = "work";
  opts.scope = "reviewer";
  opts.agent_name = "Reviewer";
  auto added = run(client.ensure_peer(opts));
  ASSERT_TRUE(added.has_value()) << added.error().text();
  EXPECT_EQ(added->peer.agent_name, "Reviewer");
  // The next event being PeerAdded also proves that neither the refused decision nor the repeated
  // dismissal pushed anything. Their events would have been queued ahead of it.
  EXPECT_EQ(next_kind(), EventKind(zel::domain::events::PeerAdded{}).index());
  // Three fixture peers and the one just ensured: the new peer is in the list that reads return,
  // not only in the event.
  EXPECT_EQ(run(client.list_peers())->size(), 4u);
  stop.trigger();
}

// What the daemon announces when the user ends an agent's ask: a decision on an
// ask announced live resolves it, and an answer sent to the room resolves the
// questions it quotes, live or held in the inbox (pushed again without them).
TEST_F(WorldTest, ADecisionOrAnAnswerIsAnnouncedAsTheDaemonAnnouncesIt) {
  auto client = make_client();
  CancelSignal stop;
  auto events = open_events(client, stop);
  ASSERT_EQ(daemon->live_subscribers(), 1u);
  // Takes one event and hands it over by value. A failed receive is recorded and a default Event
  // returned, because a lambda that returns a value can't use ASSERT.
  auto next = [&] {
    auto event = run(events.receive());
    EXPECT_TRUE(event.has_value());
    return event ? *event : zel::domain::Event{};
  };
  const std::string ask =
      R"({"peer":"work/zeld","kind":{"kind":"runtime_permission_requested","record":{"request":{"id":"p-live",
    "session_id":"default","chat_id":"c-daemon","agent_session_id":"s-default","turn_id":"t-1","source_message_id":null,
    "provider":"codex","action":"ls -la build/","description":"","metadata_json":"{}","created_at":1797584400000,
    "expires_at":null},"status":"pending","decision":null,"resolved_at":null}}})";
  ASSERT_EQ(world->push(ask, *daemon).status, 200);
  // The ask's own event is taken off the stream and dropped, so that the next one read is the
  // outcome of the decision.
  next();
  const zel::contract::Target agent{"work", "zeld", ""};
  // An ask that was only announced, with no inbox snapshot behind it, is listed and can be decided
  // like a held one.
  ASSERT_EQ(run(client.runtime_permissions(agent))->size(), 1u);
  auto decided = run(
      client.decide_runtime_permission(agent, "p-live", zel::domain::RuntimePermissionOutcome::AllowOnce));
  ASSERT_TRUE(decided.has_value()) << decided.error().text();
  EXPECT_EQ(decided->status, zel::domain::RuntimePermissionStatus::Resolved);
  auto resolved = next();
  EXPECT_EQ(resolved.peer.value, "work/zeld");
  const auto* record = std::get_if<zel::domain::events::RuntimePermissionResolved>(&resolved.kind);
  ASSERT_NE(record, nullptr);
  // The streamed record must equal the one the caller got back, so a window that only listens
  // learns the same outcome as the one that decided.
  EXPECT_EQ(record->record, *decided);
  EXPECT_TRUE(run(client.runtime_permissions(agent))->empty());

  // One question asked live, one held in the inbox; the answer quotes both, and a third stays open.
  const std::string asked =
      R"({"peer":"work/zeld","kind":{"kind":"agent_questions_asked","session":"default","room":"c-daemon",
    "task_id":"t-9","questions":[{"id":"q-live","prompt":"Which branch?","options":[],"multi_select":false},
    {"id":"q-open","prompt":"Tag it too?","options":[],"multi_select":false}],"asked_at":1797584400000}})";
  // The held question is filed under a key made of peer, a zero byte, room, a colon and task id.
  // The escaped zero is JSON's, and the part after the colon, question-3, is the task id expected
  // in the resolving event.
  const std::string inbox =
      R"({"peer":"human/work","kind":{"kind":"inbox_snapshot","profile":"work","snapshot":{
    "account_instance":"a","account_generation":1,"direct_mentions":[],"mentions":[],
    "open_questions_by_task":{"work/zeld\u0000c-daemon:question-3":[{"id":"q-held","prompt":"Ship on Friday?",
    "options":["Yes","No"],"multi_select":false}]},"accepted_question_replies":[],"accepted_question_replies_revision":0,
    "pending_permissions":[],"read_ids":[],"done_ids":[],"attention_overflow_count":0,"attention_truncated_count":0,
    "recovery":{"state":"idle","detail":"","completed_rooms":0,"total_rooms":0}}}})";
  ASSERT_EQ(world->push(asked, *daemon).status, 200);
  next();
  ASSERT_EQ(world->push(inbox, *daemon).status, 200);
  // Both pushes are drained here. What follows is then, in order, the sent message, two resolved
  // events and one inbox.
  next();
  const std::vector<std::string> mentions{"ag-zeld"};
  // Each part of the answer quotes its question after "Re:", with three dashes between the parts.
  // No question id is in the text, so the match is made on the prompt: "Which branch?" leads to
  // q-live and "Ship on Friday?" to q-held.
  ASSERT_TRUE(run(client.room_send("work", "c-daemon",
                                   "Re: \"Which branch?\"\n\nmain\n\n---\n\nRe: \"Ship on Friday?\"\n\nYes",
                                   mentions))
                  .has_value());
  EXPECT_TRUE(std::holds_alternative<zel::domain::events::RoomMessage>(next().kind));
  // The two resolved events may come in either order, so they are collected by task id. Two events
  // for the same task would leave a single entry and fail the comparison below.
  std::map<std::string, std::vector<std::string>> ended;
  for (int i = 0; i < 2; ++i) {
    auto event = next();
    EXPECT_EQ(event.peer.value, "work/zeld");
    const auto* questions = std::get_if<zel::domain::events::AgentQuestionsResolved>(&event.kind);
    ASSERT_NE(questions, nullptr);
    EXPECT_EQ(questions->room.value, "c-daemon");
    EXPECT_EQ(questions->session.value, "default");
    ended[questions->task_id] = questions->question_ids;
  }
  // Under t-9 only q-live is listed. The same task also asked q-open, which the answer did not
  // quote, so a task's questions end one by one and not together.
  EXPECT_EQ(ended, (std::map<std::string, std::vector<std::string>>{{"question-3", {"q-held"}},
                                                                    {"t-9", {"q-live"}}}));
  // The inbox pushed again holds what is still open: the live question the answer did not quote.
  auto held = next();
  const auto* again = std::get_if<zel::domain::events::InboxSnapshot>(&held.kind);
  ASSERT_NE(again, nullptr);
  // One key is left of two: question-3 went away entirely because its only question was answered,
  // while t-9 stays for q-open.
  ASSERT_EQ(again->snapshot.open_questions_by_task.size(), 1u);
  const auto& [key, open] = *again->snapshot.open_questions_by_task.begin();
  // The length is given because the key has a zero byte in the middle, where a plain string
  // literal would be cut short. It is 9 for work/zeld, 1 for the zero, 8 for c-daemon, 1 for the
  // colon and 3 for t-9, which makes 22.
  EXPECT_EQ(key, std::string("work/zeld\0c-daemon:t-9", 22));
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].id, "q-open");
  stop.trigger();
}

// After a decision or a dismissal the inbox pushed again is the one a new
// stream would be greeted with: what the snapshot held less what was ended,
// with the asks and questions announced live and still open.
TEST_F(WorldTest, TheInboxPushedAfterADecisionKeepsWhatIsHeldLive) {
  auto client = make_client();
  CancelSignal stop;
  auto events = open_events(client, stop);
  // Builds the bare permission record and not a whole event, so that the same text fits both the
  // pending list of a snapshot and a live announcement.
  auto ask = [](const std::string& id) {
    return R"({"request":{"id":")" + id +
           R"(","session_id":"default","chat_id":"c-daemon","agent_session_id":"","turn_id":"","source_message_id":null,
    "provider":"codex","action":"run )" +
           id + R"(","description":"","metadata_json":"{}","created_at":0,"expires_at":0},"status":"pending",
    "decision":null,"resolved_at":0})";
  };
  const std::string inbox =
      R"({"peer":"human/work","kind":{"kind":"inbox_snapshot","profile":"work","snapshot":{
    "account_instance":"a","account_generation":1,"direct_mentions":[{"mutation_sequence":4,"message":{"id":"m-9",
    "chat_id":"c-launch","content":"hi","message_type":"text","sender_id":"u-grace","sender_name":"Grace",
    "sender_type":"user","inserted_at":"2026-12-17T08:00:00Z","updated_at":"2026-12-17T08:00:00Z"}}],
    "pending_permissions":[{"peer_key":"work/zeld","record":)" +
      ask("held-1") + R"(},{"peer_key":"work/zeld","record":)" + ask("held-2") +
      R"(}],"mentions":[],"open_questions_by_task":{},"accepted_question_replies":[],
    "accepted_question_replies_revision":0,"read_ids":[],"done_ids":[],"attention_overflow_count":0,
    "attention_truncated_count":0,"recovery":{"state":"idle","detail":"","completed_rooms":0,"total_rooms":0}}}})";
  ASSERT_EQ(world->push(inbox, *daemon).status, 200);
  // These two asks come after the snapshot and are not in it. The world has to join them to the
  // held ones itself when it pushes the inbox again.
  for (const char* id : {"live-1", "live-2"})
    ASSERT_EQ(world
                  ->push(R"({"peer":"work/zeld","kind":{"kind":"runtime_permission_requested","record":)" +
                             ask(id) + "}}",
                         *daemon)
                  .status,
              200);
  ASSERT_EQ(world
                ->push(R"({"peer":"work/zeld","kind":{"kind":"agent_questions_asked","session":"default",
    "room":"c-daemon","task_id":"t-9","questions":[{"id":"q-live","prompt":"Which branch?","options":[],
    "multi_select":false}],"asked_at":1797584400000}})",
                       *daemon)
                .status,
            200);
  // One inbox, two asks and one set of questions make the four events drained here. If one were
  // left, pushed_inbox below could pick up the old inbox and not the one the decision caused.
  for (int i = 0; i < 4; ++i)
    ASSERT_TRUE(run(events.receive()).has_value());

  // Skips events of other kinds, such as the resolved ask that comes ahead of the inbox, until a
  // snapshot arrives. If the stream fails it returns an empty snapshot, so the checks fail and the
  // loop still ends.
  auto pushed_inbox = [&] {
    for (;;) {
      auto event = run(events.receive());
      if (!event) return zel::domain::InboxSnapshot{};
      if (const auto* s = std::get_if<zel::domain::events::InboxSnapshot>(&event->kind)) return s->snapshot;
    }
  };
  // The ids are sorted because the test makes no claim about the order in which held and live asks
  // are joined.
  auto asks_of = [](const zel::domain::InboxSnapshot& s) {
    std::vector<std::string> ids;
    for (const auto& p : s.pending_permissions)
      ids.push_back(p.record.request.id);
    std::ranges::sort(ids);
    return ids;
  };
  const zel::contract::Target agent{"work", "zeld", ""};
  ASSERT_TRUE(
      run(client.decide_runtime_permission(agent, "held-1", zel::domain::RuntimePermissionOutcome::AllowOnce))
          .has_value());
  auto after = pushed_inbox();
  // The snapshot held held-1 and held-2, and live-1 and live-2 were announced after it. Taking
  // away the decided held-1 leaves three.
  EXPECT_EQ(asks_of(after), (std::vector<std::string>{"held-2", "live-1", "live-2"}));
  // This must be fatal: the next line dereferences the first entry, which an empty map doesn't
  // have.
  ASSERT_EQ(after.open_questions_by_task.size(), 1u);
  EXPECT_EQ(after.open_questions_by_task.begin()->second.at(0).id, "q-live");
  EXPECT_EQ(after.direct_mentions.size(), 1u);

  EXPECT_TRUE(
      *run(client.resolve_inbox_attention("work", "m-9", 4, zel::domain::AttentionResolution::Dismissed)));
  // The dismissal takes out the mention and nothing else. The three asks and the live question
  // have to survive a second rebuild of the inbox just as they did the first.
  after = pushed_inbox();
  EXPECT_EQ(asks_of(after), (std::vector<std::string>{"held-2", "live-1", "live-2"}));
  EXPECT_EQ(after.open_questions_by_task.size(), 1u);
  EXPECT_TRUE(after.direct_mentions.empty());
  stop.trigger();
}

// Each new event stream opens with every signed-in account's inbox as the
// stand-in holds it: the last snapshot pushed (else an empty one) with the
// asks and questions announced live in it, as a daemon greets a subscriber
// (one started again holding fewer asks tells a reconnecting window so).
TEST_F(WorldTest, EachEventStreamOpensWithTheInboxTheAccountHolds) {
  auto client = make_client();
  CancelSignal stop;
  // open_stream and not open_events, because the greeting is itself under test here and must not
  // be read off beforehand.
  auto first = open_stream(client, stop);
  auto greeting = run(first.receive());
  ASSERT_TRUE(greeting.has_value());
  const auto* empty = std::get_if<zel::domain::events::InboxSnapshot>(&greeting->kind);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(greeting->peer.value, "human/work");
  EXPECT_EQ(empty->profile, "work");
  // Nothing has been pushed yet, so the greeting equals a default-built snapshot in each field
  // compared, the account fields included.
  EXPECT_EQ(empty->snapshot, zel::domain::InboxSnapshot{});

  const std::string ask =
      R"({"peer":"work/zeld","kind":{"kind":"runtime_permission_requested","record":{"request":{"id":"p-live",
    "session_id":"default","chat_id":"c-daemon","agent_session_id":"s-default","turn_id":"t-1","source_message_id":null,
    "provider":"codex","action":"ls -la build/","description":"","metadata_json":"{}","created_at":1797584400000,
    "expires_at":null},"status":"pending","decision":null,"resolved_at":null}}})";
  const std::string asked =
      R"({"peer":"work/zeld","kind":{"kind":"agent_questions_asked","session":"default","room":"c-daemon",
    "task_id":"t-9","questions":[{"id":"q-live","prompt":"Which branch?","options":[],"multi_select":false}],
    "asked_at":1797584400000}})";
  ASSERT_EQ(world->push(ask, *daemon).status, 200);
  ASSERT_EQ(world->push(asked, *daemon).status, 200);
  // Reading both events on the first stream shows that the world has dealt with them before the
  // second stream is opened.
  run(first.receive());
  run(first.receive());

  // Each stream has a stop signal of its own, so ending the second leaves the first one running.
  CancelSignal stop_second;
  // The stream is opened directly here. open_stream waits for a subscriber count above zero, which
  // the first stream already provides, so it would not wait for this one. Receiving the greeting
  // is the wait.
  auto second = client.events(stop_second, false);
  auto opened = run(second.receive());
  ASSERT_TRUE(opened.has_value());
  const auto* held = std::get_if<zel::domain::events::InboxSnapshot>(&opened->kind);
  ASSERT_NE(held, nullptr);
  ASSERT_EQ(held->snapshot.pending_permissions.size(), 1u);
  // The live ask named its peer only in the event around it. In the inbox that peer becomes the
  // peer_key of the entry.
  EXPECT_EQ(held->snapshot.pending_permissions[0].peer_key, "work/zeld");
  EXPECT_EQ(held->snapshot.pending_permissions[0].record.request.id, "p-live");
  const auto questions =
      held->snapshot.open_questions_by_task.find(std::string("work/zeld\0c-daemon:t-9", 22));
  // Fatal, since the lines below dereference the iterator and it must not be the end of the map.
  ASSERT_NE(questions, held->snapshot.open_questions_by_task.end());
  ASSERT_EQ(questions->second.size(), 1u);
  EXPECT_EQ(questions->second[0].id, "q-live");
  stop_second.trigger();
  stop.trigger();
}

// A live message that mentions the signed-in user joins the inbox the world
// holds, as the daemon takes a mention into attention: the snapshot pushed
// after a decision elsewhere, and the one a new stream is greeted with, list
// it with the sequence the world stood at; a message that mentions another,
// the user's own and other kinds do not join, and a message comes in once.
TEST_F(WorldTest, ALiveMentionOfTheUserJoinsTheInboxItsNextSnapshotsList) {
  auto client = make_client();
  CancelSignal stop;
  auto events = open_events(client, stop);
  // This snapshot leaves out direct_mentions and the overflow counts, yet is taken with 200. The
  // list of mentions starts empty, so what appears in it later came from the live messages.
  const std::string inbox =
      R"({"peer":"human/work","kind":{"kind":"inbox_snapshot","profile":"work","snapshot":{"account_instance":"",
    "account_generation":1,"pending_permissions":[{"peer_key":"work/zeld","record":{"request":{"id":"p-held",
    "session_id":"default","chat_id":"c-daemon","agent_session_id":"","turn_id":"","source_message_id":null,
    "provider":"codex","action":"ls","description":"","metadata_json":"{}","created_at":1797584400000,
    "expires_at":null},"status":"pending","decision":null,"resolved_at":null}}],"mentions":[],
    "open_questions_by_task":{},"read_ids":[],"done_ids":[],
    "recovery":{"state":"idle","detail":"","completed_rooms":0,"total_rooms":0}}}})";
  ASSERT_EQ(world->push(inbox, *daemon).status, 200);
  // Set after the inbox and before the messages. The 7 is then the sequence the world stands at
  // when the mention arrives, and it has to show up beside m-live.
  ASSERT_EQ(world->set(R"({"key":"mutation_sequence","value":7})").status, 200);
  auto said = [](const std::string& id, const std::string& content, const std::string& sender,
                 const std::string& type) {
    return R"({"peer":"human/work","kind":{"kind":"room_message","chat_id":"c-review","message":{"id":")" +
           id + R"(","chat_id":"c-review","content":")" + content + R"(","message_type":")" + type +
           R"(","sender_id":")" + sender +
           R"(","sender_name":"","sender_type":"user","inserted_at":"2026-12-28T10:00:00Z","updated_at":""}}})";
  };
  // One line for each rule. The first joins; the second mentions u-bob, the third is sent by
  // u-ada, the fourth is of type thought, and the fifth repeats the first one's id.
  const std::vector<std::string> lines = {said("m-live", "@[[u-ada]] look", "u-grace", "text"),
                                          said("m-bob", "@[[u-bob]] look", "u-grace", "text"),
                                          said("m-own", "@[[u-ada]] note", "u-ada", "text"),
                                          said("m-thought", "@[[u-ada]] hmm", "ag-zeld", "thought"),
                                          said("m-live", "@[[u-ada]] look", "u-grace", "text")};
  for (const auto& line : lines)
    ASSERT_EQ(world->push(line, *daemon).status, 200);
  // The bound is inclusive on purpose: one inbox and five messages make six events. The messages
  // that don't join the inbox, and the repeated one, are streamed all the same.
  for (std::size_t i = 0; i <= lines.size(); ++i)
    ASSERT_TRUE(run(events.receive()).has_value());

  using Listed = std::vector<std::pair<std::string, std::uint64_t>>;
  // Reduces a snapshot to pairs of message id and sequence, so one comparison covers which
  // mentions are listed, their number and their order.
  auto mentions_of = [](const zel::domain::InboxSnapshot& s) {
    Listed out;
    for (const auto& d : s.direct_mentions)
      out.emplace_back(d.message.id, d.mutation_sequence);
    return out;
  };
  // The decision has nothing to do with the mention. It is there because settling an ask makes the
  // world push its inbox again, which is where the mention can be seen.
  ASSERT_TRUE(run(client.decide_runtime_permission({"work", "zeld", ""}, "p-held",
                                                   zel::domain::RuntimePermissionOutcome::DenyOnce))
                  .has_value());
  std::optional<zel::domain::InboxSnapshot> again;
  // The resolved ask comes through before the inbox, so other kinds are passed over. The assertion
  // inside ends the loop if the stream fails.
  while (!again) {
    auto event = run(events.receive());
    ASSERT_TRUE(event.has_value());
    if (const auto* s = std::get_if<zel::domain::events::InboxSnapshot>(&event->kind)) again = s->snapshot;
  }
  EXPECT_EQ(mentions_of(*again), (Listed{{"m-live", 7}}));
  EXPECT_TRUE(again->pending_permissions.empty());

  CancelSignal stop_second;
  // A new subscriber is greeted from the same held state, so the mention and its sequence 7 must
  // match what the earlier push showed.
  auto second = client.events(stop_second, false);
  auto greeting = run(second.receive());
  ASSERT_TRUE(greeting.has_value());
  const auto* held = std::get_if<zel::domain::events::InboxSnapshot>(&greeting->kind);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(mentions_of(held->snapshot), (Listed{{"m-live", 7}}));
  stop_second.trigger();
  stop.trigger();
}

// A room with a head size: a head read gives the newest messages only, and a
// pushed room message joins its room (a later read finds it).
TEST_F(WorldTest, WithAHeadSizeHeadsAreTheNewestMessagesAndPushedOnesAreKept) {
  // The number serves as both the id and the last digit of the minutes, so it must stay a single
  // digit. Higher numbers are newer.
  auto message = [](int n) {
    return R"({"id":"m)" + std::to_string(n) + R"(","chat_id":"c-long","content":"","message_type":"text",)" +
           R"("sender_id":"","sender_name":"","sender_type":"agent","inserted_at":"2026-12-17T09:0)" +
           std::to_string(n) + R"(:00Z","updated_at":""})";
  };
  // This world is served after the fixture's own on the same daemon, and the reads below are
  // answered from it.
  auto long_room = zel::stub::World::from_text(
      R"({"rooms":[{"profile":"work","head_size":2,"chat":{"id":"c-long","title":"Long"},"messages":[)" +
      message(1) + "," + message(2) + "," + message(3) + "]}]}");
  ASSERT_TRUE(long_room.has_value()) << long_room.error();
  (*long_room)->serve(*daemon);
  const auto pushed = R"({"peer":"human/work","kind":{"kind":"room_message","chat_id":"c-long","message":)" +
                      message(4) + "}}";
  // No client is connected yet. The push still succeeds and stores the message, so joining the
  // room doesn't depend on anyone listening.
  ASSERT_EQ((*long_room)->push(pushed, *daemon).status, 200);

  auto client = make_client();
  auto head = run(client.refresh_room_messages("work", "c-long", zel::domain::RoomRefreshReason::Reconnect));
  ASSERT_TRUE(head.has_value()) << head.error().text();
  ASSERT_EQ(head->messages.size(), 2u);
  // m1 to m3 were given and m4 pushed, so the newest two are m3 and m4. Had the push only been
  // streamed, the head would be m2 and m3.
  EXPECT_EQ(head->messages[0].id, "m3");
  EXPECT_EQ(head->messages[1].id, "m4");
  EXPECT_TRUE(head->has_more);
  zel::contract::RoomMsgQuery query{};
  query.page_size = 10;
  // The cursor of the head marks where older messages begin. From there a page of up to 10 holds
  // just m1 and m2, without repeating the head.
  query.cursor = head->next_cursor.value_or("");
  auto older = run(client.room_messages("work", "c-long", query));
  ASSERT_TRUE(older.has_value()) << older.error().text();
  ASSERT_EQ(older->messages.size(), 2u);
  EXPECT_EQ(older->messages[0].id, "m1");
  EXPECT_FALSE(older->has_more);
}

// Pushed mutations change the room and are streamed with the world's next
// sequence, which reads then report; a cursor still holds after a delete, and a
// message pushed late takes its place in time.
TEST_F(WorldTest, PushedMutationsChangeTheRoomAndCarryRealSequences) {
  auto message = [](int n, const std::string& content = "") {
    return R"({"id":"m)" + std::to_string(n) + R"(","chat_id":"c-long","content":")" + content +
           R"(","message_type":"text","sender_id":"","sender_name":"","sender_type":"agent",)" +
           R"("inserted_at":"2026-12-17T09:0)" + std::to_string(n) + R"(:00Z","updated_at":""})";
  };
  // Message 3 is left out so that a late arrival has a gap to fill, and the sequence starts at 40
  // so that the numbers given next, 41 and 42, are clearly the world's own.
  auto long_room = zel::stub::World::from_text(
      R"({"account_instance":"acct-9","mutation_sequence":40,"rooms":[{"profile":"work","head_size":2,)"
      R"("chat":{"id":"c-long","title":"Long"},"messages":[)" +
      message(1) + "," + message(2) + "," + message(4) + "," + message(5) + "]}]}");
  ASSERT_TRUE(long_room.has_value()) << long_room.error();
  (*long_room)->serve(*daemon);
  auto client = make_client();
  CancelSignal stop;
  // A world of no account: no inbox opens the stream.
  auto events = open_stream(client, stop);
  ASSERT_EQ(daemon->live_subscribers(), 1u);
  auto head = run(client.refresh_room_messages("work", "c-long", zel::domain::RoomRefreshReason::Reconnect));
  ASSERT_TRUE(head.has_value()) << head.error().text();
  EXPECT_EQ(head->last_included_mutation_sequence, 40u);
  EXPECT_EQ(head->account_instance, "acct-9");

  // The wrapper carries an empty account_instance and sequence 0. The world replaces both on the
  // way out, and the loop below expects acct-9 and the real numbers.
  const auto mutation = [](const std::string& change) {
    return R"({"peer":"human/work","kind":{"kind":"room_message_mutation","account_instance":"","sequence":0,)"
           R"("mutation":)" +
           change + "}}";
  };
  const auto late = R"({"peer":"human/work","kind":{"kind":"room_message","chat_id":"c-long","message":)" +
                    message(3) + "}}";
  // One batch with an edit of m1, a delete of m4 and the late m3. Applied in order it leaves m1,
  // m2, m3 and m5.
  const std::string pushed = "[" + mutation(R"({"kind":"upsert","message":)" + message(1, "edited") + "}") +
                             "," + mutation(R"({"kind":"delete","chat_id":"c-long","message_id":"m4"})") +
                             "," + late + "]";
  ASSERT_EQ((*long_room)->push_all(pushed, *daemon).status, 200);
  // push_all takes a JSON array, so an object is refused with 400, even an empty one. The sequence
  // read later is still 42, so the refusal used up no number.
  ASSERT_EQ((*long_room)->push_all("{}", *daemon).status, 400);
  // Two mutations, two numbers. The late message is the third event of the batch and gets none,
  // which is why the reads below report 42 and not 43.
  for (std::uint64_t sequence : {41u, 42u}) {
    auto event = run(events.receive());
    ASSERT_TRUE(event.has_value());
    const auto* streamed = std::get_if<zel::domain::events::RoomMessageMutation>(&event->kind);
    ASSERT_NE(streamed, nullptr);
    EXPECT_EQ(streamed->sequence, sequence);
    EXPECT_EQ(streamed->account_instance, "acct-9");
  }
  stop.trigger();

  head = run(client.refresh_room_messages("work", "c-long", zel::domain::RoomRefreshReason::Reconnect));
  ASSERT_TRUE(head.has_value()) << head.error().text();
  EXPECT_EQ(head->last_included_mutation_sequence, 42u);
  ASSERT_EQ(head->messages.size(), 2u);
  // m4 is gone and m3 has been sorted in by its time, not put at the end where it arrived. The
  // newest two are therefore m3 and m5.
  EXPECT_EQ(head->messages[0].id, "m3");
  EXPECT_EQ(head->messages[1].id, "m5");
  zel::contract::RoomMsgQuery query{};
  query.page_size = 10;
  query.cursor = head->next_cursor.value_or("");
  auto older = run(client.room_messages("work", "c-long", query));
  ASSERT_TRUE(older.has_value()) << older.error().text();
  EXPECT_EQ(older->last_included_mutation_sequence, 42u);
  ASSERT_EQ(older->messages.size(), 2u);
  // The edited m1 is still the first of the older page: an upsert of a known id changes the
  // message in its place and adds no second copy.
  EXPECT_EQ(older->messages[0].content, "edited");
  EXPECT_EQ(older->messages[1].id, "m2");
}

// The daemon's clock, as the stand-in writes it: "2026-12-19T18:00:00.123Z".
std::string stamp_of(std::chrono::system_clock::time_point at) {
  using namespace std::chrono;
  // floor rounds towards the earlier time even before 1970, where a plain duration cast would
  // round towards zero and could give a stamp that is too late.
  const auto ms = floor<milliseconds>(at);
  const auto day = floor<days>(ms);
  const year_month_day date{day};
  // Splits what is left of the day. 64,800,123 ms after midnight become 18 hours, 0 minutes, 0
  // seconds and 123 ms.
  const hh_mm_ss time{ms - day};
  char out[40];
  // Every field is padded to a fixed width, so comparing two stamps as text orders them by time
  // for four-digit years. The tests below depend on that. The casts match the arguments to the
  // format, which a variadic call can't do by itself.
  std::snprintf(out, sizeof out, "%04d-%02u-%02uT%02ld:%02ld:%02ld.%03ldZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()),
                static_cast<long>(time.seconds().count()), static_cast<long>(time.subseconds().count()));
  return out;
}

// A sent message carries the time the daemon took it by the daemon's clock,
// the machine's moved by the fixture's offset (a daemon whose clock differs),
// each later than the one before.
TEST_F(WorldPagingTest, ASentMessageIsStampedByTheWorldsClock) {
  using namespace std::chrono;
  // No shift, two days back and one hour ahead. Each turn builds a new world, so the ids start
  // again at m-stub-1 every time.
  for (const std::int64_t offset : {std::int64_t{0}, std::int64_t{-2 * 86400}, std::int64_t{3600}}) {
    auto world =
        zel::stub::World::from_text(R"({"clock_offset_s":)" + std::to_string(offset) +
                                    R"(,"rooms":[{"profile":"work","chat":{"id":"c-1"},"messages":[]}]})");
    ASSERT_TRUE(world.has_value()) << world.error();
    (*world)->serve(*daemon);
    auto client = make_client();
    // Taken before the first send and moved by the same offset, so it is a lower bound for each
    // stamp whatever the offset is.
    const auto before = stamp_of(system_clock::now() + seconds(offset));
    for (int i = 0; i < 3; ++i)
      ASSERT_TRUE(run(client.room_send("work", "c-1", "Ship it.", {})).has_value());
    auto page = run(client.room_messages("work", "c-1", zel::contract::RoomMsgQuery{}));
    ASSERT_TRUE(page.has_value()) << page.error().text();
    ASSERT_EQ(page->messages.size(), 3u);
    std::vector<std::string> ids;
    for (const auto& m : page->messages) {
      // Between the readings of the clock before and after, give or take the millisecond a later stamp adds.
      EXPECT_GE(m.inserted_at, before) << offset;
      EXPECT_LE(m.inserted_at, stamp_of(system_clock::now() + seconds(offset) + milliseconds(3))) << offset;
      EXPECT_EQ(m.updated_at, m.inserted_at);
      ids.push_back(m.id);
    }
    // Strictly less, even if two sends fall in the same millisecond. Equal stamps would leave the
    // order of the messages undecided by time.
    EXPECT_LT(page->messages[0].inserted_at, page->messages[1].inserted_at);
    EXPECT_LT(page->messages[1].inserted_at, page->messages[2].inserted_at);
    // In the order sent.
    EXPECT_EQ(ids, (std::vector<std::string>{"m-stub-1", "m-stub-2", "m-stub-3"})) << offset;
  }
  // An offset past any clock is held to a century: the stamp is still a date of this century's neighbours.
  for (const std::string offset : {"18446744073709551615", "-9223372036854775807", "-1e300", "\"soon\""}) {
    auto world =
        zel::stub::World::from_text(R"({"clock_offset_s":)" + offset +
                                    R"(,"rooms":[{"profile":"work","chat":{"id":"c-1"},"messages":[]}]})");
    ASSERT_TRUE(world.has_value()) << world.error();
    (*world)->serve(*daemon);
    auto client = make_client();
    ASSERT_TRUE(run(client.room_send("work", "c-1", "Ship it.", {})).has_value());
    auto page = run(client.room_messages("work", "c-1", zel::contract::RoomMsgQuery{}));
    ASSERT_TRUE(page.has_value()) << page.error().text();
    ASSERT_EQ(page->messages.size(), 1u);
    const std::string year = page->messages[0].inserted_at.substr(0, 4);
    // Two four-digit years compare correctly as text. A shift of a hundred years from 2026 gives
    // 1926 or 2126, both well inside the bounds.
    EXPECT_TRUE(year >= "1900" && year <= "2200") << offset << ": " << page->messages[0].inserted_at;
  }
}

// A room set anew through the world route holds the messages it was given, in order.
TEST_F(WorldPagingTest, RoomsSetAnewHoldTheirMessagesInOrder) {
  auto world = zel::stub::World::from_text(R"({"rooms":[]})");
  ASSERT_TRUE(world.has_value());
  (*world)->serve(*daemon);
  // The messages are given with the later one first. set has to bring them into order by
  // inserted_at, since a read returns them from oldest to newest.
  const auto reply = (*world)->set(
      R"({"key":"rooms","value":[{"profile":"work","chat":{"id":"c-1"},"messages":[)"
      R"({"id":"m2","chat_id":"c-1","content":"","message_type":"text","sender_id":"","sender_name":"","sender_type":"user","inserted_at":"2026-12-01T00:00:02Z","updated_at":""},)"
      R"({"id":"m1","chat_id":"c-1","content":"","message_type":"text","sender_id":"","sender_name":"","sender_type":"user","inserted_at":"2026-12-01T00:00:01Z","updated_at":""}]}]})");
  ASSERT_EQ(reply.status, 200);
  auto client = make_client();
  auto page = run(client.room_messages("work", "c-1", zel::contract::RoomMsgQuery{}));
  ASSERT_TRUE(page.has_value()) << page.error().text();
  ASSERT_EQ(page->messages.size(), 2u);
  EXPECT_EQ(page->messages[0].id, "m1");
  EXPECT_EQ(page->messages[1].id, "m2");
}

// A push into a room that keeps its messages costs the same in a room of 100
// as in one of 100,000: timed by turns, a new message at the newest end and a
// late one among the older half, the medians stay within a few times of each
// other (a scan of the room makes each push into the large one dozens of
// times dearer).
TEST_F(WorldPagingTest, APushCostsTheSameInARoomOf100AsInOneOf100000) {
  constexpr int kSmall = 100;
  constexpr int kLarge = 100'000;
  // A time `ms` milliseconds into December 2026.
  const auto at = [](int ms) {
    using namespace std::chrono;
    // The argument is an int, so the times must stay below about 2.1 billion ms. The largest used
    // is (100,000 + 298) * 10,000, or 1,002,980,000, which fits and is still in December.
    return stamp_of(sys_days{year{2026} / December / 1} + milliseconds(ms));
  };
  std::string fixture = R"({"rooms":[)";
  // Both rooms live in one world and differ only in id and size, so the timings below differ by
  // the number of messages held and not by the setup.
  for (const auto& [chat, count] : {std::pair{"c-small", kSmall}, std::pair{"c-large", kLarge}}) {
    fixture += std::string(chat == std::string("c-small") ? "" : ",") +
               R"({"profile":"work","head_size":100,"chat":{"id":")" + chat + R"("},"messages":[)";
    // Ten seconds apart: room for the late ones pushed between them.
    for (int i = 0; i < count; ++i)
      fixture += std::string(i ? "," : "") + R"({"id":"m)" + std::to_string(i) + R"(","chat_id":")" + chat +
                 R"(","inserted_at":")" + at(i * 10'000) + R"("})";
    fixture += "]}";
  }
  auto world = zel::stub::World::from_text(fixture + "]}");
  ASSERT_TRUE(world.has_value()) << world.error();
  (*world)->serve(*daemon);
  const auto push = [&](const std::string& chat, const std::string& id, int ms) {
    const std::string line =
        R"({"peer":"human/work","kind":{"kind":"room_message","chat_id":")" + chat +
        R"(","message":{"id":")" + id + R"(","chat_id":")" + chat +
        R"(","content":"Build step finished; the next one reads the manifest.","message_type":"text",)"
        R"("sender_id":"ag-1","sender_name":"Claude","sender_type":"agent","inserted_at":")" +
        at(ms) + R"(","updated_at":")" + at(ms) + R"("}}})";
    // The line is built before the clock is read, so its formatting is not part of the
    // measurement. The steady clock can't jump back when the system time is changed.
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ((*world)->push(line, *daemon).status, 200);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  };
  std::vector<double> small, large;
  for (int round = 0; round < 300; ++round) {
    // Even rounds push at the newest end, odd ones into the past. In round 1 the large room gets
    // (33,333 + 1) * 10,000 + 5 ms, which is 5 ms after m33334 and well before m33335.
    const bool late = round % 2 == 1;
    // Both rooms are pushed to in each round, so a busy spell of the machine slows both sets of
    // timings and not just one.
    for (const auto& [chat, count, times] :
         {std::tuple{"c-small", kSmall, &small}, std::tuple{"c-large", kLarge, &large}}) {
      // Newest: after every message held; late: between two of the older half.
      const int ms = late ? (count / 3 + round) * 10'000 + 5 : (count + round) * 10'000;
      times->push_back(push(chat, "p" + std::to_string(round), ms));
    }
  }
  // The vector is taken by value because nth_element reorders it. Of 300 timings it returns the
  // one at index 150, the upper of the two middle ones, so a few slow outliers don't move the
  // result.
  const auto median = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  const double small_s = median(small), large_s = median(large);
  std::printf("push into a room of %d: %.1f us; of %d: %.1f us (%.2fx)\n", kSmall, small_s * 1e6, kLarge,
              large_s * 1e6, large_s / small_s);
  // Only the ratio is bounded, never the time itself, so the test holds on slow and fast machines
  // alike.
  EXPECT_LT(large_s, 3 * small_s);

  // And each is where a reader finds it.
  auto client = make_client();
  zel::contract::RoomMsgQuery query{};
  auto head =
      run(client.refresh_room_messages("work", "c-large", zel::domain::RoomRefreshReason::DirectOpen));
  ASSERT_TRUE(head.has_value()) << head.error().text();
  ASSERT_EQ(head->messages.size(), 100u);
  // Even rounds went to the newest end and the last of them is 298. The head of 100 therefore runs
  // from p100 to p298 in steps of two, and the late, odd ones lie far below it.
  EXPECT_EQ(head->messages.back().id, "p298");
  EXPECT_EQ(head->messages.front().id, "p100");
}

// A slowed route answers that much later: with what it read when asked ("reply_delay_ms"), or with what holds
// when it answers ("read_delay_ms"); a message pushed meanwhile is in the second only.
TEST_F(WorldPagingTest, ASlowedRouteAnswersLateWithWhatItReadWhenAskedOrWhenItAnswers) {
  using namespace std::chrono;
  // The same scenario runs once per key, with only the key changed, so the difference in the
  // result comes from the moment at which the room is read.
  for (const std::string key : {"reply_delay_ms", "read_delay_ms"}) {
    auto world =
        zel::stub::World::from_text(R"({")" + key + R"(":{"/v1/refreshRoomMessages":300},)" +
                                    R"("rooms":[{"profile":"work","head_size":5,"chat":{"id":"c-slow"},)"
                                    R"("messages":[]}]})");
    ASSERT_TRUE(world.has_value()) << world.error();
    (*world)->serve(*daemon);
    auto client = make_client();
    // The push needs a thread of its own because run() keeps this one busy until the reply is in.
    // Its 100 ms must end after the request was asked and well before the 300 ms delay is over.
    std::thread pusher([&] {
      std::this_thread::sleep_for(milliseconds(100));
      (*world)->push(
          R"({"peer":"human/work","kind":{"kind":"room_message","chat_id":"c-slow","message":)"
          R"({"id":"m-late","chat_id":"c-slow","content":"","message_type":"text","sender_id":"u",)"
          R"("sender_name":"","sender_type":"user","inserted_at":"2026-12-01T00:00:00Z",)"
          R"("updated_at":"2026-12-01T00:00:00Z"}}})",
          *daemon);
    });
    const auto began = steady_clock::now();
    auto head =
        run(client.refresh_room_messages("work", "c-slow", zel::domain::RoomRefreshReason::DirectOpen));
    // Measured before the join, so waiting for the other thread can't make the reply look slower
    // than it was.
    const auto took = steady_clock::now() - began;
    // The join comes before the first assertion after the thread starts. A failed ASSERT returns
    // from the test, and destroying a thread that is still joinable ends the whole program.
    pusher.join();
    ASSERT_TRUE(head.has_value()) << head.error().text();
    EXPECT_GE(took, milliseconds(300)) << key;
    // With read_delay_ms the room is read at about 300 ms and holds the message pushed at 100 ms.
    // With reply_delay_ms it was read while still empty, and only the reply was held back.
    EXPECT_EQ(head->messages.size(), key == "read_delay_ms" ? 1u : 0u) << key;
  }
}
