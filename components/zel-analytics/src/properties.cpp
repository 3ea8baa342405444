#include "zel/analytics/properties.hpp"

#include <array>
#include <mutex>

#include <sched.h>
#include <sys/utsname.h>

#include "zel/version.hpp"

#include "enum_names.hpp"

namespace zel::analytics {

namespace {

using json::Value;

std::string_view value_of(LaunchMode v) {
  return pick(std::array<std::string_view, 2>{"normal", "tray"}, v);
}
std::string_view value_of(WorkDelivery v) {
  return pick(std::array<std::string_view, 3>{"bound", "prompted", "waiting"}, v);
}
std::string_view value_of(AgentProvider v) {
  return pick(std::array<std::string_view, 5>{"generic", "claudecode", "codex", "copilot", "other"}, v);
}
std::string_view value_of(RuntimeOwnership v) {
  return pick(std::array<std::string_view, 3>{"none", "attach_inbox", "owned"}, v);
}
std::string_view value_of(RuntimeTransportKind v) {
  return pick(std::array<std::string_view, 7>{"none", "attach_inbox", "codex_app_server", "copilot_sdk",
                                              "acp", "pty", "generic"},
              v);
}
std::string_view value_of(ExecutionIsolation v) {
  return pick(std::array<std::string_view, 3>{"none", "host", "docker_sandbox"}, v);
}
std::string_view value_of(ControlChannel v) {
  return pick(std::array<std::string_view, 3>{"not_applicable", "stdio", "websocket"}, v);
}
std::string_view value_of(WorkspaceMode v) {
  return pick(std::array<std::string_view, 4>{"not_applicable", "host_workspace", "sandbox_private_clone",
                                              "sandbox_no_clone"},
              v);
}
std::string_view value_of(RuntimeTrigger v) {
  return pick(std::array<std::string_view, 6>{"manual", "message", "kickoff", "resume", "restart", "other"},
              v);
}
std::string_view value_of(WorkItemLayer v) {
  return pick(std::array<std::string_view, 2>{"private_lane", "shared_board"}, v);
}
std::string_view value_of(ParticipantRefusalReason v) {
  return pick(std::array<std::string_view, 4>{"terminal_occupied", "terminal_offline",
                                              "terminal_credential_invalid", "terminal_unverified"},
              v);
}
std::string_view value_of(DaemonAvailability v) {
  return pick(std::array<std::string_view, 3>{"available", "unavailable", "unknown"}, v);
}
std::string_view value_of(DaemonSupervision v) {
  return pick(std::array<std::string_view, 3>{"background_service", "unsupervised", "unknown"}, v);
}
std::string_view value_of(AutostartState v) {
  return pick(std::array<std::string_view, 4>{"enabled", "disabled", "unsupported", "unknown"}, v);
}
std::string_view value_of(DaemonStartupOutcome v) {
  return pick(std::array<std::string_view, 6>{"ready", "started", "foreign", "deferred", "failed",
                                              "blocked_by_update"},
              v);
}
std::string_view value_of(DaemonLauncher v) {
  return pick(std::array<std::string_view, 4>{"desktop", "login_service", "cli", "unknown"}, v);
}

void put(Properties& p, std::string key, std::string_view value) {
  p[std::move(key)] = Value::string(std::string(value));
}

void put_state(Properties& p, const SetupState& state) {
  std::visit(
      [&](const auto& s) {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, setup_state::DaemonUnavailable>) {
          put(p, "state", "daemon_unavailable");
          put(p, "reason", "offline");
        } else if constexpr (std::is_same_v<S, setup_state::SignInRequired>) {
          put(p, "state", "sign_in_required");
        } else if constexpr (std::is_same_v<S, setup_state::CliActionRequired>) {
          put(p, "state", "cli_action_required");
          put(p, "reason",
              pick(std::array<std::string_view, 4>{"missing", "foreign", "dangling", "needs_path"},
                   s.reason));
        } else if constexpr (std::is_same_v<S, setup_state::PluginActionRequired>) {
          put(p, "state", "plugin_action_required");
          put(p, "reason",
              pick(std::array<std::string_view, 4>{"missing", "outdated", "host_missing",
                                                   "source_unavailable"},
                   s.reason));
        } else {
          put(p, "state", "ready");
        }
      },
      static_cast<const SetupState::variant&>(state));
}

void put_step(Properties& p, const SetupStep& step) {
  std::visit(
      [&](const auto& s) {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, setup_step::SignIn>) {
          put(p, "step", "sign_in");
          put(p, "method", property_value(s.method));
        } else if constexpr (std::is_same_v<S, setup_step::CliInstall>) {
          put(p, "step", "cli_install");
          put(p, "action", property_value(s.action));
        } else {
          put(p, "step", "claude_plugin_install");
          put(p, "action", property_value(s.action));
        }
      },
      static_cast<const SetupStep::variant&>(step));
}

void put_completion(Properties& p, const SetupStepCompletion& completion) {
  std::visit(
      [&](const auto& s) {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, step_completion::SignIn>) {
          put(p, "step", "sign_in");
          put(p, "method", property_value(s.method));
          put(p, "outcome", property_value(s.outcome));
        } else if constexpr (std::is_same_v<S, step_completion::CliInstall>) {
          put(p, "step", "cli_install");
          put(p, "action", property_value(s.action));
          std::visit(
              [&](const auto& r) {
                using R = std::decay_t<decltype(r)>;
                if constexpr (std::is_same_v<R, cli_result::Success>) {
                  put(p, "outcome", "success");
                  put(p, "detail",
                      pick(std::array<std::string_view, 4>{"linked", "copied", "already_ours", "repaired"},
                           r.detail));
                } else if constexpr (std::is_same_v<R, cli_result::NeedsUserAction>) {
                  put(p, "outcome", "needs_user_action");
                  put(p, "detail",
                      pick(std::array<std::string_view, 2>{"conflict", "needs_path_entry"}, r.detail));
                } else {
                  put(p, "outcome", "failed");
                  put(p, "detail", "transport_failed");
                }
              },
              static_cast<const CliInstallResult::variant&>(s.result));
        } else {
          put(p, "step", "claude_plugin_install");
          put(p, "action", property_value(s.action));
          std::visit(
              [&](const auto& r) {
                using R = std::decay_t<decltype(r)>;
                if constexpr (std::is_same_v<R, plugin_result::Success>) {
                  put(p, "outcome", "success");
                  put(p, "detail", "done");
                } else {
                  put(p, "outcome", "failed");
                  put(p, "detail",
                      pick(std::array<std::string_view, 3>{"resolve_failed", "install_failed",
                                                           "transport_failed"},
                           r.detail));
                }
              },
              static_cast<const PluginInstallResult::variant&>(s.result));
        }
      },
      static_cast<const SetupStepCompletion::variant&>(completion));
}

void put_agent(Properties& p, const product::AgentIdentityCreated& a) {
  put(p, "provider", value_of(a.provider));
  put(p, "runtime_ownership", value_of(a.runtime_ownership));
  put(p, "runtime_transport", value_of(a.runtime_transport));
  put(p, "execution_isolation", value_of(a.execution_isolation));
  put(p, "control_channel", value_of(a.control_channel));
  put(p, "workspace_mode", value_of(a.workspace_mode));
}

void put_own(Properties& p, const ProductEvent& event) {
  std::visit(
      [&](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        using namespace product;
        if constexpr (std::is_same_v<E, AppStarted>)
          put(p, "launch_mode", value_of(e.launch_mode));
        else if constexpr (std::is_same_v<E, product::SetupStateObserved>)
          put_state(p, e.state);
        else if constexpr (std::is_same_v<E, product::SetupStepStarted>)
          put_step(p, e.step);
        else if constexpr (std::is_same_v<E, product::SetupStepCompleted>)
          put_completion(p, e.step);
        else if constexpr (std::is_same_v<E, product::ProductAreaOpened>)
          put(p, "area", property_value(e.area));
        else if constexpr (std::is_same_v<E, WorkKickedOff>)
          put(p, "delivery", value_of(e.delivery));
        else if constexpr (std::is_same_v<E, AgentIdentityCreated>)
          put_agent(p, e);
        else if constexpr (std::is_same_v<E, AgentRuntimeStarted>) {
          put_agent(p, e.agent);
          put(p, "trigger", value_of(e.trigger));
        } else if constexpr (std::is_same_v<E, WorkItemCreated>)
          put(p, "layer", value_of(e.layer));
        else if constexpr (std::is_same_v<E, product::ParticipantAddedToRoom>) {
          put(p, "participant", property_value(e.participant));
          put(p, "actor", property_value(e.actor));
        } else if constexpr (std::is_same_v<E, ParticipantAddRefused>)
          put(p, "reason", value_of(e.reason));
        else if constexpr (std::is_same_v<E, product::ArtifactShared>) {
          put(p, "artifact", "file");
          put(p, "source", "ui");
        } else if constexpr (std::is_same_v<E, DaemonStartupObserved>) {
          put(p, "availability", value_of(e.availability));
          put(p, "supervision", value_of(e.supervision));
          put(p, "autostart", value_of(e.autostart));
          put(p, "outcome", value_of(e.outcome));
        } else if constexpr (std::is_same_v<E, DaemonProcessStarted>) {
          put(p, "launcher", value_of(e.launcher));
          put(p, "supervision", value_of(e.supervision));
        } else if constexpr (std::is_same_v<E, DaemonBackgroundSettingChanged>) {
          p["enabled"] = Value::boolean(e.enabled);
        }
      },
      event);
}

bool carries_host_buckets(std::size_t index) {
  return index == 0 || index == 7 || index == 8 || index == 9 || index == 14 || index == 15;
}

} // namespace

std::string_view property_value(ProductArea v) {
  return pick(std::array<std::string_view, 9>{"overview", "inbox", "rooms", "analytics", "sessions", "agents",
                                              "sonar", "contacts", "settings"},
              v);
}
std::string_view property_value(ParticipantKind v) {
  return v == ParticipantKind::User ? "user" : "agent";
}
std::string_view property_value(SignInMethod v) {
  return v == SignInMethod::Browser ? "browser" : "api_key";
}
std::string_view property_value(InstallAction v) {
  return v == InstallAction::Install ? "install" : "repair";
}
std::string_view property_value(PluginInstallAction v) {
  return v == PluginInstallAction::Install ? "install" : "update";
}
std::string_view property_value(SignInOutcome v) {
  return pick(std::array<std::string_view, 3>{"success", "failed", "cancelled"}, v);
}

Properties event_envelope_properties(AnalyticsEmitter emitter, AnalyticsSurface surface) {
  Properties p;
  p["$process_person_profile"] = Value::boolean(false);
  p["contract_version"] = Value::integer(1);
  put(p, "surface", property_value(surface));
  put(p, "emitter", property_value(emitter));
  put(p, "app_version", zel::build_version());
  put(p, "platform", "linux");
  put(p, "arch", zel::build_arch());
  return p;
}

bool event_allowed(const ProductEvent& event, AnalyticsEmitter emitter, AnalyticsSurface surface) {
  const std::size_t index = event.index();
  const auto in = [&](unsigned mask) { return (mask >> index & 1u) != 0; };
  if (emitter == AnalyticsEmitter::Desktop) {
    if (index == 0 || index == 2 || index == 3) return surface != AnalyticsSurface::Daemon;
    if (index == 1) return surface == AnalyticsSurface::Public;
    switch (surface) {
    case AnalyticsSurface::Full:
      return in(0x16890);
    case AnalyticsSurface::Public:
      return index == 7 || index == 14 || index == 16;
    case AnalyticsSurface::Daemon:
      return index == 13;
    }
    return false;
  }
  switch (surface) {
  case AnalyticsSurface::Daemon:
    return in(0xB760);
  case AnalyticsSurface::Full:
    return index == 13;
  case AnalyticsSurface::Public:
    return false;
  }
  return false;
}

std::expected<NamedProperties, AnalyticsError>
frontend_event_properties(const ProductEvent& event, AnalyticsEmitter emitter, AnalyticsSurface surface) {
  const std::string_view name = event_name(event);
  if (!event_allowed(event, emitter, surface))
    return std::unexpected(AnalyticsError::not_allowed(std::string(name), surface, emitter));
  NamedProperties out{name, event_envelope_properties(emitter, surface)};
  put_own(out.properties, event);
  if (carries_host_buckets(event.index()))
    for (auto& [key, value] : host_bucket_properties())
      out.properties[key] = std::move(value);
  return out;
}

HostBuckets compute_host_buckets(std::string_view machine, long cpus) {
  HostBuckets b;
  if (machine == "x86_64" || machine == "amd64")
    b.host_arch = "x86_64";
  else if (machine == "aarch64" || machine == "arm64")
    b.host_arch = "aarch64";
  else
    b.host_arch = "other";
  if (cpus <= 0)
    b.logical_cpu_bucket = "unknown";
  else if (cpus <= 2)
    b.logical_cpu_bucket = "1_2";
  else if (cpus <= 4)
    b.logical_cpu_bucket = "3_4";
  else if (cpus <= 8)
    b.logical_cpu_bucket = "5_8";
  else if (cpus <= 16)
    b.logical_cpu_bucket = "9_16";
  else if (cpus <= 32)
    b.logical_cpu_bucket = "17_32";
  else
    b.logical_cpu_bucket = "33_plus";
  b.memory_bucket = "unknown";
  b.memory_scope = "unknown";
  return b;
}

Properties host_bucket_properties() {
  static const HostBuckets buckets = [] {
    struct utsname names {};
    const std::string machine = ::uname(&names) == 0 ? names.machine : "";
    cpu_set_t set;
    CPU_ZERO(&set);
    const long cpus = ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
    return compute_host_buckets(machine, cpus);
  }();
  Properties p;
  put(p, "host_arch", buckets.host_arch);
  put(p, "logical_cpu_bucket", buckets.logical_cpu_bucket);
  put(p, "memory_bucket", buckets.memory_bucket);
  put(p, "memory_scope", buckets.memory_scope);
  return p;
}

} // namespace zel::analytics
