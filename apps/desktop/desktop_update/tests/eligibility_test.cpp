#include "zel/desktop/desktop_update/eligibility.hpp"

#include "update_fixture.hpp"
#include "zel/analytics/properties.hpp"
#include "zel/desktop/desktop_update/update_host.hpp"
#include "zel/desktop/records/release_identity.hpp"
#include "zel/json/codec.hpp"

namespace zel::desktop_update {
namespace {

namespace fs = std::filesystem;

using testing::UpdateHome;
using Eligibility = UpdateHome;

TEST_F(Eligibility, AnAppImageWithItsSideProgramsIsReadyOnTheStableRingByDefault) {
  auto answer = check_desktop_update_eligibility(config_dir, host());
  const auto* ready = std::get_if<EligibleReady>(&answer);
  ASSERT_NE(ready, nullptr);
  EXPECT_EQ(ready->manifest_url, "https://127.0.0.1:1/desktop/latest/updater/full/stable/latest.json");
  EXPECT_EQ(ready->package_kind, DesktopPackageKind::LinuxAppImage);
  EXPECT_EQ(
      json::to_compact_text(eligibility_view(answer)),
      R"({"canInstall":true,"desktopIsAppBundle":true,"desktopUpdaterSupported":true,"endpointConfigured":true,)"
      R"("updaterEnabled":true,"passiveCheckEnabled":true,"packageKind":"linux_appimage","surface":"full",)"
      R"("ring":"stable","code":null,"reason":null})");
}

TEST_F(Eligibility, NotAnInstalledBundle) {
  for (int variant = 0; variant < 4; ++variant) {
    auto h = host();
    if (variant == 0) fs::remove(side / "zel");
    if (variant == 1) h.supervision.env = [](std::string_view) { return std::optional<std::string>(); };
    if (variant == 2) env["APPIMAGE"] = "relative.AppImage", h = host();
    if (variant == 3) h.executable.reset();
    auto view = desktop_update_eligibility_view(config_dir, h);
    EXPECT_FALSE(view.desktop_updater_supported) << variant;
    EXPECT_EQ(view.code, DesktopUpdateErrorCode::Unsupported) << variant;
    EXPECT_EQ(view.reason, "This build is not running from an installed desktop bundle.") << variant;
    EXPECT_EQ(view.package_kind, std::nullopt);
  }
}

TEST_F(Eligibility, SwitchesAndTheirPrecedence) {
  struct Case {
    std::string policy, updater, no_check, base;
    bool can_install, passive;
    std::string reason;
  };
  const std::string policy_off = R"({"updates.enabled": false})";
  const Case cases[] = {
      {"", "0", "", "https://x", false, false, "In-app desktop updates are disabled by ZEL_DESKTOP_UPDATER."},
      {"", "00", "", "https://x", true, true, ""},
      {"", "", "", "https://x", true, true, ""},
      {"", "false", "1", "https://x", true, false, ""},
      {"", "", "0", "https://x", true, true, ""},
      {policy_off, "0", "", "https://x", false, false,
       "In-app desktop updates are disabled by administrator policy."},
      {R"({"updates.enabled": "no"})", "", "", "https://x", true, true, ""},
      {"", "", "", " \t\xC2\xA0", false, false,
       "This build does not contain updater endpoint and public-key configuration."},
  };
  for (const auto& c : cases) {
    fs::remove(config_dir / "managed-config.json");
    if (!c.policy.empty()) write_file(config_dir / "managed-config.json", c.policy);
    env.erase("ZEL_DESKTOP_UPDATER");
    env.erase("ZEL_NO_UPDATE_CHECK");
    if (!c.updater.empty()) env["ZEL_DESKTOP_UPDATER"] = c.updater;
    if (!c.no_check.empty()) env["ZEL_NO_UPDATE_CHECK"] = c.no_check;
    if (c.updater == "") env["ZEL_DESKTOP_UPDATER"] = "";
    auto h = host();
    h.build.endpoint_base = c.base;
    auto view = desktop_update_eligibility_view(config_dir, h);
    EXPECT_EQ(view.can_install, c.can_install) << c.policy << c.updater << c.base;
    EXPECT_EQ(view.passive_check_enabled, c.passive) << c.policy << c.updater << c.no_check;
    EXPECT_EQ(view.reason.value_or(""), c.reason);
    if (!c.can_install) {
      EXPECT_EQ(view.code, DesktopUpdateErrorCode::Disabled);
    }
  }
  // Disabled wins over not being a bundle, and says whether it is one.
  env["ZEL_DESKTOP_UPDATER"] = "0";
  fs::remove(side / "zeld");
  auto view = desktop_update_eligibility_view(config_dir, host());
  EXPECT_EQ(view.code, DesktopUpdateErrorCode::Disabled);
  EXPECT_FALSE(view.desktop_is_app_bundle);
  EXPECT_EQ(view.package_kind, std::nullopt);
}

TEST_F(Eligibility, TheRingFileIsReadStrictlyAndPolicyLocksTheRing) {
  const std::pair<std::string, std::optional<DesktopUpdateRing>> files[] = {
      {R"({"ring": "nightly", "extra": 1})", DesktopUpdateRing::Nightly},
      {R"(["beta"])", DesktopUpdateRing::Beta},
      {R"({"ring": "Beta"})", std::nullopt},
      {"", std::nullopt},
      {R"({"ring": "beta", "ring": "beta"})", std::nullopt},
      {R"({"ring": "beta"} x)", std::nullopt},
      {R"({})", std::nullopt},
  };
  for (const auto& [text, ring] : files) {
    write_file(config_dir / kRingFileName, text);
    EXPECT_EQ(load_ring_state(config_dir), ring) << text;
  }

  auto written = write_desktop_update_ring(config_dir, DesktopUpdateRing::Beta, host());
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(written->ring, DesktopUpdateRing::Beta);
  EXPECT_EQ(read_file(config_dir / kRingFileName), "{\n  \"ring\": \"beta\"\n}");

  write_file(config_dir / kRingFileName, R"({"ring": "nightly"})");
  write_file(config_dir / "managed-config.json", R"({"updates.ring": "beta"})");
  EXPECT_EQ(ring_in_force(config_dir, host()), DesktopUpdateRing::Beta);
  auto answer = check_desktop_update_eligibility(config_dir, host());
  ASSERT_TRUE(std::holds_alternative<EligibleReady>(answer));
  EXPECT_TRUE(std::get<EligibleReady>(answer).manifest_url.ends_with("/full/beta/latest.json"));
  EXPECT_EQ(write_desktop_update_ring(config_dir, DesktopUpdateRing::Stable, host()).error(),
            "updates.ring is locked by administrator policy");
  write_file(config_dir / "managed-config.json", R"({"updates.ring": "beta", "updates.enabled": false})");
  EXPECT_EQ(write_desktop_update_ring(config_dir, DesktopUpdateRing::Stable, host()).error(),
            "updates.enabled is disabled by administrator policy");
  EXPECT_EQ(load_ring_state(config_dir), DesktopUpdateRing::Nightly);

  // The environment plays no part in storing the ring.
  fs::remove(config_dir / "managed-config.json");
  env["ZEL_DESKTOP_UPDATER"] = "0";
  auto stored = write_desktop_update_ring(config_dir, DesktopUpdateRing::Stable, host());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->code, DesktopUpdateErrorCode::Disabled);
  EXPECT_EQ(stored->ring, DesktopUpdateRing::Stable);
}

// The updater reads the build from the release identity; its surface and
// default ring name the same values the identity file states.
TEST(BuildConstants, AgreeWithTheReleaseIdentity) {
  auto identity = desktop::current_release_identity();
  auto build = compiled_build_constants();
  EXPECT_EQ(build.version, identity.version);
  EXPECT_EQ(build.endpoint_base, identity.updater_endpoint_base);
  EXPECT_EQ(build.public_key, identity.updater_public_key);
  EXPECT_EQ(wire_name(build.surface), identity.surface);
  EXPECT_EQ(wire_name(build.default_ring), identity.default_ring);
  EXPECT_EQ(build.arch, identity.arch);
}

// The analytics envelope names the processor the updater asks the update
// stream for: one build constant, whatever the processor.
TEST(BuildConstants, TheAnalyticsEnvelopeNamesTheUpdatersProcessor) {
  const auto build = compiled_build_constants();
  ASSERT_FALSE(build.arch.empty());
  for (const auto surface : {analytics::AnalyticsSurface::Full, analytics::AnalyticsSurface::Public}) {
    const auto envelope = analytics::event_envelope_properties(analytics::AnalyticsEmitter::Desktop, surface);
    ASSERT_TRUE(envelope.contains("arch"));
    EXPECT_EQ(envelope.at("arch"), json::Value::string(build.arch));
  }
}

} // namespace
} // namespace zel::desktop_update
