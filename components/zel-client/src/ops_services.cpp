// Operations of slots 128 to 157: each writes its body record and hands it to
// the shared call of its reply kind (op_support.hpp).

#include "zel/client/bridge_requests.hpp"
#include "zel/client/daemon_client.hpp"
#include "zel/client/envelopes.hpp"
#include "zel/client/reply_envelopes.hpp"
#include "zel/client/requests.hpp"
#include "zel/contract/copilot_bridge.hpp"
#include "zel/contract/ensure_opts.hpp"
#include "zel/domain/status.hpp"
#include "zel/domain/update.hpp"
#include "op_support.hpp"

namespace zel::client {

Op<void> DaemonClient::artifact_delete(std::string profile, std::string_view id) const {
  return detail::status_only(*this, OpSlot::artifact_delete, ArtifactIdReq{std::move(profile), std::string(id)});
}

Op<void> DaemonClient::purge_archive(std::string_view id) const {
  return detail::status_only(*this, OpSlot::purge_archive, ArchiveIdReq{std::string(id)});
}

Op<domain::PeerStatus> DaemonClient::restore_archive(std::string_view id) const {
  return detail::take(*this, OpSlot::restore_archive, ArchiveIdReq{std::string(id)}, &StatusResp::status);
}

Op<domain::PeerStatus> DaemonClient::adopt_peer(contract::EnsureOpts opts, std::string agent_key) const {
  return detail::take(*this, OpSlot::adopt_peer, AdoptReq{std::move(opts), std::move(agent_key)}, &StatusResp::status);
}

Op<contract::CopilotBridgeRegistered> DaemonClient::copilot_bridge_register(CopilotBridgeRegistration registration) const {
  return detail::take(*this, OpSlot::copilot_bridge_register, CopilotBridgeRegisterReq{std::move(registration)}, &CopilotBridgeRegisterResp::registered);
}

Op<contract::CopilotBridgeDeliveries> DaemonClient::copilot_bridge_poll(CopilotBridgePoll poll) const {
  return detail::take(*this, OpSlot::copilot_bridge_poll, CopilotBridgePollReq{std::move(poll)}, &CopilotBridgePollResp::deliveries);
}

Op<contract::CopilotBridgeReportAck> DaemonClient::copilot_bridge_injected(CopilotBridgeInjectedReport report) const {
  return detail::take(*this, OpSlot::copilot_bridge_injected, CopilotBridgeInjectedReq{std::move(report)}, &CopilotBridgeReportResp::ack);
}

Op<contract::CopilotBridgeReportAck> DaemonClient::copilot_bridge_failed(CopilotBridgeFailedReport report) const {
  return detail::take(*this, OpSlot::copilot_bridge_failed, CopilotBridgeFailedReq{std::move(report)}, &CopilotBridgeReportResp::ack);
}

Op<contract::CopilotBridgeReportAck> DaemonClient::copilot_bridge_todos(CopilotBridgeTodosSnapshot snapshot) const {
  return detail::take(*this, OpSlot::copilot_bridge_todos, CopilotBridgeTodosReq{std::move(snapshot)}, &CopilotBridgeReportResp::ack);
}

Op<contract::CopilotBridgePermissionDecision> DaemonClient::copilot_bridge_permission(CopilotBridgePermissionRequest request) const {
  return detail::take(*this, OpSlot::copilot_bridge_permission, CopilotBridgePermissionReq{std::move(request)}, &CopilotBridgePermissionResp::permission);
}

Op<contract::CopilotBridgeQuestionResponse> DaemonClient::copilot_bridge_question(CopilotBridgeQuestionRequest request) const {
  return detail::take(*this, OpSlot::copilot_bridge_question, CopilotBridgeQuestionReq{std::move(request)}, &CopilotBridgeQuestionResp::question);
}

Op<contract::CopilotBridgeStatus> DaemonClient::copilot_bridge_status(CopilotBridgeSessionRef query) const {
  return detail::take(*this, OpSlot::copilot_bridge_status, CopilotBridgeStatusReq{std::move(query)}, &CopilotBridgeStatusResp::status);
}

Op<domain::UpdateStatus> DaemonClient::update_status() const {
  return detail::take(*this, OpSlot::update_status, detail::NoBody{}, &UpdateResp::update);
}

}  // namespace zel::client
