/*
 * Exercises the desktop tray without drawing one: the wording and picture helpers are called
 * directly, and the tray itself runs against two recording fakes. A connection status goes in
 * through a watched value, and the tooltip, labels, enabled flags and picture the tray picks for
 * it land in the fake backend. Menu clicks travel the other way, through a stored callback to the
 * fake host. Tray::setup must run first, because it fills the menu and that callback.
 */
#include <gtest/gtest.h>

#include <map>

#include "supervision_fixture.hpp"
#include "zel/desktop/supervision/tray.hpp"
#include "zel/version.hpp"

namespace zel::desktop::testing {
namespace {

// Tray::setup takes no version argument, so a daemon status that is meant to match has to report
// build_version(); a fixed string would turn into a mismatch on other builds.
const std::string kTrayOurs(build_version());

TEST(TrayText, DisplayVersions) {
  // A trailing -dirty becomes *, and a numeric commit count before -g and a hash is dropped:
  // 0.4.0-12-gabc1234 turns into 0.4.0+abc1234. rc1 is not a plain number, so it stays, and
  // neither gamma nor a bare -g counts as a hash.
  const std::pair<std::string, std::string> cases[] = {
      {"0.4.0", "0.4.0"},
      {"0.4.0-dirty", "0.4.0*"},
      {"0.4.0-12-gabc1234", "0.4.0+abc1234"},
      {"0.4.0-12-gabc1234-dirty", "0.4.0+abc1234*"},
      {"0.4.0-rc1-gabc1234", "0.4.0-rc1+abc1234"},
      {"0.4.0-gamma", "0.4.0-gamma"},
      {"0.4.0-g", "0.4.0-g"},
      {"-dirty", "*"},
  };
  for (const auto& [version, display] : cases)
    EXPECT_EQ(tray_display_version(version), display) << version;
}

TEST(TrayText, StatusLinesTooltipsAndTruncation) {
  EXPECT_EQ(tray_status_line(TrayState::Connected, "0.4.0", false), "Connected — daemon v0.4.0");
  EXPECT_EQ(tray_status_line(TrayState::Offline, "0.4.0", true),
            "Daemon offline — start it to connect · CLI-managed");
  EXPECT_EQ(tray_status_line(TrayState::VersionMismatch, "0.4.0", false),
            "Version mismatch — restart the daemon");
  // The version part is held to 24 characters: 30 nines come out as 23 and an ellipsis.
  EXPECT_EQ(tray_status_line(TrayState::Connected, std::string(30, '9'), false),
            "Connected — daemon v" + std::string(23, '9') + "…");
  EXPECT_EQ(truncate_tray_text(std::string(64, 'x'), 64), std::string(64, 'x'));
  EXPECT_EQ(truncate_tray_text(std::string(65, 'x'), 64), std::string(63, 'x') + "…");
  // The limit counts characters, not bytes: each é takes two bytes in UTF-8, so a cut by bytes
  // could split one.
  EXPECT_EQ(truncate_tray_text("ééé", 2), "é…");

  ipc::ConnStatus drifted = ipc::ConnOnline{"0.3.9", 6, true};
  EXPECT_EQ(tray_tooltip(TrayState::VersionMismatch, drifted, "0.4.0"),
            "zel — version mismatch: daemon 0.3.9, app 0.4.0 (relaunch to fix)");
  EXPECT_EQ(tray_tooltip(TrayState::Offline, ipc::ConnConnecting{}, "0.4.0"), "zel — daemon offline");
  EXPECT_EQ(tray_state_of(ipc::ConnConnecting{}, "0.4.0"), TrayState::Offline);
  // An online daemon with an empty version is a mismatch, not offline.
  EXPECT_EQ(tray_state_of(ipc::ConnOnline{"", 0, false}, "0.4.0"), TrayState::VersionMismatch);
}

TEST(TrayFaces, DecodedAndRecoloured) {
  auto awake = decode_png(awake_face_png());
  ASSERT_TRUE(awake.has_value()) << awake.error();
  EXPECT_EQ(awake->width, 256u);
  EXPECT_EQ(awake->height, 256u);
  auto asleep = decode_png(asleep_face_png());
  ASSERT_TRUE(asleep.has_value()) << asleep.error();
  EXPECT_EQ(asleep->width, 256u);
  EXPECT_EQ(asleep->height, 256u);
  // The same face; only the awake one has (cyan) eyes.
  auto cyan_pixels = [](const RgbaImage& face) {
    int count = 0;
    for (std::size_t i = 0; i + 4 <= face.pixels.size(); i += 4)
      count += face.pixels[i] < 100 && face.pixels[i + 1] > 180 && face.pixels[i + 2] > 200 &&
               face.pixels[i + 3] == 255;
    return count;
  };
  EXPECT_GT(cyan_pixels(*awake), 1000);
  EXPECT_EQ(cyan_pixels(*asleep), 0);
  // Row 200, column 128, four bytes a pixel: offset 205312 of the 262144 bytes in a 256 by 256
  // image.
  const std::size_t centre_below_eyes = (200 * 256 + 128) * 4;
  EXPECT_EQ(
      std::vector(awake->pixels.begin() + centre_below_eyes, awake->pixels.begin() + centre_below_eyes + 4),
      std::vector(asleep->pixels.begin() + centre_below_eyes,
                  asleep->pixels.begin() + centre_below_eyes + 4));
  // Twenty bytes end inside the PNG header chunk, so the decoder has to report an error and not a
  // partial image.
  EXPECT_FALSE(decode_png(std::span<const std::uint8_t>(awake_face_png().data(), 20)).has_value());

  RgbaImage one{1, 2, {46, 204, 113, 255, 9, 9, 9, 0}};
  RgbaImage red = recolour_drift_face(one);
  // luma = 46*.299 + 204*.587 + 113*.114 = 146.38...; R = 190, G = B = 17; alpha kept.
  EXPECT_EQ(red.pixels, (std::vector<std::uint8_t>{190, 17, 17, 255, 9, 9, 9, 0}));
}

// create keeps the menu as first built; later changes go to labels and enabled, so read those maps
// after a status change. click is empty until create runs, and calling it before then throws.
class FakeBackend : public TrayBackend {
public:
  std::expected<void, std::string> create(std::string_view id, const std::vector<TrayMenuEntry>& m,
                                          const RgbaImage& face, const std::string& tip,
                                          std::function<void(std::string)> on_menu) override {
    icon_id = id;
    menu = m;
    image = face;
    tooltip = tip;
    click = std::move(on_menu);
    return {};
  }
  void set_image(const RgbaImage& face) override { image = face; }
  void set_tooltip(const std::string& tip) override { tooltip = tip; }
  void set_label(std::string_view id, const std::string& label) override { labels[std::string(id)] = label; }
  void set_enabled(std::string_view id, bool on) override { enabled[std::string(id)] = on; }
  // This answer and the one from when_shown come at once, before the call returns, and the timeout
  // is ignored.
  void ask_shown(std::function<void(bool)> answer) override { answer(false); }
  void when_shown(std::chrono::milliseconds, std::function<void(bool)> answer) override { answer(false); }
  void when_lost(std::function<void()>) override {}

  std::string icon_id, tooltip;
  std::vector<TrayMenuEntry> menu;
  RgbaImage image;
  std::function<void(std::string)> click;
  std::map<std::string, std::string> labels;
  std::map<std::string, bool> enabled;
};

class FakeTrayHost : public TrayHost {
public:
  void show_main_window() override { ++shown; }
  void quit() override { ++quits; }
  void publish_daemon_health(const DaemonHealth& h) override { health.push_back(h); }
  void show_daemon_stop_hint(const std::optional<std::string>& v) override { hints.push_back(v); }
  int shown = 0, quits = 0;
  std::vector<DaemonHealth> health;
  std::vector<std::optional<std::string>> hints;
};

using TrayFollows = SupervisionHome;

TEST_F(TrayFollows, TheConnectionStatus) {
  WatchValue<ipc::ConnStatus> status{ipc::ConnConnecting{}};
  FakeBackend backend;
  FakeTrayHost host;
  // this->host() reaches the fixture's method, which the local host hides.
  auto tray = Tray::setup(backend, host, endpoint, status, this->host());
  ASSERT_TRUE(tray.has_value()) << tray.error();
  EXPECT_EQ(backend.icon_id, "zel-tray");
  ASSERT_EQ(backend.menu.size(), 8u);
  EXPECT_EQ(backend.menu[0], (TrayMenuEntry{"status", "Daemon offline — start it to connect", false}));
  EXPECT_EQ(backend.menu[4], (TrayMenuEntry{"start-daemon", "Start daemon", true}));
  EXPECT_EQ(backend.menu[5], (TrayMenuEntry{"stop-daemon", "Stop daemon", false}));
  EXPECT_EQ(backend.tooltip, "zel — daemon offline");
  const RgbaImage asleep = backend.image;

  // There is no wait before the checks, so the tray must have applied the status by the time send
  // returns.
  status.send(ipc::ConnOnline{kTrayOurs, 6, true});
  EXPECT_EQ(backend.tooltip, "zel — Orvo bridge");
  EXPECT_EQ(backend.labels["status"], "Connected — daemon v" + tray_display_version(kTrayOurs));
  EXPECT_FALSE(backend.enabled["start-daemon"]);
  EXPECT_TRUE(backend.enabled["stop-daemon"]);
  EXPECT_NE(backend.image, asleep);

  status.send(ipc::ConnOnline{"0.3.9", 6, true});
  EXPECT_EQ(backend.labels["status"], "Version mismatch — restart the daemon");
  EXPECT_TRUE(backend.enabled["stop-daemon"]);
  EXPECT_EQ(backend.image, *decode_tray_icon());

  // status and other must leave the host alone; show and quit each count once.
  backend.click("status");
  backend.click("other");
  backend.click("show");
  backend.click("quit");
  EXPECT_EQ(host.shown, 1);
  EXPECT_EQ(host.quits, 1);
}

TEST_F(TrayFollows, StopOutcomesReachTheHealthBanner) {
  FakeTrayHost host;
  report_tray_stop_outcome(host, StopOutcome::Stopped, config_dir, this->host());
  report_tray_stop_outcome(host, StopOutcome::Supervised, config_dir, this->host());
  report_tray_stop_outcome(host, StopOutcome::StillRunning, config_dir, this->host());
  // Whole lists are compared, so the three outcomes must give exactly these two health entries, in
  // this order.
  EXPECT_EQ(host.health, (std::vector<DaemonHealth>{HealthHealthy{}, HealthStopBlocked{}}));
  EXPECT_EQ(host.hints.size(), 1u);
  EXPECT_TRUE(logged("WARN zel_desktop::tray: daemon didn't stop in time"));

  // With a unit for this config directory in place, the two further outcomes add one health entry
  // between them, taking the count from two to three.
  write_unit("/opt/zel/zeld --config-dir " + config_dir.string(), true);
  report_tray_stop_outcome(host, StopOutcome::NotRunning, config_dir, this->host());
  report_tray_stop_outcome(host, StopOutcome::Stopped, config_dir, this->host());
  EXPECT_EQ(host.health.back(), DaemonHealth{HealthStopBlocked{}});
  EXPECT_EQ(host.health.size(), 3u);
  // A bare socket name has an empty parent path, which has to become the current directory.
  EXPECT_EQ(Tray::config_dir_of("zel.sock"), fs::path("."));
}

} // namespace
} // namespace zel::desktop::testing
