#pragma once
// Blocking primitives that observe and control the local daemon's lifetime:
// presence probe, ping, shutdown request, two bounded waits, the detached
// start and the stop. Each request to the daemon runs on a private event loop
// built for it on the calling thread, so none of these may run on a thread
// that drives the asynchronous runtime.

#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "zel/desktop/supervision/service_registration.hpp"

namespace zel::desktop {

enum class EndpointPresence { Absent, Present, Unknown };

struct DaemonIdentity {
  std::string version;
  std::optional<std::string> executable;
  bool operator==(const DaemonIdentity&) const = default;
};
struct PingNoDaemon {};
struct PingUnanswered {};
using PingResult = std::variant<PingNoDaemon, DaemonIdentity, PingUnanswered>;

enum class StopOutcome { NotRunning, Stopped, StillRunning, Supervised };
// The bare variant name.
std::string_view stop_outcome_name(StopOutcome outcome);

// The waits; tests shorten them.
struct DaemonWaits {
  std::chrono::milliseconds request_timeout{1000};
  std::chrono::milliseconds release{4500};
  std::chrono::milliseconds release_poll{50};
  std::chrono::milliseconds identity{5000};
  std::chrono::milliseconds identity_poll{100};
  std::chrono::milliseconds stop{5000};
  std::chrono::milliseconds return_watch{3000};
};

// Connects once: accepted or busy is Present; no socket file, or a file that
// nobody listens on, is Absent; anything else is Unknown.
EndpointPresence daemon_endpoint_reachable(const std::filesystem::path& endpoint);

// GET /v1/ping under the request timeout (not sent when the endpoint is Absent).
PingResult ping_daemon(const std::filesystem::path& endpoint, const DaemonWaits& waits = {});

// POST /v1/shutdown with "null"; the outcome is judged by watching the endpoint.
void request_daemon_shutdown(const std::filesystem::path& endpoint, const DaemonWaits& waits = {});

// True once the endpoint is Absent within the release wait.
bool wait_for_endpoint_release(const std::filesystem::path& endpoint, const DaemonWaits& waits = {});

// True once a daemon answers a ping within the identity wait.
bool wait_for_daemon_identity(const std::filesystem::path& endpoint, const DaemonWaits& waits = {});

// The file that receives a launched daemon's standard output and error.
std::filesystem::path daemon_stdio_log(const std::filesystem::path& config_dir);

// Starts `program` detached (own session, no terminal, streams to
// daemon_stdio_log) with ZEL_CONFIG_DIR and ZEL_DAEMON_LAUNCHER=desktop set.
// The error: "could not spawn daemon <program>: <cause>".
std::expected<void, std::string> launch_daemon_process(const std::filesystem::path& program,
                                                       const std::filesystem::path& config_dir,
                                                       std::string_view version);

// Waits for the endpoint to be free, launches the app's daemon and waits for
// it to answer.
std::expected<void, std::string>
spawn_bundled_daemon(const std::filesystem::path& config_dir, const std::filesystem::path& endpoint,
                     const SupervisionHost& host = process_supervision_host(), const DaemonWaits& waits = {});

// Asks the daemon to stop and watches the endpoint: NotRunning (nothing to
// stop), Stopped (gone and stayed gone through the return watch),
// StillRunning (still there when the stop wait ended), Supervised (gone, then
// back within the return watch).
StopOutcome stop_daemon(const std::filesystem::path& endpoint, const DaemonWaits& waits = {});

} // namespace zel::desktop
