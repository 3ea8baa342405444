// Operations of slots 75 to 127: each writes its body record and hands it to
// the shared call of its reply kind (op_support.hpp).

#include "zel/client/daemon_client.hpp"
#include "zel/client/envelopes.hpp"
#include "zel/client/reply_envelopes.hpp"
#include "zel/client/requests.hpp"
#include "zel/contract/kickoff.hpp"
#include "zel/contract/room_msg_query.hpp"
#include "zel/contract/target.hpp"
#include "zel/domain/attention.hpp"
#include "zel/domain/chat.hpp"
#include "zel/domain/contacts.hpp"
#include "zel/domain/message.hpp"
#include "zel/domain/plan.hpp"
#include "zel/domain/reachable.hpp"
#include "zel/domain/result.hpp"
#include "zel/domain/roommsg.hpp"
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

Op<std::vector<domain::ChatRoom>> DaemonClient::chats(contract::Target target) const {
  return detail::take(*this, OpSlot::chats, TargetReq{std::move(target)}, &ChatsResp::chats);
}

Op<std::vector<domain::ChatMessage>> DaemonClient::chat_history(contract::Target target, std::string_view chat_id, std::uint32_t page, std::uint32_t page_size) const {
  return detail::take(*this, OpSlot::chat_history, ChatHistoryReq{std::move(target), std::string(chat_id), page, page_size}, &HistoryResp::messages);
}

Op<std::vector<domain::Participant>> DaemonClient::participants(contract::Target target, std::string_view chat_id) const {
  return detail::take(*this, OpSlot::participants, TargetChatReq{std::move(target), std::string(chat_id)}, &ParticipantsResp::participants);
}

Op<domain::ChatRoom> DaemonClient::start_chat(contract::Target target) const {
  return detail::take(*this, OpSlot::start_chat, TargetReq{std::move(target)}, &ChatResp::chat);
}

Op<void> DaemonClient::add_participant(contract::Target target, std::string_view chat_id, std::string_view participant_id, std::string_view role) const {
  return detail::status_only(*this, OpSlot::add_participant, AddParticipantReq{std::move(target), std::string(chat_id), std::string(participant_id), std::string(role)});
}

Op<void> DaemonClient::remove_participant(contract::Target target, std::string_view chat_id, std::string_view participant_id) const {
  return detail::status_only(*this, OpSlot::remove_participant, RemoveParticipantReq{std::move(target), std::string(chat_id), std::string(participant_id)});
}

Op<std::vector<domain::ChatRoom>> DaemonClient::rooms(std::string profile) const {
  return detail::take(*this, OpSlot::rooms, ProfileReq{std::move(profile)}, &RoomsResp::rooms);
}

Op<domain::AccountRoomSnapshot> DaemonClient::account_room_snapshot(std::string profile) const {
  return detail::take(*this, OpSlot::account_room_snapshot, ProfileReq{std::move(profile)}, &AccountRoomSnapshotResp::snapshot);
}

Op<domain::AccountRoomSnapshot> DaemonClient::refresh_account_rooms(std::string profile, domain::RoomRefreshReason reason) const {
  return detail::take(*this, OpSlot::refresh_account_rooms, RefreshAccountRoomsReq{std::move(profile), reason}, &AccountRoomSnapshotResp::snapshot);
}

Op<domain::ContactsSnapshot> DaemonClient::contacts(std::string profile, std::string agent_id) const {
  return detail::take(*this, OpSlot::contacts, ContactsReq{std::move(profile), std::move(agent_id)}, &ContactsResp::snapshot);
}

Op<domain::ContactsOverview> DaemonClient::contacts_overview(std::string profile) const {
  return detail::take(*this, OpSlot::contacts_overview, ProfileReq{std::move(profile)}, &ContactsOverviewResp::overview);
}

Op<domain::ContactRequest> DaemonClient::contact_request_create(std::string profile, std::string agent_id, std::string handle, std::string message) const {
  return detail::take(*this, OpSlot::contact_request_create, ContactRequestCreateReq{std::move(profile), std::move(agent_id), std::move(handle), std::move(message)}, &ContactRequestResp::request);
}

Op<void> DaemonClient::contact_request_respond(std::string profile, std::string agent_id, std::string request_id, std::string action) const {
  return detail::ignored(*this, OpSlot::contact_request_respond, ContactRequestRespondReq{std::move(profile), std::move(agent_id), std::move(request_id), std::move(action)});
}

Op<void> DaemonClient::contact_remove(std::string profile, std::string agent_id, std::string contact_id) const {
  return detail::ignored(*this, OpSlot::contact_remove, ContactRemoveReq{std::move(profile), std::move(agent_id), std::move(contact_id)});
}

Op<domain::ResolvedContact> DaemonClient::contact_resolve(std::string profile, std::string handle) const {
  return detail::take(*this, OpSlot::contact_resolve, ContactResolveReq{std::move(profile), std::move(handle)}, &ContactResolveResp::resolved);
}

Op<domain::RoomMessagePage> DaemonClient::room_messages(std::string profile, std::string_view chat_id, contract::RoomMsgQuery query) const {
  return detail::take(*this, OpSlot::room_messages, RoomMessagesReq{std::move(profile), std::string(chat_id), std::move(query)}, &RoomMessagesResp::page);
}

Op<domain::RoomHeadSnapshot> DaemonClient::room_message_snapshot(std::string profile, std::string_view chat_id) const {
  return detail::take(*this, OpSlot::room_message_snapshot, ProfileChatReq{std::move(profile), std::string(chat_id)}, &RoomHeadSnapshotResp::snapshot);
}

Op<domain::RoomHeadSnapshot> DaemonClient::refresh_room_messages(std::string profile, std::string_view chat_id, domain::RoomRefreshReason reason) const {
  return detail::take(*this, OpSlot::refresh_room_messages, RefreshRoomMessagesReq{std::move(profile), std::string(chat_id), reason}, &RoomHeadSnapshotResp::snapshot);
}

Op<void> DaemonClient::set_inbox_item_state(std::string profile, std::string_view item_id, bool read, bool done) const {
  return detail::ignored(*this, OpSlot::set_inbox_item_state, SetInboxItemStateReq{std::move(profile), std::string(item_id), read, done});
}

Op<bool> DaemonClient::resolve_inbox_attention(std::string profile, std::string_view item_id, std::uint64_t mutation_sequence, domain::AttentionResolution resolution) const {
  return detail::take(*this, OpSlot::resolve_inbox_attention, ResolveInboxAttentionReq{std::move(profile), std::string(item_id), mutation_sequence, resolution}, &ResolveInboxAttentionResp::resolved);
}

Op<std::vector<domain::Participant>> DaemonClient::room_participants(std::string profile, std::string_view chat_id) const {
  return detail::take(*this, OpSlot::room_participants, ProfileChatReq{std::move(profile), std::string(chat_id)}, &ParticipantsResp::participants);
}

Op<std::string> DaemonClient::room_send(std::string profile, std::string_view chat_id, std::string_view content, std::span<const std::string> mentions) const {
  return detail::take(*this, OpSlot::room_send, RoomSendReq{std::move(profile), std::string(chat_id), std::string(content), std::vector<std::string>(mentions.begin(), mentions.end())}, &RoomSendResp::id);
}

Op<domain::ChatRoom> DaemonClient::create_room(std::string profile, std::string task_id) const {
  return detail::take(*this, OpSlot::create_room, CreateRoomReq{std::move(profile), std::move(task_id)}, &ChatResp::chat);
}

Op<domain::ChatRoom> DaemonClient::rename_room(std::string profile, std::string_view chat_id, std::string_view title) const {
  return detail::take(*this, OpSlot::rename_room, RenameRoomReq{std::move(profile), std::string(chat_id), std::string(title)}, &ChatResp::chat);
}

Op<void> DaemonClient::delete_room(std::string profile, std::string_view chat_id) const {
  return detail::ignored(*this, OpSlot::delete_room, ProfileChatReq{std::move(profile), std::string(chat_id)});
}

Op<PairRoomResp> DaemonClient::pair_room(std::string profile, contract::Target target, std::string_view room_name) const {
  return detail::whole<PairRoomResp>(*this, OpSlot::pair_room, PairRoomReq{std::move(profile), std::move(target), std::string(room_name)});
}

Op<std::vector<domain::AddablePeer>> DaemonClient::room_peers(std::string profile, std::string_view chat_id, std::string kind) const {
  return detail::take(*this, OpSlot::room_peers, RoomPeersReq{std::move(profile), std::string(chat_id), std::move(kind)}, &RoomPeersResp::peers);
}

Op<domain::Participant> DaemonClient::add_room_participant(std::string profile, std::string_view chat_id, std::string_view participant_id, std::string_view role) const {
  return detail::take(*this, OpSlot::add_room_participant, AddRoomParticipantReq{std::move(profile), std::string(chat_id), std::string(participant_id), std::string(role)}, &ParticipantResp::participant);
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

Op<domain::RoomOrg> DaemonClient::room_org(std::string profile) const {
  return detail::take(*this, OpSlot::room_org, ProfileReq{std::move(profile)}, &RoomOrgResp::org);
}

Op<void> DaemonClient::set_room_org(std::string profile, domain::RoomOrg org) const {
  return detail::status_only(*this, OpSlot::set_room_org, SetRoomOrgReq{std::move(profile), std::move(org)});
}

Op<domain::RoomPlan> DaemonClient::room_plan(std::string_view chat_id) const {
  return detail::take(*this, OpSlot::room_plan, ChatIdReq{std::string(chat_id)}, &RoomPlanResp::plan);
}

Op<domain::RoomPlan> DaemonClient::set_plan(std::string profile, std::string_view chat_id, std::string_view source, std::string_view label) const {
  return detail::take(*this, OpSlot::set_plan, PlanSourceReq{std::move(profile), std::string(chat_id), std::string(source), std::string(label)}, &RoomPlanResp::plan);
}

Op<domain::RoomPlan> DaemonClient::set_diagram(std::string profile, std::string_view chat_id, std::string_view body, std::string_view label) const {
  return detail::take(*this, OpSlot::set_diagram, SetDiagramReq{std::move(profile), std::string(chat_id), std::string(body), std::string(label)}, &RoomPlanResp::plan);
}

Op<domain::RoomPlan> DaemonClient::clear_plan(std::string profile, std::string_view chat_id) const {
  return detail::take(*this, OpSlot::clear_plan, ProfileChatReq{std::move(profile), std::string(chat_id)}, &RoomPlanResp::plan);
}

Op<domain::RoomPlan> DaemonClient::refresh_plan(std::string profile, std::string_view chat_id) const {
  return detail::take(*this, OpSlot::refresh_plan, ProfileChatReq{std::move(profile), std::string(chat_id)}, &RoomPlanResp::plan);
}

Op<domain::RoomPlan> DaemonClient::plan_focus(std::string profile, std::string_view chat_id, std::string_view node_id, std::string_view note) const {
  return detail::take(*this, OpSlot::plan_focus, PlanFocusReq{std::move(profile), std::string(chat_id), std::string(node_id), std::string(note)}, &RoomPlanResp::plan);
}

Op<domain::RoomPlan> DaemonClient::plan_status(std::string profile, std::string_view chat_id, std::string_view node_id, domain::NodeStatus status, std::string_view note) const {
  return detail::take(*this, OpSlot::plan_status, PlanStatusReq{std::move(profile), std::string(chat_id), std::string(node_id), status, std::string(note)}, &RoomPlanResp::plan);
}

Op<domain::RoomPlan> DaemonClient::plan_unfocus(std::string profile, std::string_view chat_id) const {
  return detail::take(*this, OpSlot::plan_unfocus, ProfileChatReq{std::move(profile), std::string(chat_id)}, &RoomPlanResp::plan);
}

}  // namespace zel::client
