#include "zel/desktop/supervision/daemon_control.hpp"

#include <cerrno>
#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include "zel/client/daemon_client.hpp"
#include "zel/client/envelopes.hpp"
#include "zel/desktop/supervision/supervision_log.hpp"
#include "zel/platform/process.hpp"
#include "zel/platform/unix_socket.hpp"
#include "zel/version.hpp"

namespace zel::desktop {

namespace fs = std::filesystem;
namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::string_view kControlTarget = "zel_desktop::daemon";

// Runs one daemon request to completion on a private event loop.
template <class T, class Body>
std::optional<T> run_private(const fs::path& endpoint, std::chrono::milliseconds timeout, Body body) {
  asio::io_context io;
  client::DaemonClient daemon(io.get_executor(), endpoint, timeout);
  std::optional<T> result;
  asio::co_spawn(
      io, [&]() -> asio::awaitable<void> { result = co_await body(daemon); }, [](std::exception_ptr) {});
  io.run();
  return result;
}

} // namespace

std::string_view stop_outcome_name(StopOutcome outcome) {
  switch (outcome) {
  case StopOutcome::NotRunning:
    return "NotRunning";
  case StopOutcome::Stopped:
    return "Stopped";
  case StopOutcome::StillRunning:
    return "StillRunning";
  case StopOutcome::Supervised:
    return "Supervised";
  }
  return "NotRunning";
}

EndpointPresence daemon_endpoint_reachable(const fs::path& endpoint) {
  auto address = platform::unix_socket_address(endpoint);
  if (!address) return EndpointPresence::Unknown;
  auto connected = platform::connect_unix_once(*address);
  if (connected) return EndpointPresence::Present;
  const int e = connected.error().value();
  if (e == EAGAIN) return EndpointPresence::Present;
  if (e == ENOENT || e == ECONNREFUSED || e == ENOTDIR) return EndpointPresence::Absent;
  return EndpointPresence::Unknown;
}

PingResult ping_daemon(const fs::path& endpoint, const DaemonWaits& waits) {
  if (daemon_endpoint_reachable(endpoint) == EndpointPresence::Absent) return PingNoDaemon{};
  using Reply = std::expected<client::PingResp, contract::ControlError>;
  auto reply = run_private<Reply>(endpoint, waits.request_timeout, [](const client::DaemonClient& daemon) {
    return daemon.get_json<client::PingResp>("/v1/ping");
  });
  if (!reply || !*reply) return PingUnanswered{};
  return DaemonIdentity{(*reply)->version, (*reply)->executable};
}

void request_daemon_shutdown(const fs::path& endpoint, const DaemonWaits& waits) {
  run_private<std::expected<void, contract::ControlError>>(
      endpoint, waits.request_timeout, [](const client::DaemonClient& daemon) { return daemon.shutdown(); });
}

bool wait_for_endpoint_release(const fs::path& endpoint, const DaemonWaits& waits) {
  const auto deadline = Clock::now() + waits.release;
  while (true) {
    if (daemon_endpoint_reachable(endpoint) == EndpointPresence::Absent) return true;
    if (Clock::now() >= deadline) break;
    std::this_thread::sleep_for(waits.release_poll);
  }
  log_line(LogLevel::Warn, kControlTarget,
           "daemon endpoint is still occupied after shutdown deadline; refusing a competing spawn",
           {{"socket", endpoint.string()}});
  return false;
}

bool wait_for_daemon_identity(const fs::path& endpoint, const DaemonWaits& waits) {
  const auto deadline = Clock::now() + waits.identity;
  while (true) {
    if (std::holds_alternative<DaemonIdentity>(ping_daemon(endpoint, waits))) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(waits.identity_poll);
  }
}

fs::path daemon_stdio_log(const fs::path& config_dir) {
  return config_dir / "logs" / "zeld-stdio.log";
}

std::expected<void, std::string> launch_daemon_process(const fs::path& program, const fs::path& config_dir,
                                                       std::string_view version) {
  auto pid = platform::spawn_detached(
      program, {{"ZEL_CONFIG_DIR", config_dir.string()}, {"ZEL_DAEMON_LAUNCHER", "desktop"}},
      daemon_stdio_log(config_dir));
  if (!pid) {
    std::string cause = pid.error().message();
    log_line(LogLevel::Warn, kControlTarget, "could not spawn daemon",
             {{"zeld", program.string()}, {"error", cause}});
    return std::unexpected("could not spawn daemon " + program.string() + ": " + cause);
  }
  log_line(LogLevel::Info, kControlTarget, "spawned daemon",
           {{"pid", std::to_string(*pid)}, {"zeld", program.string()}, {"version", std::string(version)}});
  return {};
}

std::expected<void, std::string> spawn_bundled_daemon(const fs::path& config_dir, const fs::path& endpoint,
                                                      const SupervisionHost& host, const DaemonWaits& waits) {
  if (!wait_for_endpoint_release(endpoint, waits)) {
    return std::unexpected("daemon endpoint " + endpoint.string() +
                           " remained occupied after the shutdown deadline");
  }
  if (auto launched = launch_daemon_process(app_daemon_path(host), config_dir, build_version()); !launched) {
    return launched;
  }
  if (!wait_for_daemon_identity(endpoint, waits)) {
    return std::unexpected("spawned daemon did not identify itself on " + endpoint.string() +
                           " before the startup deadline");
  }
  return {};
}

StopOutcome stop_daemon(const fs::path& endpoint, const DaemonWaits& waits) {
  if (daemon_endpoint_reachable(endpoint) == EndpointPresence::Absent) return StopOutcome::NotRunning;
  request_daemon_shutdown(endpoint, waits);

  const auto stop_deadline = Clock::now() + waits.stop;
  Clock::time_point gone_at;
  while (true) {
    bool absent = daemon_endpoint_reachable(endpoint) == EndpointPresence::Absent;
    gone_at = Clock::now();
    if (absent) break;
    if (gone_at >= stop_deadline) return StopOutcome::StillRunning;
    std::this_thread::sleep_for(waits.release_poll);
  }
  const auto watch_deadline = gone_at + waits.return_watch;
  while (true) {
    if (daemon_endpoint_reachable(endpoint) != EndpointPresence::Absent) return StopOutcome::Supervised;
    if (Clock::now() >= watch_deadline) return StopOutcome::Stopped;
    std::this_thread::sleep_for(waits.release_poll);
  }
}

} // namespace zel::desktop
