#pragma once
// The stand-in daemon with a world: a small in-memory workspace loaded from a
// JSON fixture (accounts, peers, rooms with participants and messages, work
// items, plans, usage, and per agent its runtime gauges, briefing and own
// contacts) served on the routes of the operation table. Reads
// answer from it through the real envelopes (a room with "head_size" pages its
// messages: a head of that many, older pages by cursor); a sent room message is
// stamped with the world's clock (the machine's, moved by the fixture's
// "clock_offset_s" seconds for a daemon whose clock differs), stored and streamed
// on /v1/events; an unknown peer or room gets the daemon's 404. A room's
// messages are kept in order (room_messages.hpp), so a push costs the same
// whatever the room holds.
// A test pushes events through kPushRoute (kPushAllRoute: a JSON array of
// them at once); the last inbox snapshot pushed is
// the inbox that dismissals and permission decisions change (and push again,
// as a new stream gets it: with the asks and questions held live) and that a
// pushed room message mentioning the signed-in user joins (as the daemon takes
// a mention into attention),
// and the permission asks and questions pushed live are held as the daemon
// holds them: a decision resolves its ask (one on an ask it does not hold is
// refused, as the daemon refuses it) and an answer sent to the room (Re:
// "prompt") the questions it quotes, each announced as the daemon announces
// it; each event stream opens with every signed-in account's inbox_snapshot
// (the last one pushed, with the asks and questions held live in it); ensure_peer adds a peer. A fixture with
// "head_size": N has long, live rooms: a head read gives a room's newest N messages (more to page back to)
// and a pushed room message joins its room. A pushed room_message_mutation changes its room (an upsert puts
// the message in place or in order, a delete takes it out) and is streamed with the world's next mutation
// sequence, which every room read reports as the sequence it reflects (a fixture's "mutation_sequence" is
// where it starts, "account_instance" the instance reads and mutations carry). Every other route of the table
// answers with its fixture reply, else an empty record of its reply type. A test and demo aid, not a second
// daemon.

#include <chrono>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "room_messages.hpp"
#include "zel/json/tree.hpp"
#include "zeld_stub.hpp"

namespace zel::client {
struct OpSpec;
}

namespace zel::stub {

class World : public std::enable_shared_from_this<World> {
public:
  // The fixture must be a JSON object; the error says why it is not.
  static std::expected<std::shared_ptr<World>, std::string> load(const std::filesystem::path& fixture);
  static std::expected<std::shared_ptr<World>, std::string> from_text(std::string_view fixture);

  // Makes `stub` answer from this world, with a live event stream.
  void serve(ZeldStub& stub);
  std::optional<Reply> answer(const Request& request, ZeldStub& stub);
  // The answer as the world stands now (the caller holds the lock).
  Reply answer_now(const client::OpSpec& operation, const Request& request, ZeldStub& stub);
  // The fingerprint /v1/deploymentStatus reports (else an empty record's).
  void set_fingerprint(std::string fingerprint);
  // POST here with one event line streams it on /v1/events (a test's push).
  static constexpr std::string_view kPushRoute = "/v1/stub/event";
  Reply push(std::string_view line, ZeldStub& stub);
  // POST here with {"key": K, "value": V} makes V the world's K (say its
  // "work_items"), unannounced: a later read finds it, as after the daemon's
  // own change that an event then tells of.
  static constexpr std::string_view kSetRoute = "/v1/stub/world";
  Reply set(std::string_view body);
  static constexpr std::string_view kPushAllRoute = "/v1/stub/events";
  Reply push_all(std::string_view body, ZeldStub& stub);
  // POST here with {"held": true} holds the event streams, {"held": false} lets them go.
  static constexpr std::string_view kHoldRoute = "/v1/stub/hold";
  Reply hold(std::string_view body, ZeldStub& stub);

  struct Access;

private:
  std::mutex mutex_;
  json::Value data_;
  // An account's inbox as a new event stream gets it: the last snapshot pushed
  // (else an empty one) with the asks and questions held live added (the
  // caller holds the lock).
  json::Value inbox_of(const std::string& profile);
  // An account's inbox before any snapshot was pushed: empty.
  json::Value empty_inbox() const;
  // A live message that mentions the signed-in user joins that account's inbox.
  void fold_mention(const std::string& peer, const json::Value& message);
  std::string inbox_event(const std::string& profile);
  // Every signed-in account's inbox_snapshot, as each new event stream gets them.
  std::vector<std::string> inbox_events();
  json::Value* room_of(const std::string& chat);
  // Each room's messages, by chat id (out of the rooms' records).
  std::map<std::string, RoomMessages> messages_;
  void take_room_messages();
  struct Clock {
    std::chrono::seconds offset{};
    std::chrono::sys_time<std::chrono::milliseconds> last{};
    std::string stamp();
    // Now by the world's clock, in milliseconds since the epoch.
    std::int64_t millis() const;
  } clock_;

  std::uint64_t sent_ = 0;
  std::uint64_t mutations_ = 0;
  std::optional<std::string> fingerprint_;
};

} // namespace zel::stub
