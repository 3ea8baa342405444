#include "zel/desktop/context/isolation.hpp"

#include <gtest/gtest.h>

using namespace zel::desktop;

namespace {

std::string numbers(const std::vector<std::uint8_t>& bytes) {
  std::string out = "[";
  for (auto b : bytes)
    out += (out.size() > 1 ? "," : "") + std::to_string(b);
  return out + "]";
}

struct Sealer {
  FrameKey key = make_frame_key().value();
  std::uint8_t next_nonce = 0;

  std::string message(std::string_view cmd, std::string_view args, std::uint32_t callback = 7,
                      std::uint32_t error = 8, std::string_view content_type = "application/json") {
    std::array<std::uint8_t, 12> nonce{};
    nonce[0] = ++next_nonce;
    auto sealed = seal_call_payload(key, nonce, sealed_call_binding(cmd, callback, error), args);
    return R"({"cmd":")" + std::string(cmd) + R"(","callback":)" + std::to_string(callback) + R"(,"error":)" +
           std::to_string(error) + R"(,"options":{},"payload":{"nonce":)" +
           numbers({nonce.begin(), nonce.end()}) + R"(,"payload":)" + numbers(sealed) +
           R"(,"contentType":")" + std::string(content_type) + R"("}})";
  }
};

} // namespace

TEST(CallOpener, OpensASealedCallOnce) {
  Sealer sealer;
  CallOpener opener(sealer.key);
  auto message = sealer.message("app_version", R"({"a":1})");
  auto call = opener.open(message);
  ASSERT_TRUE(call) << call.error();
  EXPECT_EQ(call->command, "app_version");
  EXPECT_EQ(call->callback, 7u);
  EXPECT_EQ(call->error, 8u);
  EXPECT_EQ(call->args_json, R"({"a":1})");
  EXPECT_EQ(opener.open(message).error(), "replayed call message");
}

TEST(CallOpener, RefusesWhatTheFrameDidNotSeal) {
  Sealer sealer;
  CallOpener opener(sealer.key);
  EXPECT_TRUE(opener.open(R"({"cmd":"app_version","callback":1,"error":2,"payload":{}})")
                  .error()
                  .starts_with("malformed call message: missing field `nonce`"));
  EXPECT_TRUE(
      opener.open(R"({"cmd":7,"callback":1,"error":2,"payload":{}})").error().starts_with("malformed"));
  EXPECT_TRUE(opener.open("not json").error().starts_with("malformed call message"));
  EXPECT_TRUE(opener.open("[]").error().starts_with("malformed call message"));

  auto other_key = Sealer{}.message("app_version", "{}");
  EXPECT_EQ(opener.open(other_key).error(), "call message does not decrypt under the frame key");

  // The command name and answer identifiers are bound to the arguments.
  auto moved = sealer.message("app_version", "{}");
  moved.replace(moved.find("app_version"), 11, "stop_daemon");
  EXPECT_EQ(opener.open(moved).error(), "call message does not decrypt under the frame key");
  auto rerouted = sealer.message("app_version", "{}", 7, 8);
  rerouted.replace(rerouted.find("\"callback\":7"), 12, "\"callback\":9");
  EXPECT_EQ(opener.open(rerouted).error(), "call message does not decrypt under the frame key");

  auto short_nonce = sealer.message("app_version", "{}");
  short_nonce.replace(short_nonce.find("\"nonce\":["), 9, "\"nonce\":[1,");
  EXPECT_EQ(opener.open(short_nonce).error(), "call message nonce is not 12 bytes");

  EXPECT_EQ(opener.open(sealer.message("app_version", "[1,2]")).error(),
            "call arguments are not a JSON object");
  EXPECT_EQ(opener.open(sealer.message("app_version", "{", 1, 2)).error(),
            "call arguments are not a JSON object");
  EXPECT_EQ(opener.open(sealer.message("app_version", "\x01\x02", 1, 2, "application/octet-stream")).error(),
            "call arguments are application/octet-stream, not a JSON object");
}

TEST(CallOpener, ARefusedMessageDoesNotUseUpItsNonce) {
  Sealer sealer;
  CallOpener opener(sealer.key);
  auto good = sealer.message("app_version", "{}");
  auto tampered = good;
  tampered.replace(tampered.find("\"payload\":["), 11, "\"payload\":[0,");
  EXPECT_FALSE(opener.open(tampered));
  EXPECT_TRUE(opener.open(good));
}

TEST(IsolationSettings, SchemeAndBuildIdFollowTheFrameBuildAndKeysDifferPerStart) {
  auto key_a = make_frame_key().value();
  auto key_b = make_frame_key().value();
  EXPECT_NE(key_a, key_b);
  auto a = isolation_settings_for("digest-1", key_a);
  auto b = isolation_settings_for("digest-1", key_b);
  EXPECT_EQ(a.scheme, b.scheme);
  EXPECT_EQ(a.build_id, b.build_id);
  EXPECT_NE(a.scheme, isolation_settings_for("digest-2", key_a).scheme);
  EXPECT_EQ(a.scheme.size(), 46u);
  EXPECT_TRUE(a.scheme.starts_with("isolation-"));
  EXPECT_EQ(a.build_id.size(), 36u);
  EXPECT_EQ(a.origin(), a.scheme + "://localhost");
}
