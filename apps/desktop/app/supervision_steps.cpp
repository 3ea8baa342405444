#include "supervision_steps.hpp"

#include <boost/asio/co_spawn.hpp>

#include "zel/desktop/daemon_autostart.hpp"
#include "zel/desktop/daemon_ensure.hpp"
#include "zel/desktop/events.hpp"
#include "zel/desktop/login_item.hpp"
#include "zel/desktop/notifier.hpp"
#include "zel/desktop/runtime.hpp"
#include "zel/desktop/status_icons.hpp"
#include "zel/desktop/tray.hpp"

namespace zel::desktop {

namespace {

std::string health_debug(const DaemonHealth& health) {
  if (const auto* foreign = std::get_if<HealthForeignDaemon>(&health)) {
    return "ForeignDaemon { running_version: \"" + foreign->running_version + "\" }";
  }
  return std::holds_alternative<HealthStopBlocked>(health) ? "StopBlocked" : "Healthy";
}

// Until the daemon link carries typed operations for them, seen reports and
// the preferences refresh fail softly: mentions stay outstanding and the
// event's own preferences are kept.
class ShellNotifyHost final : public NotifyHost {
 public:
  explicit ShellNotifyHost(std::unique_ptr<NotificationPresenter> presenter) : presenter_(std::move(presenter)) {}
  void show_notification(const Notification& notification) override { presenter_->show(notification); }
  bool main_window_focused() override { return false; }
  boost::asio::awaitable<std::expected<void, std::string>> resolve_seen(const OutstandingMention&) override {
    co_return std::unexpected(std::string("resolving attention is not available in this build"));
  }
  boost::asio::awaitable<std::expected<domain::NotificationPreferences, std::string>> fetch_preferences() override {
    co_return std::unexpected(std::string("reading notification preferences is not available in this build"));
  }

 private:
  std::unique_ptr<NotificationPresenter> presenter_;
};

class ShellTrayHost final : public TrayHost {
 public:
  ShellTrayHost(Shell& shell, Guarded<DaemonHealth>& health, Notifier& notifier)
      : shell_(shell), health_(health), notifier_(notifier) {}
  void show_main_window() override {
    (void)shell_.windows().show("main");
    (void)shell_.windows().focus("main");
  }
  void quit() override { shell_.quit(0); }
  void publish_daemon_health(const DaemonHealth& health) override {
    health_.set(health);
    TypedEvents(shell_.events()).emit(EventName::DaemonHealthEvent, json::to_compact_text(health));
  }
  void show_daemon_stop_hint(const std::optional<std::string>& version) override {
    notifier_.show_daemon_stop_hint(version);
  }

 private:
  Shell& shell_;
  Guarded<DaemonHealth>& health_;
  Notifier& notifier_;
};

}  // namespace

struct SupervisionSteps::Parts {
  std::shared_ptr<Notifier> notifier;
  std::unique_ptr<ShellTrayHost> tray_host;
  std::unique_ptr<TrayBackend> tray_backend;
  std::unique_ptr<Tray> tray;
};

SupervisionSteps::SupervisionSteps(Runtime& runtime, Shell& shell)
    : runtime_(runtime), shell_(shell), parts_(std::make_unique<Parts>()) {
  auto state = std::make_shared<NotificationState>(read_notify_switches(process_environment()));
  auto host = std::make_shared<ShellNotifyHost>(make_notification_presenter());
  parts_->notifier = std::make_shared<Notifier>(std::move(state), std::move(host), runtime_.executor());
  parts_->tray_host = std::make_unique<ShellTrayHost>(shell_, health_, *parts_->notifier);
}

SupervisionSteps::~SupervisionSteps() = default;

void SupervisionSteps::fill(StartupHooks& hooks) {
  hooks.tray_guard = [](const std::filesystem::path& config_dir) {
    const auto host = process_supervision_host();
    if (appimage_autostart_refusal(host.env)) return TrayGuard::ExitStale;
    switch (background_service_install_state(config_dir, host)) {
      case ServiceInstallState::Ours: return TrayGuard::Proceed;
      case ServiceInstallState::Unreadable: return TrayGuard::ProceedUnknown;
      default: return TrayGuard::ExitStale;
    }
  };
  hooks.ensure_daemon = [this](const std::filesystem::path& config_dir, const std::filesystem::path& endpoint) {
    EnsureOutcome outcome = ensure_running(config_dir, endpoint);
    health_.set(outcome.health);
    return DaemonStartup{health_debug(outcome.health),
                         {static_cast<std::uint8_t>(outcome.availability), static_cast<std::uint8_t>(outcome.supervision),
                          static_cast<std::uint8_t>(outcome.outcome)}};
  };
  hooks.sync_login_item = [](const std::filesystem::path& config_dir) { sync_login_item_at_startup(config_dir); };
  hooks.notification_setup = [this](AppState&) { parts_->notifier->notification_setup(); };
  hooks.show_daemon_stop_hint = [this](AppState&) {
    const DaemonHealth health = health_.get();
    if (const auto* foreign = std::get_if<HealthForeignDaemon>(&health)) {
      parts_->notifier->show_daemon_stop_hint(foreign->running_version);
    }
  };
  hooks.tray_setup = [this](const std::filesystem::path& endpoint, AppState& state) -> std::expected<void, std::string> {
    parts_->tray_backend = make_indicator_tray();
    auto tray = Tray::setup(*parts_->tray_backend, *parts_->tray_host, endpoint, state.conn_status);
    if (!tray) return std::unexpected(tray.error());
    parts_->tray = std::move(*tray);
    return {};
  };
  hooks.link.observer = std::make_shared<NotificationObserver>(parts_->notifier);
}

}  // namespace zel::desktop
