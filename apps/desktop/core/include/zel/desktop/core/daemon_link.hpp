// The daemon link: the connection task, which keeps probing the daemon and
// publishes its status, and the event pump, which relays the daemon's event
// stream to every window. Both live until the link's token is cancelled.
#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "zel/client/cancel.hpp"
#include "zel/client/daemon_client.hpp"
#include "zel/ipc/conn.hpp"

namespace zel::domain {
struct Event;
}

namespace zel::desktop {

class Core;

struct LinkTiming {
  std::chrono::milliseconds online_pause{5000};      // after a probe that reached the daemon
  std::chrono::milliseconds offline_pause{2000};     // after a probe that failed
  std::chrono::milliseconds resubscribe_pause{2000}; // after the event stream ended
};

// What the notification logic makes of the daemon's events. The pump handles
// one event at a time; an observer may keep per-event state between the calls.
class DaemonEventObserver {
public:
  virtual ~DaemonEventObserver() = default;
  // Before the event reaches the page; may change it (a preferences change
  // carries the daemon's current preferences onwards).
  virtual boost::asio::awaitable<void> before_forward(domain::Event& event) = 0;
  // After it was forwarded.
  virtual boost::asio::awaitable<void> after_forward() = 0;
  // The stream resumed after a gap; runs before `resync-event` is emitted.
  virtual boost::asio::awaitable<void> on_resync() = 0;
};

// The link's seams for the notification subsystem; either may be empty.
struct LinkHooks {
  // Asks the daemon for the notification preferences through the given
  // client and caches them; a failure keeps the cached value.
  std::function<boost::asio::awaitable<void>(const client::Control&)> refresh_preferences;
  std::shared_ptr<DaemonEventObserver> observer;
};

// One probe (GET /v1/ping): the daemon's version and wire, and whether it
// has the Codex disposition tools (wire 6 or more).
boost::asio::awaitable<std::expected<ipc::ConnOnline, contract::ControlError>>
ping_daemon_async(const client::DaemonClient& client);

// Probes until cancelled: Connecting first, then Online or Offline after
// each probe, each change passed to `sink` once.
boost::asio::awaitable<void> connection_task(std::shared_ptr<const client::DaemonClient> client,
                                             ipc::ConnStatusSink sink, client::CancelSignal cancel,
                                             LinkTiming timing);

// Relays the event stream until cancelled, subscribing again after a pause
// whenever it ends; after a gap, `resync-event` goes as soon as the new
// subscription is answered (before its first event, if it has one).
boost::asio::awaitable<void> event_pump_task(std::shared_ptr<const client::Control> client, Core& core,
                                             std::shared_ptr<DaemonEventObserver> observer,
                                             client::CancelSignal cancel, LinkTiming timing);

// Builds the link's own client for `endpoint`, refreshes the preferences,
// then starts the pump and the connection task. The application state must
// be registered.
boost::asio::awaitable<void>
start_daemon_link(Core& core, std::filesystem::path endpoint, client::CancelSignal link_cancel,
                  LinkHooks hooks, LinkTiming timing = {},
                  std::chrono::nanoseconds request_timeout = client::DaemonClient::kDefaultTimeout);

// Sleeps for `pause` unless `cancel` fires first; false when it did. Must run
// on a serial executor (Runtime::spawn_serial).
boost::asio::awaitable<bool> sleep_unless_cancelled(std::chrono::nanoseconds pause,
                                                    const client::CancelSignal& cancel);

} // namespace zel::desktop
