// The human's rooms: messages, inbox items, rooms and participants, and the
// local sidebar organisation. The daemon owns all of it; the desktop carries
// the arguments as read and the daemon's record back.
#include <cmath>

#include "relay.hpp"
#include "zel/contract/room_msg_query.hpp"
#include "zel/domain/attention.hpp"
#include "zel/domain/chat.hpp"
#include "zel/domain/reachable.hpp"
#include "zel/domain/roommsg.hpp"

namespace zel::desktop {

namespace {

using client::Control;
using Text = std::string;
using TextList = std::vector<std::string>;

// The page holds mutation sequences as JavaScript numbers: only whole values
// that a double represents exactly are sequences.
constexpr double kMaxSafeInteger = 9007199254740991.0;

std::optional<std::uint64_t> mutation_sequence(double value) {
  if (value == 0) return 0;  // either sign
  if (!(value > 0) || !std::isfinite(value) || value > kMaxSafeInteger || value != std::trunc(value))
    return std::nullopt;
  return static_cast<std::uint64_t>(value);
}

boost::asio::awaitable<void> resolve_inbox_attention(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, call.command);
  if (!state) co_return;
  auto args = read_args<Arg<"profile", Text>, Arg<"itemId", Text>, Arg<"mutationSequence", double>,
                        Arg<"resolution", domain::AttentionResolution>>(reply, call.args_json, call.command);
  if (!args) co_return;
  auto& [profile, item_id, number, resolution] = *args;
  auto sequence = mutation_sequence(number);
  if (!sequence) {
    reply.reject(ipc::IpcError::make(ipc::IpcErrorKind::Invalid, "mutation sequence must be a non-negative safe integer")
                     .to_json());
    co_return;
  }
  co_await relay(reply, state->client->resolve_inbox_attention(std::string(profile), item_id, *sequence, resolution));
}

constexpr CommandEntry kRoomCommands[] = {
    async_command("room_messages",
                  pass_through<&Control::room_messages, Arg<"profile", Text>, Arg<"chatId", Text>,
                               Arg<"query", contract::RoomMsgQuery>>),
    async_command("room_message_snapshot",
                  pass_through<&Control::room_message_snapshot, Arg<"profile", Text>, Arg<"chatId", Text>>),
    async_command("refresh_room_messages",
                  pass_through<&Control::refresh_room_messages, Arg<"profile", Text>, Arg<"chatId", Text>,
                               Arg<"reason", domain::RoomRefreshReason>>),
    async_command("room_send", pass_through<&Control::room_send, Arg<"profile", Text>, Arg<"chatId", Text>,
                                            Arg<"content", Text>, Arg<"mentions", TextList>>),
    async_command("set_inbox_item_state",
                  pass_through<&Control::set_inbox_item_state, Arg<"profile", Text>, Arg<"itemId", Text>,
                               Arg<"read", bool>, Arg<"done", bool>>),
    async_command("resolve_inbox_attention", resolve_inbox_attention),
    async_command("create_room",
                  pass_through<&Control::create_room, Arg<"profile", Text>, Arg<"taskId", Text>>),
    async_command("delete_room",
                  pass_through<&Control::delete_room, Arg<"profile", Text>, Arg<"chatId", Text>>),
    async_command("room_participants",
                  pass_through<&Control::room_participants, Arg<"profile", Text>, Arg<"chatId", Text>>),
    async_command("room_peers", pass_through<&Control::room_peers, Arg<"profile", Text>, Arg<"chatId", Text>,
                                             Arg<"kind", Text>>),
    async_command("add_room_participant",
                  pass_through<&Control::add_room_participant, Arg<"profile", Text>, Arg<"chatId", Text>,
                               Arg<"participantId", Text>, Arg<"role", Text>>),
    async_command("remove_room_participant",
                  pass_through<&Control::remove_room_participant, Arg<"profile", Text>, Arg<"chatId", Text>,
                               Arg<"participantId", Text>>),
    async_command("room_org", pass_through<&Control::room_org, Arg<"profile", Text>>),
    async_command("set_room_org",
                  pass_through<&Control::set_room_org, Arg<"profile", Text>, Arg<"org", domain::RoomOrg>>),
};

}  // namespace

std::span<const CommandEntry> room_commands() { return kRoomCommands; }

}  // namespace zel::desktop
