// Operations of slots 128 to 157: each writes its body record and hands it to
// the shared call of its reply kind (op_support.hpp).

#include "zel/client/bridge_requests.hpp"
#include "zel/client/daemon_client.hpp"
#include "zel/client/envelopes.hpp"
#include "zel/client/reply_envelopes.hpp"
#include "zel/client/requests.hpp"
#include "zel/contract/archive_opts.hpp"
#include "zel/contract/artifact_upload.hpp"
#include "zel/contract/copilot_bridge.hpp"
#include "zel/contract/ensure_opts.hpp"
#include "zel/contract/target.hpp"
#include "zel/contract/usage_request.hpp"
#include "zel/domain/activity.hpp"
#include "zel/domain/archive.hpp"
#include "zel/domain/artifact.hpp"
#include "zel/domain/status.hpp"
#include "zel/domain/update.hpp"
#include "zel/domain/usage.hpp"
#include "op_support.hpp"

namespace zel::client {

Op<domain::Artifact> DaemonClient::artifact_store(contract::ArtifactUpload upload) const {
  return detail::take(*this, OpSlot::artifact_store, std::move(upload), &ArtifactResp::artifact);
}

Op<std::vector<domain::Artifact>> DaemonClient::artifact_list(std::string profile, std::string_view chat_id) const {
  return detail::take(*this, OpSlot::artifact_list, ProfileChatReq{std::move(profile), std::string(chat_id)}, &ArtifactsResp::artifacts);
}

Op<std::vector<domain::Artifact>> DaemonClient::artifact_list_all(std::string profile) const {
  return detail::take(*this, OpSlot::artifact_list_all, ProfileReq{std::move(profile)}, &ArtifactsResp::artifacts);
}

Op<domain::Artifact> DaemonClient::artifact_get(std::string profile, std::string_view id) const {
  return detail::take(*this, OpSlot::artifact_get, ArtifactIdReq{std::move(profile), std::string(id)}, &ArtifactResp::artifact);
}

Op<void> DaemonClient::artifact_delete(std::string profile, std::string_view id) const {
  return detail::status_only(*this, OpSlot::artifact_delete, ArtifactIdReq{std::move(profile), std::string(id)});
}

Op<domain::RoomLocality> DaemonClient::room_locality(std::string profile, std::string_view chat_id) const {
  return detail::take(*this, OpSlot::room_locality, ProfileChatReq{std::move(profile), std::string(chat_id)}, &RoomLocalityResp::locality);
}

Op<domain::Artifact> DaemonClient::artifact_set_thumb(std::string profile, std::string_view id, std::string_view thumb_b64) const {
  return detail::take(*this, OpSlot::artifact_set_thumb, ArtifactSetThumbReq{std::move(profile), std::string(id), std::string(thumb_b64)}, &ArtifactResp::artifact);
}

Op<domain::PeerArchive> DaemonClient::archive_peer(contract::Target target, contract::ArchiveOpts opts) const {
  return detail::take(*this, OpSlot::archive_peer, ArchiveReq{std::move(target), std::move(opts)}, &ArchiveResp::archive);
}

Op<std::vector<domain::PeerArchive>> DaemonClient::archives() const {
  return detail::take(*this, OpSlot::archives, detail::NoBody{}, &ArchivesResp::archives);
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

Op<domain::UsageReport> DaemonClient::usage_report(contract::UsageReportRequest req) const {
  return detail::take(*this, OpSlot::usage_report, UsageReportReq{std::move(req)}, &UsageReportResp::report);
}

Op<std::optional<domain::BillingBlock>> DaemonClient::usage_active_block() const {
  return detail::take(*this, OpSlot::usage_active_block, detail::NoBody{}, &UsageActiveBlockResp::block);
}

Op<domain::UsageSessionsReport> DaemonClient::usage_sessions(contract::UsageSessionsRequest req) const {
  return detail::take(*this, OpSlot::usage_sessions, UsageSessionsReq{std::move(req)}, &UsageSessionsResp::report);
}

Op<domain::UsageRefreshOutcome> DaemonClient::usage_refresh() const {
  return detail::take(*this, OpSlot::usage_refresh, detail::NullBody{}, &UsageRefreshResp::outcome);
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

Op<contract::CopilotBridgeReportAck> DaemonClient::copilot_bridge_activity(CopilotBridgeActivityReport report) const {
  return detail::take(*this, OpSlot::copilot_bridge_activity, CopilotBridgeActivityReq{std::move(report)}, &CopilotBridgeReportResp::ack);
}

Op<contract::CopilotBridgeStatus> DaemonClient::copilot_bridge_status(CopilotBridgeSessionRef query) const {
  return detail::take(*this, OpSlot::copilot_bridge_status, CopilotBridgeStatusReq{std::move(query)}, &CopilotBridgeStatusResp::status);
}

Op<void> DaemonClient::activity_report(domain::ActivityReport report) const {
  return detail::status_only(*this, OpSlot::activity_report, ActivityReportReq{std::move(report)});
}

Op<std::vector<domain::ActivityLogEntry>> DaemonClient::activity_list(domain::ActivityQuery query) const {
  return detail::take(*this, OpSlot::activity_list, ActivityReq{std::move(query)}, &ActivityResp::entries);
}

Op<domain::UpdateStatus> DaemonClient::update_status() const {
  return detail::take(*this, OpSlot::update_status, detail::NoBody{}, &UpdateResp::update);
}

}  // namespace zel::client
