#include "zel/ipc/conn.hpp"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <vector>

using namespace zel::ipc;

namespace {

// Publishes each status in turn through one slot and returns what reached the sink.
std::vector<ConnStatus> publish_all(std::vector<ConnStatus> statuses) {
  boost::asio::io_context io;
  std::vector<ConnStatus> seen;
  std::optional<ConnStatus> slot;
  ConnStatusSink sink = [&](ConnStatus s) -> boost::asio::awaitable<void> {
    // A sink that consumes and changes its value must not disturb the slot.
    seen.push_back(s);
    if (auto* online = std::get_if<ConnOnline>(&s)) online->version = "mutated";
    co_return;
  };
  boost::asio::co_spawn(
      io,
      [&]() -> boost::asio::awaitable<void> {
        for (auto& s : statuses)
          co_await publish_conn_status(slot, s, sink);
      },
      boost::asio::detached);
  io.run();
  return seen;
}

} // namespace

TEST(ConnStatus, OnlyChangesArePublished) {
  const ConnOnline online{"1.4.0", 6, true};
  auto seen = publish_all({ConnOffline{}, ConnConnecting{}, ConnConnecting{}, online, online,
                           ConnOnline{"1.4.0", 5, true}, ConnOnline{"1.4.0", 5, false},
                           ConnOnline{"1.4.1", 5, false}, ConnOffline{}, ConnOnline{"1.4.1", 5, false}});
  const std::vector<ConnStatus> expected = {ConnOffline{},
                                            ConnConnecting{},
                                            online,
                                            ConnOnline{"1.4.0", 5, true},
                                            ConnOnline{"1.4.0", 5, false},
                                            ConnOnline{"1.4.1", 5, false},
                                            ConnOffline{},
                                            ConnOnline{"1.4.1", 5, false}};
  EXPECT_EQ(seen, expected);
}

TEST(ConnStatus, JsonIsTaggedByState) {
  EXPECT_EQ(zel::json::to_compact_text(ConnStatus{ConnOffline{}}), R"({"state":"Offline"})");
  EXPECT_EQ(zel::json::to_compact_text(ConnStatus{ConnConnecting{}}), R"({"state":"Connecting"})");
  EXPECT_EQ(zel::json::to_compact_text(ConnStatus{ConnOnline{"0.9", 0, false}}),
            R"({"state":"Online","version":"0.9","wire":0,"codex_disposition_tools":false})");
}
