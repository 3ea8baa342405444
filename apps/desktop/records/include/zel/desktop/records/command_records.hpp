#pragma once
// Records the desktop's own commands exchange with the page: sign-in, the
// status line, the Claude Code plug-in and Copilot set-up. Each variant name is
// written in camelCase; tagged enums carry `kind` first.

#include <string>
#include <variant>

#include "zel/contract/copilot_status.hpp"
#include "zel/domain/attention.hpp"
#include "zel/json/codec.hpp"

namespace zel::desktop {

struct SignInResult {
  std::string profile;
  std::string base_url;
  std::string handle;
  bool operator==(const SignInResult&) const = default;
};

// The payload of `sign-in-event`: one step of a sign-in attempt, stamped with
// the attempt the page started. Never carries a code, token, verifier or key.
namespace sign_in_event {
struct BrowserUrl {
  std::string attempt;
  std::string url;
  bool opened = false;
  bool operator==(const BrowserUrl&) const = default;
};
struct WaitingForBrowser {
  std::string attempt;
  bool operator==(const WaitingForBrowser&) const = default;
};
struct DeviceCode {
  std::string attempt;
  std::string verification_url;
  std::string user_code;
  bool operator==(const DeviceCode&) const = default;
};
struct Minting {
  std::string attempt;
  bool operator==(const Minting&) const = default;
};
struct SignedIn {
  std::string attempt;
  std::string handle;
  bool operator==(const SignedIn&) const = default;
};
} // namespace sign_in_event
struct SignInEvent
    : std::variant<sign_in_event::BrowserUrl, sign_in_event::WaitingForBrowser, sign_in_event::DeviceCode,
                   sign_in_event::Minting, sign_in_event::SignedIn> {
  using variant::variant;
};

// Which notification kinds an administrator manages.
struct NotificationPreferenceManagement {
  bool direct_mentions = false;
  bool human_requests = false;
  bool task_updates = false;
  bool operator==(const NotificationPreferenceManagement&) const = default;
};

// The preferences as stored, as in effect after policy, and which are managed.
struct NotificationPreferencesState {
  domain::NotificationPreferences persisted;
  domain::NotificationPreferences effective;
  NotificationPreferenceManagement managed;
  bool operator==(const NotificationPreferencesState&) const = default;
};

namespace statusline {
struct Installed {
  bool chained = false;
  bool operator==(const Installed&) const = default;
};
struct Failed {
  std::string reason;
  bool operator==(const Failed&) const = default;
};
} // namespace statusline
struct StatuslineInstall : std::variant<statusline::Installed, statusline::Failed> {
  using variant::variant;
};

enum class ClaudePluginAction { Install, Update };
enum class ClaudePluginStage { ResolveInstaller, Install };

namespace claude_plugin {
struct Resolved {
  std::string installer;
  bool operator==(const Resolved&) const = default;
};
struct Failed {
  std::string reason;
  bool operator==(const Failed&) const = default;
};
struct Done {
  bool operator==(const Done&) const = default;
};
struct InstallFailed {
  ClaudePluginStage stage = ClaudePluginStage::ResolveInstaller;
  std::string reason;
  bool operator==(const InstallFailed&) const = default;
};
} // namespace claude_plugin
struct ClaudePluginResolve : std::variant<claude_plugin::Resolved, claude_plugin::Failed> {
  using variant::variant;
};
struct ClaudePluginInstall : std::variant<claude_plugin::Done, claude_plugin::InstallFailed> {
  using variant::variant;
};

enum class CopilotInstallStage { ResolveInstaller, Install, VerifyStatus };

namespace copilot_setup {
struct Ready {
  contract::copilot::CopilotStatusReport report;
  bool operator==(const Ready&) const = default;
};
struct Failed {
  std::string reason;
  bool operator==(const Failed&) const = default;
};
struct Done {
  contract::copilot::CopilotStatusReport report;
  bool operator==(const Done&) const = default;
};
struct InstallFailed {
  CopilotInstallStage stage = CopilotInstallStage::ResolveInstaller;
  std::string reason;
  bool operator==(const InstallFailed&) const = default;
};
} // namespace copilot_setup
struct CopilotSetupStatus : std::variant<copilot_setup::Ready, copilot_setup::Failed> {
  using variant::variant;
};
struct CopilotInstall : std::variant<copilot_setup::Done, copilot_setup::InstallFailed> {
  using variant::variant;
};

} // namespace zel::desktop

ZEL_JSON_DECLARE(zel::desktop::SignInResult)
ZEL_JSON_DECLARE(zel::desktop::SignInEvent)
ZEL_JSON_DECLARE(zel::desktop::NotificationPreferenceManagement)
ZEL_JSON_DECLARE(zel::desktop::NotificationPreferencesState)
ZEL_JSON_DECLARE(zel::desktop::StatuslineInstall)
ZEL_JSON_DECLARE(zel::desktop::ClaudePluginAction)
ZEL_JSON_DECLARE(zel::desktop::ClaudePluginStage)
ZEL_JSON_DECLARE(zel::desktop::ClaudePluginResolve)
ZEL_JSON_DECLARE(zel::desktop::ClaudePluginInstall)
ZEL_JSON_DECLARE(zel::desktop::CopilotInstallStage)
ZEL_JSON_DECLARE(zel::desktop::CopilotSetupStatus)
ZEL_JSON_DECLARE(zel::desktop::CopilotInstall)
