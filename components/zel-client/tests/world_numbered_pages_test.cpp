// The stand-in as a daemon that numbers its pages ("numbered_pages" on a
// room): page 1 is the newest, each page is counted over the room as it
// stands when it answers (deletes and arrivals above it move it), and no read
// of the room carries a cursor. Read through the real client and its readers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "client_fixture.hpp"
#include "world.hpp"
#include "zel/contract/room_msg_query.hpp"
#include "zel/domain/roommsg.hpp"

using namespace zel::client;
using namespace zel::client::testing;

namespace numbered_pages {

// Message n of the room "c-num": "m" and four digits, n seconds into 2026-12-01.
std::string id_of(int n) {
  char out[16];
  std::snprintf(out, sizeof out, "m%04d", n);
  return out;
}
// `also` names another message stamped at the same time (sorted after it, by id).
std::string message(int n, const std::string& content = "", const std::string& also = "") {
  char at[32];
  std::snprintf(at, sizeof at, "2026-12-01T%02d:%02d:%02dZ", n / 3600, n / 60 % 60, n % 60);
  return R"({"id":")" + id_of(n) + also + R"(","chat_id":"c-num","content":")" + content +
         R"(","message_type":"text","sender_id":"u-grace","sender_name":"Grace Hopper","sender_type":"user",)"
         R"("inserted_at":")" +
         at + R"(","updated_at":")" + at + R"("})";
}
std::string event(const std::string& kind) {
  return R"({"peer":"human/work","kind":)" + kind + "}";
}
std::string arrival(int n) {
  return event(R"({"kind":"room_message","chat_id":"c-num","message":)" + message(n) + "}");
}
std::string deletion(int n) {
  return event(R"({"kind":"room_message_mutation","account_instance":"","sequence":0,"mutation":)"
               R"({"kind":"delete","chat_id":"c-num","message_id":")" +
               id_of(n) + R"("}})");
}
std::string edit(int n, const std::string& content) {
  return event(R"({"kind":"room_message_mutation","account_instance":"","sequence":0,"mutation":)"
               R"({"kind":"upsert","message":)" +
               message(n, content) + "}}");
}

// A world of one numbered room holding messages 0 .. size-1, a head of 3.
std::string numbered_world(int size) {
  std::string messages;
  for (int n = 0; n < size; ++n)
    messages += (n ? "," : "") + message(n);
  return R"({"account_instance":"acct-num","rooms":[{"profile":"work","head_size":3,"numbered_pages":true,)"
         R"("chat":{"id":"c-num","title":"Numbered"},"messages":[)" +
         messages + "]}]}";
}

std::vector<std::string> ids(int first, int last) {
  std::vector<std::string> out;
  for (int n = first; n <= last; ++n)
    out.push_back(id_of(n));
  return out;
}
std::vector<std::string> ids_of(const std::vector<zel::domain::RoomMessage>& messages) {
  std::vector<std::string> out;
  for (const auto& m : messages)
    out.push_back(m.id);
  return out;
}

struct Case {
  const char* what;
  int size;
  std::vector<std::string> changes; // events pushed before the read, in order
  std::uint32_t page, page_size;
  std::string cursor;
  std::vector<std::string> messages; // oldest first
  std::uint32_t answered_page, total_pages;
  bool has_more;
  std::uint32_t limit;
};

} // namespace numbered_pages

using namespace numbered_pages;
using WorldNumberedPagesTest = ClientTest;

TEST_F(WorldNumberedPagesTest, APageByNumberHoldsWhatLiesThatDeepFromTheNewestNow) {
  const std::vector<Case> cases{
      {"page 1 is the newest", 7, {}, 1, 3, "", ids(4, 6), 1, 3, true, 3},
      {"page 2 the three before them", 7, {}, 2, 3, "", ids(1, 3), 2, 3, true, 3},
      {"the last page holds what is left", 7, {}, 3, 3, "", ids(0, 0), 3, 3, false, 3},
      {"a page past the last holds nothing", 7, {}, 4, 3, "", {}, 4, 3, false, 3},
      {"page 0 is page 1", 7, {}, 0, 3, "", ids(4, 6), 1, 3, true, 3},
      {"a page size of 0 is 20", 7, {}, 1, 0, "", ids(0, 6), 1, 1, false, 20},
      {"pages that fill the room exactly", 6, {}, 2, 3, "", ids(0, 2), 2, 2, false, 3},
      {"an empty room has one empty page", 0, {}, 1, 3, "", {}, 1, 1, false, 3},
      {"a cursor is no use: the page of the number",
       7,
       {},
       2,
       3,
       "before:2026-12-01T00:00:05Z|m0005",
       ids(1, 3),
       2,
       3,
       true,
       3},
      // The drift a numbered reader must prove its way through.
      {"a delete above a page moves it one newer",
       7,
       {deletion(5)},
       2,
       3,
       "",
       {id_of(0), id_of(1), id_of(2)},
       2,
       2,
       false,
       3},
      {"a delete below a page leaves it", 7, {deletion(1)}, 1, 3, "", ids(4, 6), 1, 2, true, 3},
      {"arrivals above a page move it older",
       7,
       {arrival(7), arrival(8)},
       2,
       3,
       "",
       ids(3, 5),
       2,
       3,
       true,
       3},
      {"an arrival stamped below a page moves only what lies below it",
       7,
       {event(R"({"kind":"room_message","chat_id":"c-num","message":)" + message(0, "late", "-late") + "}")},
       2,
       3,
       "",
       ids(1, 3),
       2,
       3,
       true,
       3},
      {"an edit keeps its place", 7, {edit(5, "edited")}, 1, 3, "", ids(4, 6), 1, 3, true, 3},
      // Deep in a long room, read from either end.
      {"page 2 of 10", 1000, {}, 2, 100, "", ids(800, 899), 2, 10, true, 100},
      {"page 8 of 10", 1000, {}, 8, 100, "", ids(200, 299), 8, 10, true, 100},
      {"page 10 of 10, after two deletes above it",
       1000,
       {deletion(999), deletion(500)},
       10,
       100,
       "",
       ids(0, 97),
       10,
       10,
       false,
       100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto world = zel::stub::World::from_text(numbered_world(c.size));
    ASSERT_TRUE(world.has_value()) << world.error();
    (*world)->serve(*daemon);
    for (const auto& change : c.changes)
      ASSERT_EQ((*world)->push(change, *daemon).status, 200) << change;
    auto client = make_client();
    zel::contract::RoomMsgQuery query{};
    query.page = c.page;
    query.page_size = c.page_size;
    query.cursor = c.cursor;
    auto page = run(client.room_messages("work", "c-num", query));
    ASSERT_TRUE(page.has_value()) << page.error().text();
    EXPECT_EQ(ids_of(page->messages), c.messages);
    EXPECT_EQ(page->page, c.answered_page);
    EXPECT_EQ(page->total_pages, c.total_pages);
    EXPECT_EQ(page->has_more, c.has_more);
    EXPECT_EQ(page->limit, c.limit);
    EXPECT_FALSE(page->next_cursor.has_value());
    EXPECT_EQ(page->account_instance, "acct-num");
    EXPECT_EQ(page->last_included_mutation_sequence,
              static_cast<std::uint64_t>(std::ranges::count_if(c.changes, [](const std::string& e) {
                return e.find("room_message_mutation") != e.npos;
              })));
  }
}

// Head reads of a numbered room carry its newest messages and whether more lie below, but no cursor; an
// edit shows in the next page that holds it.
TEST_F(WorldNumberedPagesTest, HeadReadsCarryNoCursorAndAnEditShowsInItsPage) {
  auto world = zel::stub::World::from_text(numbered_world(7));
  ASSERT_TRUE(world.has_value()) << world.error();
  (*world)->serve(*daemon);
  auto client = make_client();
  auto head = run(client.refresh_room_messages("work", "c-num", zel::domain::RoomRefreshReason::DirectOpen));
  ASSERT_TRUE(head.has_value()) << head.error().text();
  EXPECT_EQ(ids_of(head->messages), ids(4, 6));
  EXPECT_TRUE(head->has_more);
  EXPECT_FALSE(head->next_cursor.has_value());
  auto cached = run(client.room_message_snapshot("work", "c-num"));
  ASSERT_TRUE(cached.has_value()) << cached.error().text();
  EXPECT_EQ(ids_of(cached->messages), ids(4, 6));
  EXPECT_TRUE(cached->has_more);
  EXPECT_FALSE(cached->next_cursor.has_value());

  ASSERT_EQ((*world)->push(edit(2, "edited"), *daemon).status, 200);
  zel::contract::RoomMsgQuery query{};
  query.page = 2;
  query.page_size = 3;
  auto page = run(client.room_messages("work", "c-num", query));
  ASSERT_TRUE(page.has_value()) << page.error().text();
  ASSERT_EQ(ids_of(page->messages), ids(1, 3));
  EXPECT_EQ(page->messages[1].content, "edited");
  EXPECT_EQ(page->last_included_mutation_sequence, 1u);

  // The whole room in one head: nothing more below.
  auto small = zel::stub::World::from_text(numbered_world(2));
  ASSERT_TRUE(small.has_value()) << small.error();
  (*small)->serve(*daemon);
  head = run(client.refresh_room_messages("work", "c-num", zel::domain::RoomRefreshReason::DirectOpen));
  ASSERT_TRUE(head.has_value()) << head.error().text();
  EXPECT_EQ(ids_of(head->messages), ids(0, 1));
  EXPECT_FALSE(head->has_more);
  EXPECT_FALSE(head->next_cursor.has_value());
}
