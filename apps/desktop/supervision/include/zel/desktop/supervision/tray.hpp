#pragma once
// The tray icon: three faces for the daemon connection, a tooltip, and a menu
// whose first, disabled line states the connection. Everything here is the
// tray's model and actions; the icon itself is a TrayBackend (the shell's
// StatusNotifierItem), so this builds and tests without a window system.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zel/desktop/core/watch.hpp"
#include "zel/desktop/records/daemon_health.hpp"
#include "zel/desktop/supervision/daemon_control.hpp"
#include "zel/desktop/supervision/service_registration.hpp"
#include "zel/ipc/conn.hpp"

namespace zel::desktop {

struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels; // 4 bytes a pixel, rows top to bottom
  bool operator==(const RgbaImage&) const = default;
};

// A PNG as 8-bit RGBA.
std::expected<RgbaImage, std::string> decode_png(std::span<const std::uint8_t> png);
// The embedded faces.
std::span<const std::uint8_t> awake_face_png();
std::span<const std::uint8_t> asleep_face_png();
// The drift face: every pixel that is not fully transparent turned red by its luma.
RgbaImage recolour_drift_face(RgbaImage awake);
std::expected<RgbaImage, std::string> decode_tray_icon();

enum class TrayState { Connected, VersionMismatch, Offline };
TrayState tray_state_of(const ipc::ConnStatus& status, std::string_view build_version);

std::string truncate_tray_text(std::string_view text, std::size_t max_chars);
// "0.4.0-12-gabc1234-dirty" -> "0.4.0+abc1234*".
std::string tray_display_version(std::string_view version);
std::string tray_status_line(TrayState state, std::string_view version, bool cli_managed);
std::string tray_tooltip(TrayState state, const ipc::ConnStatus& status, std::string_view build_version);

struct TrayMenuEntry {
  std::string id; // empty for a separator
  std::string label;
  bool enabled = false;
  bool operator==(const TrayMenuEntry&) const = default;
};
std::vector<TrayMenuEntry> tray_menu(const ipc::ConnStatus& status, std::string_view build_version,
                                     bool cli_managed);

// The icon as the window system shows it. Changes may be asked from any thread.
class TrayBackend {
public:
  virtual ~TrayBackend() = default;
  virtual std::expected<void, std::string> create(std::string_view id, const std::vector<TrayMenuEntry>& menu,
                                                  const RgbaImage& face, const std::string& tooltip,
                                                  std::function<void(std::string id)> on_menu) = 0;
  virtual void set_image(const RgbaImage& face) = 0;
  virtual void set_tooltip(const std::string& tooltip) = 0;
  virtual void set_label(std::string_view id, const std::string& label) = 0;
  virtual void set_enabled(std::string_view id, bool enabled) = 0;
  // Whether a panel shows the icon now: a StatusNotifier watcher lists it and
  // a host is registered with that watcher. Asked from any thread; `answer`
  // comes later, on the window loop, and nothing waits for the session bus.
  virtual void ask_shown(std::function<void(bool shown)> answer) = 0;
  // The same once a panel shows the icon, or false once `limit` has passed
  // without one (a watcher that appears meanwhile counts).
  virtual void when_shown(std::chrono::milliseconds limit, std::function<void(bool shown)> answer) = 0;
  // `lost` runs on the window loop each time a panel may have stopped showing
  // the icon and nothing says one still does: the watcher went, or a host left
  // and the watcher says none is registered (or does not answer).
  virtual void when_lost(std::function<void()> lost) = 0;
};

// What the menu's actions reach outside the tray.
class TrayHost {
public:
  virtual ~TrayHost() = default;
  virtual void show_main_window() = 0; // show, then focus; failures ignored
  virtual void quit() = 0;             // exit code 0; the daemon keeps running
  virtual void publish_daemon_health(const DaemonHealth& health) = 0;
  virtual void show_daemon_stop_hint(const std::optional<std::string>& version) = 0;
};

// The end of a stop started from the tray.
void report_tray_stop_outcome(TrayHost& host, StopOutcome outcome, const std::filesystem::path& config_dir,
                              const SupervisionHost& supervision = process_supervision_host());

class Tray {
public:
  // Builds the icon for the current status and follows every later change.
  static std::expected<std::unique_ptr<Tray>, std::string>
  setup(TrayBackend& backend, TrayHost& host, std::filesystem::path endpoint,
        WatchValue<ipc::ConnStatus>& status, SupervisionHost supervision = process_supervision_host());
  ~Tray();

  // A click on a menu entry: start and stop run on threads of their own.
  void on_menu_event(std::string_view id);
  // Brings face, tooltip, status line and start/stop in step with `status`.
  void apply(const ipc::ConnStatus& status);
  // Whether the icon is on screen (closing the main window hides it only then).
  void ask_shown(std::function<void(bool)> answer) { backend_.ask_shown(std::move(answer)); }
  void when_shown(std::chrono::milliseconds limit, std::function<void(bool)> answer) {
    backend_.when_shown(limit, std::move(answer));
  }
  // Told when the icon may no longer be on screen (see TrayBackend::when_lost).
  void when_lost(std::function<void()> lost) { backend_.when_lost(std::move(lost)); }

  static std::filesystem::path config_dir_of(const std::filesystem::path& endpoint);

private:
  Tray(TrayBackend& backend, TrayHost& host, std::filesystem::path endpoint,
       WatchValue<ipc::ConnStatus>& status, SupervisionHost supervision, bool cli_managed, RgbaImage awake,
       RgbaImage asleep, RgbaImage drift);

  TrayBackend& backend_;
  TrayHost& host_;
  std::filesystem::path endpoint_;
  WatchValue<ipc::ConnStatus>& status_;
  SupervisionHost supervision_;
  bool cli_managed_;
  RgbaImage awake_, asleep_, drift_;
  std::uint64_t subscription_ = 0;
};

} // namespace zel::desktop
