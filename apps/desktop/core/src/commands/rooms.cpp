// Resolving a combined-inbox item's attention: the page holds its mutation
// sequence as a JavaScript number, which is checked before it goes to the
// daemon. The human's other room commands are relayed.
#include <cmath>

#include "zel/desktop/core/command_kit.hpp"
#include "zel/domain/attention.hpp"

namespace zel::desktop {

namespace {

using Text = std::string;

// The page holds mutation sequences as JavaScript numbers: only whole values
// that a double represents exactly are sequences.
constexpr double kMaxSafeInteger = 9007199254740991.0;

std::optional<std::uint64_t> mutation_sequence(double value) {
  if (value == 0) return 0; // either sign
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
  if (!sequence) co_return reject_refusal(reply, "mutation sequence must be a non-negative safe integer");
  co_await relay(
      reply, state->client->resolve_inbox_attention(std::string(profile), item_id, *sequence, resolution));
}

constexpr CommandEntry kRoomCommands[] = {
    async_command("resolve_inbox_attention", resolve_inbox_attention),
};

} // namespace

std::span<const CommandEntry> room_commands() {
  return kRoomCommands;
}

} // namespace zel::desktop
