#include "zel/desktop/core/server_selection.hpp"

#include "zel/desktop/base/log.hpp"
#include "zel/desktop/core/managed_view.hpp"
#include "zel/managed_config/server_url.hpp"
#include "zel/managed_config/settings.hpp"
#include "zel/url.hpp"

namespace zel::desktop {

namespace {

using managed_config::ManagedConfigSource;

std::string_view without_trailing_slashes(std::string_view text) {
  while (text.ends_with('/'))
    text.remove_suffix(1);
  return text;
}

bool is_deployment_source(ManagedConfigSource source) {
  return source == ManagedConfigSource::WindowsMachinePolicy ||
         source == ManagedConfigSource::MacOsManagedPreference ||
         source == ManagedConfigSource::LinuxMachinePolicy ||
         source == ManagedConfigSource::UserConfigurationFile || source == ManagedConfigSource::LocalOnPrem;
}

managed_config::ResolvedServerUrl effective_server(const std::filesystem::path& config_dir,
                                                   const managed_config::MachinePolicy& policy) {
  return managed_config::resolve_server_base_url(config_dir, managed_config::compiled_service_url(), policy);
}

// The compiled URL itself for the compiled source, else the canonical text.
std::string effective_text(const managed_config::ResolvedServerUrl& server) {
  if (server.source == ManagedConfigSource::CompiledCloud)
    return std::string(managed_config::compiled_service_url());
  return server.url;
}

ipc::IpcError managed_elsewhere(const managed_config::ResolvedServerUrl& server) {
  return ipc::IpcError::make(ipc::IpcErrorKind::Conflict, "Your organization manages the Orvo server at " +
                                                              server.url +
                                                              ". Ask your administrator to change it.");
}

} // namespace

bool server_base_url_is_managed(const std::filesystem::path& config_dir,
                                const managed_config::MachinePolicy& policy) {
  return is_deployment_source(effective_server(config_dir, policy).source);
}

std::expected<std::string, ipc::IpcError> check_custom_base_url(std::string_view requested,
                                                                const std::filesystem::path& config_dir,
                                                                const managed_config::MachinePolicy& policy) {
  auto effective = effective_text(effective_server(config_dir, policy));
  auto request = without_trailing_slashes(url::trim_whitespace(requested));
  if (url::trim_whitespace(requested).empty() || request == without_trailing_slashes(effective) ||
      request == without_trailing_slashes(managed_config::compiled_service_url()))
    return effective;
  log_warn("zel_desktop::commands", "custom Orvo base URL rejected by production desktop build");
  return std::unexpected(ipc::IpcError::make(
      ipc::IpcErrorKind::Internal, "custom Orvo base URL selection is not compiled into this desktop build"));
}

std::expected<SignInServerChoice, ipc::IpcError>
check_managed_server_url(std::string profile, std::string_view requested,
                         const std::filesystem::path& config_dir,
                         const managed_config::MachinePolicy& policy) {
  const auto request = url::trim_whitespace(requested);
  const auto server = effective_server(config_dir, policy);
  const std::string cloud(managed_config::compiled_service_url());
  if (request.empty())
    return SignInServerChoice{std::move(profile), effective_text(server), ServerSelection::Unchanged};

  if (without_trailing_slashes(request) == without_trailing_slashes(cloud)) {
    if (same_server_url(cloud, server.url))
      return SignInServerChoice{std::move(profile), cloud, ServerSelection::Unchanged};
    if (server.locked) return std::unexpected(managed_elsewhere(server));
    return SignInServerChoice{std::move(profile), cloud, ServerSelection::Cloud};
  }

  std::string text(request);
  if (text.find("://") == std::string::npos) text = "https://" + text;
  auto validated = managed_config::validate_server_url(text);
  if (!validated) return std::unexpected(ipc::IpcError::make(ipc::IpcErrorKind::Invalid, validated.error()));
  std::string normalised(without_trailing_slashes(validated->serialize()));

  if (same_server_url(normalised, server.url))
    return SignInServerChoice{std::move(profile), server.url, ServerSelection::Unchanged};
  if (server.locked) return std::unexpected(managed_elsewhere(server));
  if (same_server_url(normalised, cloud))
    return SignInServerChoice{std::move(profile), cloud, ServerSelection::Cloud};
  return SignInServerChoice{std::move(profile), std::move(normalised), ServerSelection::Custom};
}

std::optional<ipc::IpcError> old_background_service_notice(std::uint32_t wire) {
  if (wire >= 2) return std::nullopt;
  return ipc::IpcError::make(
      ipc::IpcErrorKind::Upstream,
      "this app's background service predates Orvo ID sign-in \u2014 update it (Settings \u2192 "
      "Update background service), then try again");
}

} // namespace zel::desktop
