// The `rows` list of the daemon's reconcile reply: read whole or not at all.

#include <gtest/gtest.h>

#include <vector>

#include "zel/domain/reconcile.hpp"

namespace {

using zel::domain::ReconcileRow;
using zel::domain::RemotePresence;
using Rows = std::vector<ReconcileRow>;

TEST(ReconcileRows, ReadInReplyOrder) {
  auto rows = zel::json::from_text<Rows>(
      R"([{"profile":"p","scope":"a","handle":"o/a","agent_id":"1","agent_name":"A","presence":"present"},
          ["p","b","o/b","2","B","unknown"]])");
  ASSERT_TRUE(rows) << rows.error().text();
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[0].scope, "a");
  EXPECT_EQ((*rows)[0].presence, RemotePresence::Present);
  EXPECT_EQ((*rows)[1].agent_name, "B");
  EXPECT_EQ((*rows)[1].presence, RemotePresence::Unknown);

  auto none = zel::json::from_text<Rows>("[]");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

TEST(ReconcileRows, OneBadRowFailsTheWholeList) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {R"([["p","a","h","1","A","absent"],{"profile":"p"}])", "missing field `scope` at line 1 column 47"},
      {R"([["p","a","h","1","A","absent"],])", "trailing comma at line 1 column 33"},
      {R"([["p","a","h","1","A","absent"] ["p","b","h","2","B","absent"]])",
       "expected `,` or `]` at line 1 column 33"},
      {R"([["p","a","h","1","A","absent"])", "EOF while parsing a list at line 1 column 31"},
      {R"({"rows":[]})", "invalid type: map, expected a sequence at line 1 column 0"},
  };
  for (const auto& c : cases) {
    auto rows = zel::json::from_text<Rows>(c.text);
    ASSERT_FALSE(rows) << c.text;
    EXPECT_EQ(rows.error().text(), c.error) << c.text;
  }
}

} // namespace
