// Operations of slots 0 to 39: each writes its body record and hands it to
// the shared call of its reply kind (op_support.hpp).

#include "zel/client/daemon_client.hpp"
#include "zel/client/envelopes.hpp"
#include "zel/client/reply_envelopes.hpp"
#include "zel/client/requests.hpp"
#include "zel/contract/ensure_opts.hpp"
#include "zel/contract/kickoff.hpp"
#include "zel/contract/log.hpp"
#include "zel/contract/runtime_probe.hpp"
#include "zel/contract/runtime_template.hpp"
#include "zel/contract/runtime_template_save.hpp"
#include "zel/contract/target.hpp"
#include "zel/domain/agent_event.hpp"
#include "zel/domain/attention.hpp"
#include "zel/domain/host_session.hpp"
#include "zel/domain/operator_briefing.hpp"
#include "zel/domain/permission.hpp"
#include "zel/domain/runtime_defaults.hpp"
#include "zel/domain/runtime_model.hpp"
#include "zel/domain/status.hpp"
#include "op_support.hpp"

namespace zel::client {

Op<domain::PeerStatus> DaemonClient::ensure_peer(contract::EnsureOpts opts) const {
  return detail::take(*this, OpSlot::ensure_peer, EnsureReq{std::move(opts)}, &StatusResp::status);
}

Op<void> DaemonClient::stop_peer(contract::Target target, bool keep) const {
  return detail::status_only(*this, OpSlot::stop_peer, StopReq{std::move(target), keep});
}

Op<void> DaemonClient::stop_all(bool keep) const {
  return detail::status_only(*this, OpSlot::stop_all, StopAllReq{keep});
}

Op<domain::PeerStatus> DaemonClient::restart_peer(contract::Target target) const {
  return detail::take(*this, OpSlot::restart_peer, TargetReq{std::move(target)}, &StatusResp::status);
}

Op<domain::PeerStatus> DaemonClient::restart_session(contract::Target target, std::string host_session) const {
  return detail::take(*this, OpSlot::restart_session, HostSessionReq{std::move(target), std::move(host_session)}, &StatusResp::status);
}

Op<std::string> DaemonClient::reveal_agent_api_key(contract::Target target) const {
  return detail::take(*this, OpSlot::reveal_agent_api_key, TargetReq{std::move(target)}, &AgentApiKeyResp::api_key);
}

Op<domain::PeerStatus> DaemonClient::replace_agent_api_key(contract::Target target, std::string api_key) const {
  return detail::take(*this, OpSlot::replace_agent_api_key, ReplaceAgentApiKeyReq{std::move(target), std::move(api_key)}, &StatusResp::status);
}

Op<contract::RuntimeTemplateSaveResult> DaemonClient::save_runtime_template(contract::Target target, contract::RuntimeTemplateOpts template_opts) const {
  return detail::take(*this, OpSlot::save_runtime_template, SaveRuntimeTemplateReq{std::move(target), std::move(template_opts)}, &RuntimeTemplateSaveResp::result);
}

Op<domain::PeerStatus> DaemonClient::disable_runtime_template(contract::Target target, std::string host_session) const {
  return detail::take(*this, OpSlot::disable_runtime_template, HostSessionReq{std::move(target), std::move(host_session)}, &StatusResp::status);
}

Op<domain::PeerStatus> DaemonClient::reset_runtime_sandbox(contract::Target target, std::string host_session, bool discard_changes) const {
  return detail::take(*this, OpSlot::reset_runtime_sandbox, ResetRuntimeSandboxReq{std::move(target), std::move(host_session), discard_changes}, &StatusResp::status);
}

Op<void> DaemonClient::compact_runtime_session(contract::Target target, std::string host_session) const {
  return detail::ignored(*this, OpSlot::compact_runtime_session, HostSessionReq{std::move(target), std::move(host_session)});
}

Op<void> DaemonClient::interrupt_runtime_turn(contract::Target target, std::string host_session) const {
  return detail::ignored(*this, OpSlot::interrupt_runtime_turn, HostSessionReq{std::move(target), std::move(host_session)});
}

Op<std::vector<domain::RuntimeModel>> DaemonClient::runtime_models(contract::Target target, std::string host_session) const {
  return detail::take(*this, OpSlot::runtime_models, HostSessionReq{std::move(target), std::move(host_session)}, &RuntimeModelsResp::models);
}

Op<domain::HostThreadSettings> DaemonClient::runtime_settings(contract::Target target, std::string host_session) const {
  return detail::take(*this, OpSlot::runtime_settings, HostSessionReq{std::move(target), std::move(host_session)}, &RuntimeSettingsResp::settings);
}

Op<domain::PeerStatus> DaemonClient::set_runtime_settings(contract::Target target, std::string host_session, domain::HostThreadSettings settings) const {
  return detail::take(*this, OpSlot::set_runtime_settings, SetRuntimeSettingsReq{std::move(target), std::move(host_session), std::move(settings)}, &StatusResp::status);
}

Op<contract::LogConfig> DaemonClient::log_config() const {
  return detail::take(*this, OpSlot::log_config, detail::NullBody{}, &LogConfigResp::config);
}

Op<contract::LogConfig> DaemonClient::set_log_level(std::string level) const {
  return detail::take(*this, OpSlot::set_log_level, SetLogLevelReq{std::move(level)}, &LogConfigResp::config);
}

Op<contract::LogTail> DaemonClient::read_log(contract::LogSource source, std::uint32_t max_bytes) const {
  return detail::take(*this, OpSlot::read_log, ReadLogReq{source, max_bytes}, &LogTailResp::tail);
}

Op<domain::OperatorBriefingView> DaemonClient::operator_instructions(contract::Target target) const {
  return detail::take(*this, OpSlot::operator_instructions, TargetReq{std::move(target)}, &OperatorInstructionsResp::view);
}

Op<domain::PeerStatus> DaemonClient::set_operator_instructions(contract::Target target, std::optional<domain::OperatorBriefing> briefing) const {
  return detail::take(*this, OpSlot::set_operator_instructions, SetOperatorInstructionsReq{std::move(target), std::move(briefing)}, &StatusResp::status);
}

Op<domain::OperatorBriefingFile> DaemonClient::read_operator_briefing_file(std::string path) const {
  return detail::take(*this, OpSlot::read_operator_briefing_file, ReadOperatorBriefingFileReq{std::move(path)}, &OperatorBriefingFileResp::file);
}

Op<std::vector<domain::RuntimeGaugeSnapshot>> DaemonClient::runtime_gauges(contract::Target target) const {
  return detail::take(*this, OpSlot::runtime_gauges, TargetReq{std::move(target)}, &RuntimeGaugesResp::gauges);
}

Op<std::uint32_t> DaemonClient::clear_runtime_permission_rules(contract::Target target) const {
  return detail::take(*this, OpSlot::clear_runtime_permission_rules, TargetReq{std::move(target)}, &ClearedResp::cleared);
}

Op<domain::RuntimeDefaults> DaemonClient::runtime_defaults() const {
  return detail::take(*this, OpSlot::runtime_defaults, detail::EmptyObjectBody{}, &RuntimeDefaultsResp::defaults);
}

Op<domain::RuntimeDefaults> DaemonClient::set_runtime_defaults(domain::RuntimeDefaults defaults) const {
  return detail::take(*this, OpSlot::set_runtime_defaults, SetRuntimeDefaultsReq{std::move(defaults)}, &RuntimeDefaultsResp::defaults);
}

Op<domain::NotificationPreferences> DaemonClient::notification_preferences() const {
  return detail::take(*this, OpSlot::notification_preferences, detail::EmptyObjectBody{}, &NotificationPreferencesResp::preferences);
}

Op<domain::NotificationPreferences> DaemonClient::set_notification_preferences(domain::NotificationPreferences preferences) const {
  return detail::take(*this, OpSlot::set_notification_preferences, SetNotificationPreferencesReq{std::move(preferences)}, &NotificationPreferencesResp::preferences);
}

Op<void> DaemonClient::report_rate_limits(std::string provider, std::string agent_session_id, std::int32_t host_pid, domain::RateLimitSnapshot snapshot) const {
  return detail::ignored(*this, OpSlot::report_rate_limits, ReportRateLimitsReq{std::move(provider), std::move(agent_session_id), host_pid, std::move(snapshot)});
}

Op<std::optional<domain::RoomActivityLevel>> DaemonClient::room_activity(contract::Target target) const {
  return detail::take(*this, OpSlot::room_activity, TargetReq{std::move(target)}, &RoomActivityResp::level);
}

Op<std::optional<domain::RoomActivityLevel>> DaemonClient::set_room_activity(contract::Target target, std::optional<domain::RoomActivityLevel> level) const {
  return detail::take(*this, OpSlot::set_room_activity, SetRoomActivityReq{std::move(target), std::move(level)}, &RoomActivityResp::level);
}

Op<std::optional<domain::AgentQuestionAnswer>> DaemonClient::ask_agent_question(std::string provider, std::string agent_session_id, std::int32_t host_pid, std::vector<domain::AgentQuestion> questions, std::optional<std::uint64_t> timeout_secs) const {
  return detail::take(*this, OpSlot::ask_agent_question, AskAgentQuestionReq{std::move(provider), std::move(agent_session_id), host_pid, std::move(questions), std::move(timeout_secs)}, &AskAgentQuestionResp::answer);
}

Op<contract::RuntimeProbeResult> DaemonClient::test_runtime(contract::RuntimeTemplateOpts template_opts) const {
  return detail::take(*this, OpSlot::test_runtime, TestRuntimeReq{std::move(template_opts)}, &RuntimeProbeResp::result);
}

Op<contract::DockerSandboxSupport> DaemonClient::docker_sandbox_support() const {
  return detail::take(*this, OpSlot::docker_sandbox_support, detail::EmptyObjectBody{}, &DockerSandboxSupportResp::support);
}

Op<domain::PeerStatus> DaemonClient::attach_peer(contract::Target target, contract::EnsureOpts opts, bool force) const {
  return detail::take(*this, OpSlot::attach_peer, AttachReq{std::move(target), std::move(opts), force}, &StatusResp::status);
}

Op<contract::InviteOutcome> DaemonClient::invite_peer(contract::Target inviter, std::string session_id, std::string room, bool force) const {
  return detail::take(*this, OpSlot::invite_peer, InviteReq{std::move(inviter), std::move(session_id), std::move(room), force}, &InviteResp::outcome);
}

Op<void> DaemonClient::detach_peer(contract::Target target) const {
  return detail::status_only(*this, OpSlot::detach_peer, TargetReq{std::move(target)});
}

Op<void> DaemonClient::detach_session(contract::Target target, std::string host_session) const {
  return detail::status_only(*this, OpSlot::detach_session, HostSessionReq{std::move(target), std::move(host_session)});
}

Op<std::vector<domain::HostSessionView>> DaemonClient::list_sessions(contract::Target target) const {
  return detail::take(*this, OpSlot::list_sessions, TargetReq{std::move(target)}, &SessionsResp::sessions);
}

Op<std::vector<domain::RuntimePermissionRecord>> DaemonClient::runtime_permissions(contract::Target target) const {
  return detail::take(*this, OpSlot::runtime_permissions, TargetReq{std::move(target)}, &RuntimePermissionsResp::permissions);
}

Op<domain::RuntimePermissionRecord> DaemonClient::decide_runtime_permission(contract::Target target, std::string id, domain::RuntimePermissionOutcome outcome) const {
  return detail::take(*this, OpSlot::decide_runtime_permission, DecideRuntimePermissionReq{std::move(target), std::move(id), outcome}, &RuntimePermissionResp::permission);
}

}  // namespace zel::client
