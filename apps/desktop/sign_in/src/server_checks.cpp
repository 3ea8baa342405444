// Whether the running daemon serves the server this device selects.
#include "sign_in_parts.hpp"
#include "zel/domain/account.hpp"
#include "zel/domain/deployment.hpp"
#include "zel/ipc/commands.hpp"
#include "zel/managed_config/settings.hpp"
#include "zel/url.hpp"

namespace zel::desktop {

boost::asio::awaitable<std::expected<void, ipc::IpcError>>
verify_daemon_server(const AppState& state, const std::filesystem::path& config_dir, std::uint32_t wire) {
  const auto server =
      managed_config::resolve_server_base_url(config_dir, managed_config::compiled_service_url());
  if (wire <= 3) {
    if (!server_base_url_is_managed(config_dir)) co_return std::expected<void, ipc::IpcError>{};
    co_return std::unexpected(ipc::IpcError::make(ipc::IpcErrorKind::Upstream,
                                                  "this app's background service predates customer-hosted "
                                                  "Orvo support; update it in Settings, then try again"));
  }
  auto deployment = co_await ipc::ipc_deployment_status(*state.client);
  if (!deployment) co_return std::unexpected(std::move(deployment).error());
  if (deployment->fingerprint == server.revision) co_return std::expected<void, ipc::IpcError>{};
  auto url = url::Url::parse(server.url);
  const std::string host =
      url && !url->host().empty() ? url->host() : std::string("the selected Orvo server");
  co_return std::unexpected(
      ipc::IpcError::make(ipc::IpcErrorKind::Conflict, "Zel must restart before it can use " + host));
}

} // namespace zel::desktop
