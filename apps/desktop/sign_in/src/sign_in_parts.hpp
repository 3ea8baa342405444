// The pieces of the sign-in and account-save commands, shared by them and
// reached by their tests.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "zel/auth/flow.hpp"
#include "zel/client/cancel.hpp"
#include "zel/desktop/core/core.hpp"
#include "zel/desktop/core/server_selection.hpp"
#include "zel/desktop/sign_in/sign_in.hpp"
#include "zel/ipc/error.hpp"

namespace zel::desktop {

inline constexpr std::string_view kCommandsTarget = "zel_desktop::commands";

// Hands `url` to the desktop's default handler (blocking); the failure as Internal.
std::optional<ipc::IpcError> open_with_opener(const std::string& url);

// Turns the flow's progress into `sign-in-event`s of one attempt; drops
// everything once the attempt's signal is set. A sign-in page goes to the
// browser from the blocking pool, and its outcome follows as a second event.
class SignInProgressReporter final : public auth::SignInProgressSink {
public:
  SignInProgressReporter(Core& core, std::string attempt, client::CancelSignal signal);
  void report(auth::SignInProgress progress) override;

private:
  Core& core_;
  std::string attempt_;
  client::CancelSignal signal_;
};

// Does the running daemon serve the server this device selects? A daemon
// below wire 4 cannot say: accepted unless the server comes from a
// deployment source. Otherwise its deployment fingerprint must match.
boost::asio::awaitable<std::expected<void, ipc::IpcError>>
verify_daemon_server(const AppState& state, const std::filesystem::path& config_dir, std::uint32_t wire);

// Moves the device to `base_url` (Custom) or back to the compiled service
// (Cloud): the on-premises setting, a daemon restart, a wait for the daemon
// on the new server, and the previous setting restored when that fails.
boost::asio::awaitable<std::expected<void, ipc::IpcError>>
apply_server_change(Core& core, const AppState& state, std::string base_url, ServerSelection change);

} // namespace zel::desktop
