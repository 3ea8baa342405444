#include "zel/managed_config/policy.hpp"

namespace zel::managed_config {

std::string_view spelling(ManagedConfigSource source) noexcept {
  switch (source) {
  case ManagedConfigSource::WindowsMachinePolicy:
    return "windows_machine_policy";
  case ManagedConfigSource::MacOsManagedPreference:
    return "mac_os_managed_preference";
  case ManagedConfigSource::LinuxMachinePolicy:
    return "linux_machine_policy";
  case ManagedConfigSource::UserConfigurationFile:
    return "user_configuration_file";
  case ManagedConfigSource::LocalOnPrem:
    return "local_on_prem";
  case ManagedConfigSource::UserPreference:
    return "user_preference";
  case ManagedConfigSource::DevelopmentEnvironment:
    return "development_environment";
  case ManagedConfigSource::CompiledCloud:
    return "compiled_cloud";
  }
  return "compiled_cloud";
}

std::string_view spelling(UpdateRing ring) noexcept {
  switch (ring) {
  case UpdateRing::Stable:
    return "stable";
  case UpdateRing::Beta:
    return "beta";
  case UpdateRing::Nightly:
    return "nightly";
  }
  return "stable";
}

std::optional<UpdateRing> parse_update_ring(std::string_view text) noexcept {
  if (text == "stable") return UpdateRing::Stable;
  if (text == "beta") return UpdateRing::Beta;
  if (text == "nightly") return UpdateRing::Nightly;
  return std::nullopt;
}

const std::array<ScreenKey, 11> managed_screens = {{
    {"screen.home.enabled", ManagedScreen::Home},
    {"screen.inbox.enabled", ManagedScreen::Inbox},
    {"screen.rooms.enabled", ManagedScreen::Rooms},
    {"screen.agents.enabled", ManagedScreen::Agents},
    {"screen.analytics.enabled", ManagedScreen::Analytics},
    {"screen.sonar.enabled", ManagedScreen::Sonar},
    {"screen.contacts.enabled", ManagedScreen::Contacts},
    {"screen.sessions.enabled", ManagedScreen::Sessions},
    {"screen.documentation.enabled", ManagedScreen::Documentation},
    {"screen.settings.runtime.enabled", ManagedScreen::SettingsRuntime},
    {"screen.settings.learn.enabled", ManagedScreen::SettingsLearn},
}};

namespace {

ManagedPolicyDefinition row(std::string key, PolicyValueKind kind, std::optional<ManagedValue> default_value,
                            std::string consumers, std::string fallback) {
  ManagedPolicyDefinition d;
  d.key = std::move(key);
  d.kind = kind;
  d.default_value = std::move(default_value);
  d.consumers = std::move(consumers);
  d.fallback = std::move(fallback);
  d.invalid_entry = "Ignore the entry, report it, and continue precedence.";
  d.remediation = "Remove the native policy value, then restart Zel and zeld.";
  d.since = "0.4.0";
  if (kind == PolicyValueKind::Boolean) {
    d.allowed_values = {"false", "true"};
    d.windows_form = "REG_DWORD value 0 or 1";
    d.macos_form = "forced CFBoolean";
    d.linux_form = "JSON Boolean";
  } else if (kind == PolicyValueKind::Url) {
    d.windows_form = "REG_SZ";
    d.macos_form = "forced CFString";
    d.linux_form = "JSON string";
  } else {
    d.allowed_values = {"stable", "beta", "nightly"};
    d.windows_form = "REG_SZ containing stable, beta, or nightly";
    d.macos_form = "forced CFString containing stable, beta, or nightly";
    d.linux_form = "JSON string containing stable, beta, or nightly";
  }
  return d;
}

} // namespace

void append_screen_policy_entries(std::vector<ManagedPolicyDefinition>& table) {
  for (const auto& screen : managed_screens)
    table.push_back(row(std::string(screen.key), PolicyValueKind::Boolean, ManagedValue{true},
                        "desktop navigation policy", "Show the screen."));
}

std::vector<ManagedPolicyDefinition> build_managed_policy_table() {
  using enum PolicyValueKind;
  std::vector<ManagedPolicyDefinition> table;
  table.reserve(19);
  table.push_back(row("server.base_url", Url, std::nullopt, "server resolver, zel-auth, and zel-manager",
                      "Use the next valid server source."));
  table.push_back(row("experiments.enabled", Boolean, ManagedValue{true},
                      "daemon experiment registry, desktop Experiments settings, and experiment effects",
                      "Use the release default."));
  append_screen_policy_entries(table);
  table.push_back(row("updates.enabled", Boolean, ManagedValue{true},
                      "zel-manager and the Zel desktop updater", "Use normal update behavior."));
  table.push_back(row("updates.ring", UpdateRing, ManagedValue{std::string("stable")}, "Zel desktop updater",
                      "Use the existing user or release default."));
  table.push_back(row("analytics.product.enabled", Boolean, std::nullopt,
                      "Zel desktop and zeld analytics start-up", "Use the deployment product default."));
  table.push_back(row("discovery.lan.enabled", Boolean, std::nullopt, "zel-manager discovery lifecycle",
                      "Use the persisted user preference."));
  table.push_back(row("discovery.lan.room_titles.enabled", Boolean, std::nullopt,
                      "zel-manager discovery advertisement", "Use the persisted user preference."));
  table.push_back(row("discovery.lan.cost.enabled", Boolean, std::nullopt,
                      "zel-manager discovery advertisement", "Use the persisted user preference."));
  return table;
}

ManagedConfigError ManagedConfigError::invalid_type(std::string key, std::string message,
                                                    ManagedConfigSource source) {
  return {std::move(message), std::move(key), ManagedConfigErrorKind::InvalidType, source};
}
ManagedConfigError ManagedConfigError::invalid_value(std::string key, std::string message,
                                                     ManagedConfigSource source) {
  return {std::move(message), std::move(key), ManagedConfigErrorKind::InvalidValue, source};
}
ManagedConfigError ManagedConfigError::unreadable(std::string message, ManagedConfigSource source) {
  return {std::move(message), std::nullopt, ManagedConfigErrorKind::SourceUnreadable, source};
}

} // namespace zel::managed_config
