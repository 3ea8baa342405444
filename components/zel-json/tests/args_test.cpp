#include <gtest/gtest.h>

#include "proof_records.hpp"
#include "zel/json/args.hpp"

namespace zel::json {
namespace {

Value payload(std::string_view text) {
  Value v;
  Error e;
  EXPECT_TRUE(parse_value(text, v, e)) << e.text();
  return v;
}

TEST(Args, RequiredArgumentReadOrRefusedWithItsKeyAndCommand) {
  Value p = payload(R"({"target": {"profile": "p", "scope": "s", "handle": "h"}, "chatId": "c"})");
  auto t = read_arg<proof::Target>(&p, "send", "target");
  ASSERT_TRUE(t.has_value()) << t.error();
  EXPECT_EQ(t->handle, "h");

  Value missing_profile = payload(R"({"target": {"scope": "s", "handle": "h"}})");
  EXPECT_EQ(read_arg<proof::Target>(&missing_profile, "send", "target").error(),
            "invalid args `target` for command `send`: missing field `profile`");
  EXPECT_EQ(read_arg<std::string>(&p, "send", "content").error(),
            "invalid args `content` for command `send`: command send missing required key content");
  EXPECT_EQ(
      read_arg<std::string>(nullptr, "send", "content").error(),
      "invalid args `content` for command `send`: command send expected a value for key content but the IPC "
      "call used a bytes payload");
  Value null_target = payload(R"({"target": null})");
  EXPECT_EQ(read_arg<proof::Target>(&null_target, "stop_peer", "target").error(),
            "invalid args `target` for command `stop_peer`: invalid type: null, expected struct Target");
}

TEST(Args, OptionalArgumentAbsentOrNullIsNone) {
  Value p = payload(R"({"level": null, "room": "r"})");
  EXPECT_FALSE(read_optional_arg<std::string>(&p, "set_room_activity", "level")->has_value());
  EXPECT_FALSE(read_optional_arg<std::string>(&p, "x", "absent")->has_value());
  EXPECT_EQ(read_optional_arg<std::string>(&p, "x", "room")->value(), "r");
  EXPECT_EQ(read_optional_arg<std::uint32_t>(&p, "x", "room").error(),
            "invalid args `room` for command `x`: invalid type: string \"r\", expected u32");
}

} // namespace
} // namespace zel::json
