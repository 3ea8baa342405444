#include "zel/desktop/supervision/tray.hpp"

#include <algorithm>
#include <thread>

#include <png.h>

#include "zel/desktop/supervision/daemon_ensure.hpp"
#include "zel/desktop/supervision/supervision_log.hpp"
#include "zel/platform/utf8.hpp"
#include "zel/version.hpp"

namespace zel::desktop {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTrayTarget = "zel_desktop::tray";

bool all_hex(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  });
}

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::expected<RgbaImage, std::string> decode_png(std::span<const std::uint8_t> data) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
    return std::unexpected(std::string("could not decode tray icon: ") + image.message);
  }
  image.format = PNG_FORMAT_RGBA;
  RgbaImage out{image.width, image.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    std::string message = image.message;
    png_image_free(&image);
    return std::unexpected("could not decode tray icon: " + message);
  }
  return out;
}

RgbaImage recolour_drift_face(RgbaImage face) {
  auto clamp = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f)); };
  for (std::size_t i = 0; i + 4 <= face.pixels.size(); i += 4) {
    std::uint8_t* p = &face.pixels[i];
    if (p[3] == 0) continue;
    float luma = static_cast<float>(p[0]) * 0.299f + static_cast<float>(p[1]) * 0.587f;
    luma = luma + static_cast<float>(p[2]) * 0.114f;
    p[0] = clamp(luma * 1.3f);
    p[1] = p[2] = clamp(luma * 0.12f);
  }
  return face;
}

std::expected<RgbaImage, std::string> decode_tray_icon() {
  auto awake = decode_png(awake_face_png());
  if (!awake) return awake;
  return recolour_drift_face(std::move(*awake));
}

TrayState tray_state_of(const ipc::ConnStatus& status, std::string_view build_version) {
  if (const auto* online = std::get_if<ipc::ConnOnline>(&status)) {
    return online->version == build_version ? TrayState::Connected : TrayState::VersionMismatch;
  }
  return TrayState::Offline;
}

std::string truncate_tray_text(std::string_view text, std::size_t max_chars) {
  std::size_t chars = 0;
  std::size_t cut = 0; // byte offset after max_chars - 1 characters
  for (std::size_t i = 0; i < text.size(); i += zel::platform::utf8_char_length(text, i)) {
    if (chars + 1 == max_chars) cut = i;
    ++chars;
  }
  if (chars <= max_chars) return std::string(text);
  if (max_chars == 0) return "…";
  return std::string(text.substr(0, cut)) + "…";
}

std::string tray_display_version(std::string_view version) {
  bool dirty = false;
  if (version.size() >= 6 && version.ends_with("-dirty")) {
    version.remove_suffix(6);
    dirty = true;
  }
  std::string display(version);
  if (auto g = version.rfind("-g"); g != std::string_view::npos && all_hex(version.substr(g + 2))) {
    std::string_view base = version.substr(0, g);
    if (auto dash = base.rfind('-'); dash != std::string_view::npos && all_digits(base.substr(dash + 1))) {
      base = base.substr(0, dash);
    }
    display = std::string(base) + "+" + std::string(version.substr(g + 2));
  }
  if (dirty) display += "*";
  return display;
}

std::string tray_status_line(TrayState state, std::string_view version, bool cli_managed) {
  std::string line;
  switch (state) {
  case TrayState::VersionMismatch:
    line = "Version mismatch — restart the daemon";
    break;
  case TrayState::Offline:
    line = "Daemon offline — start it to connect";
    break;
  case TrayState::Connected:
    line = "Connected — daemon v" + truncate_tray_text(tray_display_version(version), 24);
    break;
  }
  if (cli_managed) line += " · CLI-managed";
  return truncate_tray_text(line, 64);
}

std::string tray_tooltip(TrayState state, const ipc::ConnStatus& status, std::string_view build_version) {
  switch (state) {
  case TrayState::Connected:
    return "zel — Orvo bridge";
  case TrayState::Offline:
    return "zel — daemon offline";
  case TrayState::VersionMismatch:
    break;
  }
  const auto* online = std::get_if<ipc::ConnOnline>(&status);
  return "zel — version mismatch: daemon " + (online ? online->version : std::string("?")) + ", app " +
         std::string(build_version) + " (relaunch to fix)";
}

std::vector<TrayMenuEntry> tray_menu(const ipc::ConnStatus& status, std::string_view build_version,
                                     bool cli_managed) {
  const TrayState state = tray_state_of(status, build_version);
  const bool online = state != TrayState::Offline;
  return {{"status", tray_status_line(state, build_version, cli_managed), false},
          {"", "", false},
          {"show", "Show zel", true},
          {"", "", false},
          {"start-daemon", "Start daemon", !online},
          {"stop-daemon", "Stop daemon", online},
          {"", "", false},
          {"quit", "Quit zel", true}};
}

void report_tray_stop_outcome(TrayHost& host, StopOutcome outcome, const fs::path& config_dir,
                              const SupervisionHost& supervision) {
  const bool scheduled = read_supervised_daemon_task(config_dir, supervision).has_value();
  switch (outcome) {
  case StopOutcome::NotRunning:
    if (!scheduled) host.publish_daemon_health(HealthHealthy{});
    return;
  case StopOutcome::Stopped:
    if (!scheduled) {
      host.publish_daemon_health(HealthHealthy{});
      return;
    }
    break;
  case StopOutcome::StillRunning:
    log_line(LogLevel::Warn, kTrayTarget,
             "daemon didn't stop in time — it may be busy, wedged, or an older build; try again, or check "
             "~/.zel/logs");
    return;
  case StopOutcome::Supervised:
    break;
  }
  host.publish_daemon_health(HealthStopBlocked{});
  host.show_daemon_stop_hint(std::nullopt);
}

fs::path Tray::config_dir_of(const fs::path& endpoint) {
  return endpoint.has_parent_path() ? endpoint.parent_path() : fs::path(".");
}

std::expected<std::unique_ptr<Tray>, std::string> Tray::setup(TrayBackend& backend, TrayHost& host,
                                                              fs::path endpoint,
                                                              WatchValue<ipc::ConnStatus>& status,
                                                              SupervisionHost supervision) {
  const ipc::ConnStatus current = status.current();
  const std::string_view version = build_version();
  const bool cli_managed = read_supervised_daemon_task(config_dir_of(endpoint), supervision).has_value();
  auto awake = decode_png(awake_face_png());
  if (!awake) return std::unexpected(awake.error());
  auto asleep = decode_png(asleep_face_png());
  if (!asleep) return std::unexpected(asleep.error());
  RgbaImage drift = recolour_drift_face(*awake);

  std::unique_ptr<Tray> tray(new Tray(backend, host, std::move(endpoint), status, std::move(supervision),
                                      cli_managed, std::move(*awake), std::move(*asleep), std::move(drift)));
  const TrayState state = tray_state_of(current, version);
  const RgbaImage& face = state == TrayState::Connected ? tray->awake_
                          : state == TrayState::Offline ? tray->asleep_
                                                        : tray->drift_;
  Tray* self = tray.get();
  auto created = backend.create("zel-tray", tray_menu(current, version, cli_managed), face,
                                tray_tooltip(state, current, version),
                                [self](std::string id) { self->on_menu_event(id); });
  if (!created) return std::unexpected(created.error());
  tray->subscription_ = status.subscribe([self](const ipc::ConnStatus& changed) { self->apply(changed); });
  // A change stored between reading the status and subscribing is not lost.
  if (!(status.current() == current)) tray->apply(status.current());
  return tray;
}

Tray::Tray(TrayBackend& backend, TrayHost& host, fs::path endpoint, WatchValue<ipc::ConnStatus>& status,
           SupervisionHost supervision, bool cli_managed, RgbaImage awake, RgbaImage asleep, RgbaImage drift)
    : backend_(backend), host_(host), endpoint_(std::move(endpoint)), status_(status),
      supervision_(std::move(supervision)), cli_managed_(cli_managed), awake_(std::move(awake)),
      asleep_(std::move(asleep)), drift_(std::move(drift)) {}

Tray::~Tray() {
  if (subscription_) status_.unsubscribe(subscription_);
}

void Tray::apply(const ipc::ConnStatus& status) {
  const std::string_view version = build_version();
  const TrayState state = tray_state_of(status, version);
  const bool online = state != TrayState::Offline;
  backend_.set_image(state == TrayState::Connected ? awake_ : state == TrayState::Offline ? asleep_ : drift_);
  backend_.set_tooltip(tray_tooltip(state, status, version));
  backend_.set_label("status", tray_status_line(state, version, cli_managed_));
  backend_.set_enabled("start-daemon", !online);
  backend_.set_enabled("stop-daemon", online);
}

void Tray::on_menu_event(std::string_view id) {
  if (id == "show") {
    host_.show_main_window();
  } else if (id == "start-daemon") {
    std::thread([endpoint = endpoint_, supervision = supervision_] {
      (void)ensure_running(config_dir_of(endpoint), endpoint, supervision);
    }).detach();
  } else if (id == "stop-daemon") {
    std::thread([this, endpoint = endpoint_, supervision = supervision_] {
      StopOutcome outcome = stop_daemon(endpoint);
      log_line(LogLevel::Info, kTrayTarget, "stop daemon",
               {{"outcome", std::string(stop_outcome_name(outcome))}});
      report_tray_stop_outcome(host_, outcome, config_dir_of(endpoint), supervision);
    }).detach();
  } else if (id == "quit") {
    host_.quit();
  }
}

} // namespace zel::desktop
