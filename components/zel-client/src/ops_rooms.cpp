// Operations of slots 75 to 127: each writes its body record and hands it to
// the shared call of its reply kind (op_support.hpp).

#include "zel/client/daemon_client.hpp"
#include "zel/client/envelopes.hpp"
#include "zel/client/reply_envelopes.hpp"
#include "zel/client/requests.hpp"
#include "zel/contract/kickoff.hpp"
#include "zel/contract/target.hpp"
#include "zel/domain/message.hpp"
#include "zel/domain/result.hpp"
#include "zel/domain/status.hpp"
#include "op_support.hpp"

namespace zel::client {

Op<domain::PeerStatus> DaemonClient::peer_status(contract::Target target) const {
  return detail::take(*this, OpSlot::peer_status, TargetReq{std::move(target)}, &StatusResp::status);
}

Op<std::vector<domain::Message>> DaemonClient::inbox(contract::Target target) const {
  return detail::take(*this, OpSlot::inbox, TargetReq{std::move(target)}, &InboxResp::messages);
}

Op<std::vector<domain::Message>> DaemonClient::inbox_unrouted(contract::Target target) const {
  return detail::take(*this, OpSlot::inbox_unrouted, TargetReq{std::move(target)}, &InboxResp::messages);
}

Op<std::vector<domain::Message>> DaemonClient::inbox_room(contract::Target target, std::string_view chat_id) const {
  return detail::take(*this, OpSlot::inbox_room, TargetChatReq{std::move(target), std::string(chat_id)}, &InboxResp::messages);
}

Op<std::vector<domain::Message>> DaemonClient::wait_inbox(contract::Target target, std::string_view chat_id, std::int32_t host_pid, std::uint64_t timeout_secs) const {
  return detail::take(*this, OpSlot::wait_inbox, WaitInboxReq{std::move(target), std::string(chat_id), host_pid, timeout_secs}, &InboxResp::messages);
}

Op<domain::SendResult> DaemonClient::send(contract::Target target, std::string_view chat_id, std::string_view content, std::span<const std::string> recipient_ids) const {
  return detail::take(*this, OpSlot::send, SendReq{std::move(target), std::string(chat_id), std::string(content), std::vector<std::string>(recipient_ids.begin(), recipient_ids.end())}, &ResultResp::result);
}

Op<domain::SendResult> DaemonClient::reply(contract::Target target, std::string_view msg_id, std::string_view text) const {
  return detail::take(*this, OpSlot::reply, ReplyReq{std::move(target), std::string(msg_id), std::string(text)}, &ResultResp::result);
}

Op<void> DaemonClient::ack(contract::Target target, std::string_view msg_id) const {
  return detail::status_only(*this, OpSlot::ack, AckReq{std::move(target), std::string(msg_id)});
}

Op<void> DaemonClient::add_participant(contract::Target target, std::string_view chat_id, std::string_view participant_id, std::string_view role) const {
  return detail::status_only(*this, OpSlot::add_participant, AddParticipantReq{std::move(target), std::string(chat_id), std::string(participant_id), std::string(role)});
}

Op<void> DaemonClient::remove_participant(contract::Target target, std::string_view chat_id, std::string_view participant_id) const {
  return detail::status_only(*this, OpSlot::remove_participant, RemoveParticipantReq{std::move(target), std::string(chat_id), std::string(participant_id)});
}

Op<void> DaemonClient::contact_request_respond(std::string profile, std::string agent_id, std::string request_id, std::string action) const {
  return detail::ignored(*this, OpSlot::contact_request_respond, ContactRequestRespondReq{std::move(profile), std::move(agent_id), std::move(request_id), std::move(action)});
}

Op<void> DaemonClient::contact_remove(std::string profile, std::string agent_id, std::string contact_id) const {
  return detail::ignored(*this, OpSlot::contact_remove, ContactRemoveReq{std::move(profile), std::move(agent_id), std::move(contact_id)});
}

Op<void> DaemonClient::set_inbox_item_state(std::string profile, std::string_view item_id, bool read, bool done) const {
  return detail::ignored(*this, OpSlot::set_inbox_item_state, SetInboxItemStateReq{std::move(profile), std::string(item_id), read, done});
}

Op<std::string> DaemonClient::room_send(std::string profile, std::string_view chat_id, std::string_view content, std::span<const std::string> mentions) const {
  return detail::take(*this, OpSlot::room_send, RoomSendReq{std::move(profile), std::string(chat_id), std::string(content), std::vector<std::string>(mentions.begin(), mentions.end())}, &RoomSendResp::id);
}

Op<void> DaemonClient::delete_room(std::string profile, std::string_view chat_id) const {
  return detail::ignored(*this, OpSlot::delete_room, ProfileChatReq{std::move(profile), std::string(chat_id)});
}

Op<void> DaemonClient::remove_room_participant(std::string profile, std::string_view chat_id, std::string_view participant_id) const {
  return detail::ignored(*this, OpSlot::remove_room_participant, RemoveRoomParticipantReq{std::move(profile), std::string(chat_id), std::string(participant_id)});
}

Op<contract::KickoffOutcome> DaemonClient::kickoff_work(std::string profile, contract::Target agent, std::string message, std::vector<std::string> artifact_ids) const {
  return detail::take(*this, OpSlot::kickoff_work, KickoffWorkReq{std::move(profile), std::move(agent), std::move(message), std::move(artifact_ids)}, &KickoffWorkResp::outcome);
}

Op<std::optional<std::string>> DaemonClient::default_agent(std::string profile) const {
  return detail::take(*this, OpSlot::default_agent, ProfileReq{std::move(profile)}, &DefaultAgentResp::peer);
}

Op<void> DaemonClient::set_default_agent(std::string profile, std::string peer) const {
  return detail::status_only(*this, OpSlot::set_default_agent, SetDefaultAgentReq{std::move(profile), std::move(peer)});
}

}  // namespace zel::client
