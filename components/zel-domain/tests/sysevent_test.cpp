#include "zel/domain/sysevent.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace zel::domain {
namespace {

struct Case {
  std::string text;
  std::string_view kind;
  std::optional<std::string_view> subject;
  std::string_view body;
};

TEST(SystemEventMarker, ParsesMarkers) {
  const Case cases[] = {
      {"[system:room_archived]", "room_archived", std::nullopt, ""},
      {"[system:member_joined @alice/bot-1] Alice joined.", "member_joined", "alice/bot-1", "Alice joined."},
      {"[system:x]body keeps trailing  \n", "x", std::nullopt, "body keeps trailing  \n"},
      {"[system:x @A-z.0/_9]\t\r\n hi", "x", "A-z.0/_9", "hi"},
      {"[system:x]\xE3\x80\x80\xC2\xA0\xE2\x80\x8A\xC2\x85text", "x", std::nullopt, "text"},
      {"[system:x]]second", "x", std::nullopt, "]second"},
      {"[system:a][system:b] rest", "a", std::nullopt, "[system:b] rest"},
      {"[system:x] \xE2\x80\x8B zero-width is not white space", "x", std::nullopt,
       "\xE2\x80\x8B zero-width is not white space"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto m = parse_system_event(c.text);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->kind, c.kind);
    EXPECT_EQ(m->subject, c.subject);
    EXPECT_EQ(m->body, c.body);
  }
}

TEST(SystemEventMarker, BodyViewsIntoText) {
  const std::string text = "[system:k @s] body";
  const auto m = parse_system_event(text);
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->body.data(), text.data() + 14);
  EXPECT_EQ(m->kind.data(), text.data() + 8);
}

TEST(SystemEventMarker, RejectsNonMarkers) {
  const std::string_view texts[] = {
      "",
      "[system",
      "[system:",
      "[system:]",
      "[system: @a]",
      "[system:Kind]",
      "[system:kind2]",
      "[system:ki-nd]",
      "[system:kind",
      "[system:kind @abc",
      "[system:kind @",
      "[system:kind @]",
      "[system:kind  @a]",
      "[system:kind ]",
      "[system:kind x]",
      " [system:kind]",
      "[System:kind]",
      "[system:kind\xC3\xA9]",
      "plain message",
  };
  for (const auto text : texts) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parse_system_event(text).has_value());
  }
}

} // namespace
} // namespace zel::domain
