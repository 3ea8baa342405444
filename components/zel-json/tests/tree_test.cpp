#include <gtest/gtest.h>

#include "proof_records.hpp"

namespace zel::json {
namespace {

TEST(Value, ObjectsInKeyOrderLastRepeatedKeyWins) {
  Value v;
  Error e;
  ASSERT_TRUE(parse_value(R"({"b": 1, "a": 2, "\u00e9": 0, "B": 5, "a": 3})", v, e)) << e.text();
  ASSERT_TRUE(v.is_object());
  std::vector<std::string> keys;
  for (const auto& [k, _] : v.members())
    keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"B", "a", "b", "\xc3\xa9"}));
  EXPECT_EQ(v.find("a")->as_unsigned(), 3u);
  EXPECT_EQ(to_compact_text(v), R"({"B":5,"a":3,"b":1,"é":0})");
}

TEST(Content, KeepsOrderRepeatsAndNumberKinds) {
  Content c;
  Error e;
  ASSERT_TRUE(parse_content(R"({"b": 1, "a": -2, "b": 3.0, "n": null})", c, e)) << e.text();
  ASSERT_EQ(c.members().size(), 4u);
  EXPECT_EQ(c.members()[0].first, "b");
  EXPECT_EQ(c.members()[1].second.kind(), Kind::Signed);
  EXPECT_EQ(c.members()[2].second.kind(), Kind::Float);
  EXPECT_EQ(to_compact_text(c), R"({"b":1,"a":-2,"b":3.0,"n":null})");
}

TEST(Text, ErrorsCarryLineAndColumn) {
  Value v;
  Error e;
  EXPECT_FALSE(parse_value("[1,\n 2,\n x]", v, e));
  EXPECT_EQ(e.text(), "expected value at line 3 column 2");
  EXPECT_FALSE(parse_value("\"abc", v, e));
  EXPECT_EQ(e.text(), "EOF while parsing a string at line 1 column 4");
  EXPECT_FALSE(parse_value("\"a\x01\"", v, e));
  EXPECT_EQ(e.text(), "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3");
  EXPECT_FALSE(parse_value("\"\xff\"", v, e));
  EXPECT_EQ(e.text(), "invalid unicode code point at line 1 column 3");
  EXPECT_FALSE(parse_value("\"\\udc00\"", v, e));
  EXPECT_EQ(e.text(), "lone leading surrogate in hex escape at line 1 column 7");
  EXPECT_FALSE(parse_value("nul", v, e));
  EXPECT_EQ(e.text(), "EOF while parsing a value at line 1 column 3");
  EXPECT_FALSE(parse_value("nulx", v, e));
  EXPECT_EQ(e.text(), "expected ident at line 1 column 4");
}

TEST(Text, NumbersAsWritten) {
  Value v;
  Error e;
  ASSERT_TRUE(parse_value(
      "[0, -0, 18446744073709551615, 18446744073709551616, -9223372036854775808, 1e2, 0.5]", v, e));
  const auto& i = v.items();
  EXPECT_EQ(i[0].kind(), Kind::Unsigned);
  EXPECT_EQ(i[1].kind(), Kind::Float); // -0 is a float
  EXPECT_EQ(i[2].as_unsigned(), 18446744073709551615ull);
  EXPECT_EQ(i[3].kind(), Kind::Float);
  EXPECT_EQ(i[4].as_signed(), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(i[5].kind(), Kind::Float);
  EXPECT_EQ(to_compact_text(v),
            "[0,-0.0,18446744073709551615,1.8446744073709552e19,-9223372036854775808,100.0,0.5]");
}

TEST(Records, ReadFailureLeavesNoPartialRecordAndPrettyWriter) {
  auto r = from_text<proof::Target>(R"({"profile": "p", "scope": 2})");
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().text(), "invalid type: integer `2`, expected a string at line 1 column 27");
  proof::ArchiveOpts o{proof::ArchiveReason::RemoteMissing, "x", true};
  EXPECT_EQ(to_pretty_text(o),
            "{\n  \"reason\": \"remote_missing\",\n  \"remote_presence\": \"x\",\n  \"force\": true\n}");
  proof::Node n{"a", {}};
  EXPECT_EQ(to_pretty_text(n), "{\n  \"name\": \"a\",\n  \"children\": []\n}");
}

} // namespace
} // namespace zel::json
