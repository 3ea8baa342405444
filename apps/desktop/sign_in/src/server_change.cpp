// Moving the device to another server: the on-premises setting, a daemon
// restart, a wait until the daemon reports the new server, and a roll-back
// to the previous setting when the daemon cannot be brought onto it.
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "sign_in_parts.hpp"
#include "zel/desktop/base/config_dir.hpp"
#include "zel/desktop/base/log.hpp"
#include "zel/desktop/supervision/daemon_ensure.hpp"
#include "zel/domain/account.hpp"
#include "zel/domain/deployment.hpp"
#include "zel/ipc/commands.hpp"
#include "zel/managed_config/server_url.hpp"
#include "zel/managed_config/settings.hpp"

namespace zel::desktop {

namespace {

using Change = std::expected<void, ipc::IpcError>;
constexpr int kServerWaitTries = 50;
constexpr std::string_view kStopRefused = "zeld did not stop, so Zel could not apply the Orvo server";

ipc::IpcError internal(std::string message) {
  return ipc::IpcError::make(ipc::IpcErrorKind::Internal, std::move(message));
}

// Writes `url` as the setting, or removes it when there is none.
std::expected<void, std::string> put_setting(const std::filesystem::path& config_dir,
                                             const std::optional<std::string>& url) {
  if (url) {
    auto written = managed_config::write_onprem_server_config(config_dir, *url);
    if (!written) return std::unexpected(written.error().text());
  } else {
    auto removed = managed_config::clear_onprem_server_config(config_dir);
    if (!removed) return std::unexpected(removed.error().text());
  }
  return {};
}

// Stop, then (unless the daemon refused to stop) ensure; blocking. False: it did not stop.
bool restart_daemon(const std::filesystem::path& config_dir, const std::filesystem::path& endpoint,
                    const DaemonWaits& waits) {
  if (stop_daemon(endpoint, waits) == StopOutcome::StillRunning) return false;
  ensure_running(config_dir, endpoint, process_supervision_host(), waits);
  return true;
}

// The restart on the blocking pool: the refusal to stop as Internal; a failed
// task as its text (no roll-back for that one).
boost::asio::awaitable<std::expected<std::optional<ipc::IpcError>, std::string>>
restart_on_pool(Core& core, const std::filesystem::path& config_dir, const std::filesystem::path& endpoint) {
  auto work = [config_dir, endpoint, waits = core.family_context<SignInWaits>().restart] {
    return restart_daemon(config_dir, endpoint, waits);
  };
  auto stopped = co_await core.runtime().run_blocking(std::move(work));
  if (!stopped) co_return std::unexpected(stopped.error());
  if (!*stopped) co_return std::optional<ipc::IpcError>(internal(std::string(kStopRefused)));
  co_return std::optional<ipc::IpcError>();
}

boost::asio::awaitable<void> pause(std::chrono::milliseconds length) {
  boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, length);
  boost::system::error_code ignored;
  co_await timer.async_wait(boost::asio::redirect_error(boost::asio::use_awaitable, ignored));
}

// Asks the daemon for its deployment every `poll` until it reports `expected`.
boost::asio::awaitable<Change> wait_for_server(const AppState& state, const std::string& expected,
                                               std::chrono::milliseconds poll) {
  std::string last_problem;
  for (int attempt = 0; attempt < kServerWaitTries; ++attempt) {
    auto deployment = co_await ipc::ipc_deployment_status(*state.client);
    if (deployment && deployment->fingerprint == expected) co_return Change{};
    if (deployment) {
      last_problem = "zeld is still using the previous Orvo server";
    } else {
      // The wait fails as DaemonOffline, whose display adds "daemon offline: " itself.
      const ipc::IpcError& failure = deployment.error();
      last_problem =
          failure.kind() == ipc::IpcErrorKind::DaemonOffline ? failure.message() : failure.display();
    }
    co_await pause(poll);
  }
  co_return std::unexpected(ipc::IpcError::make(ipc::IpcErrorKind::DaemonOffline, last_problem));
}

} // namespace

boost::asio::awaitable<Change> apply_server_change(Core& core, const AppState& state, std::string base_url,
                                                   ServerSelection change) {
  const auto config_dir = resolve_config_dir();
  const auto endpoint = daemon_socket_path();
  std::optional<std::string> previous;
  if (auto found = managed_config::read_onprem_server_url(config_dir)) previous = found->serialize();

  // The setting's file lock may be held by another process: wait for it off the workers.
  std::optional<std::string> wanted;
  if (change == ServerSelection::Custom) wanted = base_url;
  auto write = [config_dir, wanted] { return put_setting(config_dir, wanted); };
  auto written = co_await core.runtime().run_blocking(std::move(write));
  if (!written) co_return std::unexpected(internal(written.error()));
  if (!*written) co_return std::unexpected(internal(written->error()));

  const std::string expected =
      managed_config::resolve_server_base_url(config_dir, managed_config::compiled_service_url()).revision;
  auto restarted = co_await restart_on_pool(core, config_dir, endpoint);
  if (!restarted) co_return std::unexpected(internal("could not restart zeld: " + restarted.error()));
  Change outcome;
  if (*restarted) {
    outcome = std::unexpected(**restarted);
  } else {
    outcome = co_await wait_for_server(state, expected, core.family_context<SignInWaits>().server_poll);
  }
  if (outcome) co_return outcome;

  const ipc::IpcError failure = outcome.error();
  auto restore = [config_dir, previous] { return put_setting(config_dir, previous); };
  auto restored = co_await core.runtime().run_blocking(std::move(restore));
  const std::string restore_error = !restored    ? restored.error()
                                    : !*restored ? restored->error()
                                                 : std::string();
  if (!restore_error.empty()) {
    log_warn(kCommandsTarget, "could not restore the previous Orvo server after restart failure",
             {{"error", restore_error}});
    co_return std::unexpected(internal(
        failure.display() + ". Zel also could not restore the previous Orvo server: " + restore_error));
  }
  auto again = co_await restart_on_pool(core, config_dir, endpoint);
  if (!again || *again) {
    co_return std::unexpected(
        internal(failure.display() + ". Zel restored the previous server setting but could not restart zeld. "
                                     "Restart Zel and zeld."));
  }
  co_return std::unexpected(failure);
}

} // namespace zel::desktop
