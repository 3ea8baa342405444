// The application state: the one shared object of the desktop process,
// created by start-up, registered once and never replaced.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "zel/client/cancel.hpp"
#include "zel/client/daemon_client.hpp"
#include "zel/desktop/core/async_lock.hpp"
#include "zel/desktop/core/notification_access.hpp"
#include "zel/desktop/core/watch.hpp"
#include "zel/desktop/records/autostart_records.hpp"
#include "zel/desktop/records/daemon_health.hpp"
#include "zel/desktop/records/integration_records.hpp"
#include "zel/ipc/conn.hpp"

namespace zel::desktop {

// A value behind an ordinary mutex, held only to copy or replace it.
template <class T> class Guarded {
public:
  T get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }
  void set(T value) {
    std::lock_guard lock(mutex_);
    value_ = std::move(value);
  }
  T take() {
    std::lock_guard lock(mutex_);
    return std::exchange(value_, T{});
  }
  template <class F> auto with(F f) {
    std::lock_guard lock(mutex_);
    return f(value_);
  }

private:
  mutable std::mutex mutex_;
  T value_{};
};

// The sign-in attempt waiting for the browser or the device code.
struct ActiveSignIn {
  std::string attempt;
  client::CancelSignal cancel;
};

// The background-service operations of the supervision. Each blocks (it runs
// the `zel` tool or reads the registration), so it runs on the blocking pool;
// each resolves the configuration directory and the daemon endpoint itself.
struct AutostartOperations {
  std::function<DaemonAutostartStatus()> status;
  std::function<DaemonAutostart(bool enabled)> set;
  std::function<DaemonAutostart()> reload;
  // Brings the login item in step with the background service.
  std::function<void()> sync_login_item;
};

class AppState {
public:
  explicit AppState(std::shared_ptr<const client::Control> client);

  // Removes the active attempt only when its id is `attempt`; its token is
  // released, not cancelled.
  void clear_sign_in_attempt(std::string_view attempt);

  // The daemon client every command uses (through its control interface); never changes.
  const std::shared_ptr<const client::Control> client;
  // The daemon's connection status; only the daemon link publishes into it.
  WatchValue<ipc::ConnStatus> conn_status{ipc::ConnConnecting{}};
  // Shared with the daemon link; nothing cancels it.
  const client::CancelSignal link_cancel;
  // The daemon-lifecycle verdict the page shows as a banner; starts healthy.
  Guarded<DaemonHealth> daemon_health;
  // Brings the daemon up and waits until it answers; blocks, so it runs on the
  // blocking pool. Its error is the sentence the page shows. Set by the
  // supervision before the state is registered.
  std::function<std::expected<DaemonHealth, std::string>()> start_daemon;
  // The notification state; set by the supervision before the state is registered.
  std::shared_ptr<NotificationAccess> notifications;
  // Set by the supervision before the state is registered.
  AutostartOperations autostart;
  // The token of the log follow that streams daemon log lines.
  Guarded<std::optional<client::CancelSignal>> log_follow;
  Guarded<std::optional<ActiveSignIn>> sign_in_attempt;
  AsyncLock sign_in_lock;        // tried only
  AsyncLock update_install_lock; // tried only
  AsyncLock integration_lock;    // always awaited
  // The page's integration view; changed under `integration_lock` only.
  Guarded<IntegrationSetupSnapshot> integration_setup;
};

} // namespace zel::desktop
