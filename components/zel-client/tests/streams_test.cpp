#include <gtest/gtest.h>

#include "client_fixture.hpp"
#include "zel/client/line_buffer.hpp"

using namespace zel::client;
using namespace zel::client::testing;
using zel::contract::ControlErrorKind;
using namespace std::chrono_literals;

class StreamTest : public ClientTest {
protected:
  template <class T> std::vector<T> drain(Receiver<T>& receiver) {
    return run([&]() -> asio::awaitable<std::vector<T>> {
      std::vector<T> all;
      while (auto item = co_await receiver.receive())
        all.push_back(std::move(*item));
      co_return all;
    }());
  }
};

// An event line of peer `p` (a `peer_removed` event).
std::string line_of(std::string_view p) {
  return R"({"peer":")" + std::string(p) + R"(","kind":{"kind":"peer_removed"}})";
}

// The peers of the events received, "<resync>" for the marker.
std::vector<std::string> peers_of(const std::vector<zel::domain::Event>& events) {
  std::vector<std::string> out;
  for (const auto& e : events)
    out.push_back(std::holds_alternative<zel::domain::events::StreamResync>(e.kind) ? "<resync>"
                                                                                    : e.peer.value);
  return out;
}

TEST_F(StreamTest, EventsArriveInOrderWithOneResyncPerLossyChunk) {
  const std::string big(LineBuffer::kMaxLine + 1, 'x');
  const std::string a = line_of("a"), b = line_of("b");
  daemon->on("/v1/events", {.chunks = {a + "\n" + b.substr(0, 10), b.substr(10) + "\r\n\n   \n",
                                       big + "\n" + line_of("c") + "\n", line_of("d") + "\nunfinished"}});
  auto client = make_client();
  auto events = client.events(CancelSignal{}, false);
  const auto got = peers_of(drain(events));
  // Where the marker lands depends on how the body is cut into reads: after
  // "b" and before "d", exactly once.
  std::vector<std::string> peers;
  std::size_t marker = got.size();
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got[i] == "<resync>") {
      EXPECT_EQ(marker, got.size()) << "a second marker";
      marker = i;
    } else {
      peers.push_back(got[i]);
    }
  }
  EXPECT_EQ(peers, (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_GE(marker, 2u);
  EXPECT_LE(marker, 3u);
  const auto seen = daemon->requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].header("content-type"), "") << "the stream request carries no content type";
}

// Unreadable lines are dropped one by one and the stream goes on; the marker
// is the typed `stream_resync` event with an empty peer.
TEST_F(StreamTest, LinesThatDoNotReadAreSkippedAndTheStreamGoesOn) {
  std::string deep = R"({"peer":"x","kind":{"kind":"peer_removed","n":)" + std::string(130, '[') +
                     std::string(130, ']') + "}}";
  daemon->on(
      "/v1/events",
      {.chunks = {line_of("a") + "\n" + R"({"peer":"x","kind":{"kind":"brand_new_kind"}})" + "\n",
                  R"({"peer":"x","kind":{"kind":"peer_state","state":7}})" + std::string("\n") +
                      "{\"peer\":\"\xff\",\"kind\":{\"kind\":\"peer_removed\"}}\n" + deep + "\nnot json\n",
                  R"({"peer":"human/work","kind":{"kind":"stats_changed","profile":"work"}})" +
                      std::string("\n")}});
  auto client = make_client();
  auto events = client.events(CancelSignal{}, false);
  const auto got = drain(events);
  ASSERT_EQ(peers_of(got), (std::vector<std::string>{"a", "human/work"}));
  const auto* stats = std::get_if<zel::domain::events::StatsChanged>(&got[1].kind);
  ASSERT_NE(stats, nullptr);
  EXPECT_EQ(stats->profile, "work");
}

TEST_F(StreamTest, LineOfExactlyTheLimitIsDeliveredAndOneMoreByteIsAResync) {
  // A readable event padded with blanks to exactly the limit.
  std::string exact = line_of("full");
  exact.resize(LineBuffer::kMaxLine, ' ');
  daemon->on("/v1/events",
             {.chunks = {exact + "\n", exact + " \n" + line_of("z") + "\n"}, .chunk_interval = 20ms});
  auto client = make_client();
  auto events = client.events(CancelSignal{}, false);
  const auto got = peers_of(drain(events));
  // The marker follows the good lines of the read in which the loss was
  // noticed: before or after "z", depending on how the body is cut.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], "full");
  const bool marker_last = got[2] == "<resync>";
  EXPECT_TRUE(marker_last || got[1] == "<resync>");
  EXPECT_EQ(got[marker_last ? 1 : 2], "z");
}

TEST_F(StreamTest, DaemonDyingMidStreamClosesBothChannelsAfterTheQueuedItems) {
  daemon->on("/v1/events",
             {.chunks = {line_of("a") + "\n" + line_of("b") + "\n{\"unfinished"}, .hold_open = true});
  daemon->on("/v1/logs", {.chunks = {"one\ntwo\nthr"}, .hold_open = true});
  auto client = make_client();
  auto events = client.events(CancelSignal{}, false);
  auto logs = run(client.logs({}, true, CancelSignal{}));
  ASSERT_TRUE(logs.has_value());
  EXPECT_TRUE(run(events.receive()).has_value());
  EXPECT_TRUE(run(logs->receive()).has_value());
  daemon->stop();
  EXPECT_EQ(peers_of(drain(events)), (std::vector<std::string>{"b"}));
  EXPECT_EQ(drain(*logs), (std::vector<std::string>{"two"}));
}

TEST_F(StreamTest, EventStreamEndsQuietlyOnRefusalAbsenceAndCancel) {
  daemon->on("/v1/events", {404, R"({"error":"nope"})"});
  auto client = make_client();
  auto refused = client.events(CancelSignal{}, false);
  EXPECT_TRUE(drain(refused).empty());

  daemon->on("/v1/events", {.chunks = {line_of("a") + "\n"}, .hold_open = true});
  CancelSignal cancel;
  auto open = client.events(cancel.derive(), false);
  auto first = run(open.receive());
  ASSERT_TRUE(first.has_value());
  const auto start = std::chrono::steady_clock::now();
  cancel.trigger();
  EXPECT_TRUE(drain(open).empty());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);

  daemon.reset();
  auto absent = client.events(CancelSignal{}, false);
  EXPECT_TRUE(drain(absent).empty());
}

// After a gap the marker comes as soon as the stream is answered, before any
// event (the daemon may have none to send); a refused stream gives none.
TEST_F(StreamTest, AfterAGapTheMarkerComesFirstOnceTheDaemonAnswers) {
  daemon->on("/v1/events", {.hold_open = true});
  auto client = make_client();
  CancelSignal cancel;
  auto quiet = client.events(cancel.derive(), true);
  auto marker = run(quiet.receive());
  ASSERT_TRUE(marker.has_value());
  EXPECT_EQ(peers_of({*marker}), (std::vector<std::string>{"<resync>"}));
  cancel.trigger();
  EXPECT_TRUE(drain(quiet).empty());

  daemon->on("/v1/events", {.chunks = {line_of("a") + "\n"}});
  auto busy = client.events(CancelSignal{}, true);
  EXPECT_EQ(peers_of(drain(busy)), (std::vector<std::string>{"<resync>", "a"}));

  daemon->on("/v1/events", {503, R"({"error":"starting"})"});
  auto refused = client.events(CancelSignal{}, true);
  EXPECT_TRUE(drain(refused).empty());
}

TEST_F(StreamTest, LogLinesKeepEmptyLinesAndCarriageReturns) {
  daemon->on("/v1/logs", {.chunks = {"a\n", "\nb\r",
                                     "\n\xff"
                                     "ok\n",
                                     "no line feed"}});
  auto client = make_client();
  auto logs = run(client.logs(zel::contract::Target{"work", "alpha", ""}, true, CancelSignal{}));
  ASSERT_TRUE(logs.has_value()) << logs.error().text();
  EXPECT_EQ(drain(*logs), (std::vector<std::string>{"a", "", "b\r", "\xEF\xBF\xBDok"}));
  const auto seen = daemon->requests();
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].header("content-type"), "application/json");
  EXPECT_EQ(seen[0].body, R"({"target":{"profile":"work","scope":"alpha","handle":""},"follow":true})");
}

TEST_F(StreamTest, LogStreamRefusalsFailBeforeAnyChannel) {
  daemon->on("/v1/logs", {404, R"({"error":"peer x has no running worker"})"});
  auto client = make_client();
  auto refused = run(client.logs({}, false, CancelSignal{}));
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), zel::contract::ControlError::not_running("peer x has no running worker"));

  daemon.reset();
  auto absent = run(client.logs({}, false, CancelSignal{}));
  ASSERT_FALSE(absent.has_value());
  EXPECT_TRUE(absent.error().payload().starts_with("dialing daemon: "));
}

TEST_F(StreamTest, CancellingAnIdleLogFollowClosesTheChannel) {
  daemon->on("/v1/logs", {.chunks = {"one\n"}, .hold_open = true});
  auto client = make_client();
  CancelSignal cancel;
  auto logs = run(client.logs({}, true, cancel));
  ASSERT_TRUE(logs.has_value());
  EXPECT_EQ(run(logs->receive()), std::optional<std::string>("one"));
  cancel.trigger();
  EXPECT_EQ(run(logs->receive()), std::nullopt);
}
