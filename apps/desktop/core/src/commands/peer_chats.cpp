// Chats worked as a local agent: its queue, sending and replying, its rooms,
// history, participants and reachable peers, and room membership. Each
// relays one daemon operation with the page's values unchanged.
#include "relay.hpp"
#include "zel/contract/target.hpp"
#include "zel/desktop/core/core.hpp"
#include "zel/domain/chat.hpp"
#include "zel/domain/message.hpp"
#include "zel/domain/reachable.hpp"
#include "zel/domain/result.hpp"

namespace zel::desktop {

namespace {

using client::Control;
using TargetArg = Arg<"target", contract::Target>;
using ChatArg = Arg<"chatId", std::string>;
using MsgArg = Arg<"msgId", std::string>;

constexpr CommandEntry kPeerChatCommands[] = {
    async_command("inbox", pass_through<&Control::inbox, TargetArg>),
    async_command("send", pass_through<&Control::send, TargetArg, ChatArg, Arg<"content", std::string>,
                                     Arg<"recipientIds", std::vector<std::string>>>),
    async_command("reply", pass_through<&Control::reply, TargetArg, MsgArg, Arg<"text", std::string>>),
    async_command("ack", pass_through<&Control::ack, TargetArg, MsgArg>),
    async_command("chats", pass_through<&Control::chats, TargetArg>),
    async_command("chat_history", pass_through<&Control::chat_history, TargetArg, ChatArg,
                                             Arg<"page", std::uint32_t>, Arg<"pageSize", std::uint32_t>>),
    async_command("participants", pass_through<&Control::participants, TargetArg, ChatArg>),
    async_command("peers", pass_through<&Control::peers, TargetArg>),
    async_command("start_chat", pass_through<&Control::start_chat, TargetArg>),
    async_command("add_participant", pass_through<&Control::add_participant, TargetArg, ChatArg,
                                                Arg<"participantId", std::string>, Arg<"role", std::string>>),
    async_command("remove_participant", pass_through<&Control::remove_participant, TargetArg, ChatArg,
                                                   Arg<"participantId", std::string>>),
};

}  // namespace

std::span<const CommandEntry> peer_chat_commands() { return kPeerChatCommands; }

}  // namespace zel::desktop
