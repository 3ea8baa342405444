#include "supervision_steps.hpp"

#include <atomic>
#include <chrono>

#include <boost/asio/co_spawn.hpp>

#include "zel/desktop/base/config_dir.hpp"
#include "zel/desktop/core/events.hpp"
#include "zel/desktop/core/runtime.hpp"
#include "zel/desktop/shell/status_icons.hpp"
#include "zel/desktop/supervision/daemon_autostart.hpp"
#include "zel/desktop/supervision/daemon_ensure.hpp"
#include "zel/desktop/supervision/login_item.hpp"
#include "zel/desktop/supervision/notifier.hpp"
#include "zel/desktop/supervision/tray.hpp"

namespace zel::desktop {

namespace {

constexpr std::chrono::milliseconds kTrayListingWait{5000};

std::string health_debug(const DaemonHealth& health) {
  if (const auto* foreign = std::get_if<HealthForeignDaemon>(&health)) {
    return "ForeignDaemon { running_version: \"" + foreign->running_version + "\" }";
  }
  return std::holds_alternative<HealthStopBlocked>(health) ? "StopBlocked" : "Healthy";
}

// Seen reports and the preferences go to the daemon through the state's
// client; before the state exists they fail softly (mentions stay
// outstanding, the event's own preferences are kept).
class ShellNotifyHost final : public NotifyHost {
public:
  ShellNotifyHost(std::unique_ptr<NotificationPresenter> presenter, Shell& shell)
      : presenter_(std::move(presenter)), shell_(shell) {
    // A clicked notification brings the main window forward on its chat.
    presenter_->on_open_chat([&shell](const OpenChat& chat) {
      (void)shell.windows().show("main");
      (void)shell.windows().focus("main");
      TypedEvents(shell.events()).emit(EventName::OpenChat, json::to_compact_text(chat));
    });
  }
  void attach(std::shared_ptr<const client::Control> client) { client_.set(std::move(client)); }
  void show_notification(const Notification& notification) override { presenter_->show(notification); }
  bool main_window_focused() override { return shell_.windows().has_focus("main"); }
  boost::asio::awaitable<std::expected<void, std::string>>
  resolve_seen(const OutstandingMention& mention) override {
    auto client = client_.get();
    if (!client) co_return std::unexpected(std::string("the application state is not ready"));
    auto resolved = co_await client->resolve_inbox_attention(
        mention.profile, mention.message_id, mention.mutation_sequence, domain::AttentionResolution::Seen);
    if (!resolved) co_return std::unexpected(resolved.error().text());
    co_return std::expected<void, std::string>{};
  }
  boost::asio::awaitable<std::expected<domain::NotificationPreferences, std::string>>
  fetch_preferences() override {
    auto client = client_.get();
    if (!client) co_return std::unexpected(std::string("the application state is not ready"));
    auto preferences = co_await client->notification_preferences();
    if (!preferences) co_return std::unexpected(preferences.error().text());
    co_return std::move(*preferences);
  }

private:
  std::unique_ptr<NotificationPresenter> presenter_;
  Shell& shell_;
  Guarded<std::shared_ptr<const client::Control>> client_;
};

class ShellTrayHost final : public TrayHost {
public:
  ShellTrayHost(Shell& shell, Notifier& notifier) : shell_(shell), notifier_(notifier) {}
  // The health lives in the application state; the tray is built after it.
  void attach(AppState& state) { state_ = &state; }
  void show_main_window() override {
    (void)shell_.windows().show("main");
    (void)shell_.windows().focus("main");
  }
  void quit() override { shell_.quit(0); }
  void publish_daemon_health(const DaemonHealth& health) override {
    if (AppState* state = state_.load()) state->daemon_health.set(health);
    TypedEvents(shell_.events()).emit(DaemonHealthEvent{health});
  }
  void show_daemon_stop_hint(const std::optional<std::string>& version) override {
    notifier_.show_daemon_stop_hint(version);
  }

private:
  Shell& shell_;
  std::atomic<AppState*> state_{nullptr};
  Notifier& notifier_;
};

} // namespace

struct SupervisionSteps::Parts {
  std::shared_ptr<ShellNotifyHost> notify_host;
  std::shared_ptr<Notifier> notifier;
  std::unique_ptr<ShellTrayHost> tray_host;
  std::unique_ptr<TrayBackend> tray_backend;
  std::unique_ptr<Tray> tray;
};

SupervisionSteps::SupervisionSteps(Runtime& runtime, Shell& shell)
    : runtime_(runtime), shell_(shell), parts_(std::make_unique<Parts>()) {
  auto state = std::make_shared<NotificationState>(read_notify_switches(process_environment()));
  parts_->notify_host = std::make_shared<ShellNotifyHost>(make_notification_presenter(), shell_);
  parts_->notifier = std::make_shared<Notifier>(std::move(state), parts_->notify_host, runtime_.executor());
  parts_->tray_host = std::make_unique<ShellTrayHost>(shell_, *parts_->notifier);
}

SupervisionSteps::~SupervisionSteps() = default;

void SupervisionSteps::fill(StartupHooks& hooks) {
  hooks.tray_guard = [](const std::filesystem::path& config_dir) {
    const auto host = process_supervision_host();
    if (appimage_autostart_refusal(host.env)) return TrayGuard::ExitStale;
    switch (background_service_install_state(config_dir, host)) {
    case ServiceInstallState::Ours:
      return TrayGuard::Proceed;
    case ServiceInstallState::Unreadable:
      return TrayGuard::ProceedUnknown;
    default:
      return TrayGuard::ExitStale;
    }
  };
  hooks.ensure_daemon = [this](const std::filesystem::path& config_dir,
                               const std::filesystem::path& endpoint) {
    EnsureOutcome outcome = ensure_running(config_dir, endpoint);
    startup_health_ = outcome.health;
    return DaemonStartup{health_debug(outcome.health),
                         {static_cast<std::uint8_t>(outcome.availability),
                          static_cast<std::uint8_t>(outcome.supervision),
                          static_cast<std::uint8_t>(outcome.outcome)}};
  };
  hooks.sync_login_item = [](const std::filesystem::path& config_dir) {
    sync_login_item_at_startup(config_dir);
  };
  hooks.fill_state = [this](AppState& state, const std::optional<std::string>&, const DaemonStartup&) {
    state.daemon_health.set(startup_health_);
    state.start_daemon = [] { return start_daemon_blocking(resolve_config_dir(), daemon_socket_path()); };
    state.notifications = parts_->notifier->shared_state();
    state.autostart = {
        .status = [] { return daemon_autostart_status(resolve_config_dir()); },
        .set =
            [](bool enabled) {
              return set_daemon_autostart_blocking(enabled, resolve_config_dir(), daemon_socket_path());
            },
        .reload = [] { return reload_daemon_autostart_blocking(resolve_config_dir()); },
        .sync_login_item = [] { sync_login_item_at_startup(resolve_config_dir()); },
    };
    parts_->tray_host->attach(state);
  };
  hooks.notification_setup = [this](AppState& state) {
    parts_->notify_host->attach(state.client);
    parts_->notifier->notification_setup();
  };
  hooks.show_daemon_stop_hint = [this](AppState& state) {
    const DaemonHealth health = state.daemon_health.get();
    if (const auto* foreign = std::get_if<HealthForeignDaemon>(&health)) {
      parts_->notifier->show_daemon_stop_hint(foreign->running_version);
    }
  };
  hooks.tray_setup = [this](const std::filesystem::path& endpoint,
                            AppState& state) -> std::expected<void, std::string> {
    parts_->tray_backend = make_tray_backend();
    auto tray = Tray::setup(*parts_->tray_backend, *parts_->tray_host, endpoint, state.conn_status);
    if (!tray) return std::unexpected(tray.error());
    parts_->tray = std::move(*tray);
    // Closing the main window hides it only while a panel shows the icon that can bring it back.
    shell_.set_tray_presence(
        [tray = parts_->tray.get()](auto answer) { tray->ask_shown(std::move(answer)); });
    // And shown again when that icon goes while it is hidden.
    parts_->tray->when_lost([&shell = shell_] { shell.tray_lost(); });
    return {};
  };
  // A watcher lists a new icon a moment after it is built (or after the tray asks it again), and a
  // login may start the desktop a moment before the panel.
  hooks.tray_shown = [this](std::function<void(bool)> answer) {
    if (!parts_->tray) return answer(false);
    parts_->tray->when_shown(kTrayListingWait, std::move(answer));
  };
  hooks.link.refresh_preferences = [notifier = parts_->notifier](const client::Control& client) {
    return refresh_notification_preferences(notifier->state(), client);
  };
  hooks.link.observer = std::make_shared<NotificationObserver>(parts_->notifier);
}

} // namespace zel::desktop
