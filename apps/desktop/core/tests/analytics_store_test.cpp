// The settings page's analytics commands over a real configuration directory:
// mode checks before any file is touched, the consent switch, the local
// store's status view, and an export only to a target picked in the save dialog.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "zel/analytics_local/sink.hpp"
#include "zel/desktop/core/analytics_store.hpp"
#include "zel/json/codec.hpp"

namespace zel::desktop {
namespace {

namespace fs = std::filesystem;

class AnalyticsStore : public ::testing::Test {
protected:
  void SetUp() override {
    ::unsetenv("ZEL_SECRET_STORE");
    ::unsetenv("ZEL_ANALYTICS_KEY_HEX");
    std::string tmpl = (fs::temp_directory_path() / "zel-analytics-store-XXXXXX").string();
    root_ = ::mkdtemp(tmpl.data());
    dir_ = root_ / "config";
    policy_ = analytics::open_analytics_policy(dir_, true).value();
  }
  void TearDown() override { fs::remove_all(root_); }
  AnalyticsSettings settings(std::string_view mode, bool managed_disabled = false) {
    return {mode, managed_disabled, dir_, policy_};
  }
  fs::path root_, dir_;
  std::shared_ptr<analytics::AnalyticsPolicy> policy_;
  PickedFiles picked_;
};

TEST_F(AnalyticsStore, CloudDeploymentHasNoLocalPartAndRefusesExportAndRepair) {
  auto status = analytics_status_view(settings("posthog")).value();
  EXPECT_EQ(json::to_compact_text(status),
            R"({"mode":"posthog","enabled":true,"managedDisabled":false,"local":null})");
  EXPECT_EQ(export_local_analytics(settings("posthog"), picked_, (root_ / "x.jsonl").string()).error(),
            "local analytics export is available only for customer-hosted Orvo");
  EXPECT_EQ(repair_local_analytics(settings("posthog")).error(),
            "local analytics repair is available only for customer-hosted Orvo");
  EXPECT_FALSE(fs::exists(dir_ / "product-analytics.db"));
}

TEST_F(AnalyticsStore, ConsentSwitchHonoursPolicyAndMode) {
  EXPECT_EQ(set_analytics_enabled(settings("posthog", true), true).error(),
            "analytics is disabled by administrator policy");
  ASSERT_TRUE(set_analytics_enabled(settings("posthog", true), false));
  auto status = analytics_status_view(settings("posthog", true)).value();
  EXPECT_FALSE(status.enabled);
  EXPECT_TRUE(status.managed_disabled);
  EXPECT_EQ(set_analytics_enabled(settings("off"), true).error(),
            "analytics is unavailable for this deployment");
  AnalyticsSettings no_policy{"posthog", false, dir_, nullptr};
  EXPECT_EQ(set_analytics_enabled(no_policy, false).error(), "analytics policy is unavailable");
  EXPECT_FALSE(analytics_status_view(no_policy).value().enabled);
  ASSERT_TRUE(set_analytics_enabled(settings("posthog"), true));
  EXPECT_TRUE(analytics_status_view(settings("posthog")).value().enabled);
}

TEST_F(AnalyticsStore, LocalStatusCountsStoredEventsAndExportNeedsAPickedTarget) {
  {
    auto sink = analytics_local::start_local_analytics_store(dir_).value();
    for (int i = 0; i < 12; ++i) {
      analytics::AnalyticsEvent event;
      event.name = "product_area_opened";
      event.event_id = platform::Uuid::time_ordered_v7(1'700'000'000'000 + i);
      event.installation_id = platform::Uuid::random_v4();
      event.occurred_at_ms = 1'700'000'000'000 + i;
      ASSERT_TRUE(sink->capture_durable(event));
    }
    // The status opens its own connection beside the running writer.
    EXPECT_EQ(analytics_status_view(settings("local")).value().local->event_count, 12.0);
    EXPECT_TRUE(
        repair_local_analytics(settings("local"))
            .error()
            .starts_with(
                "local analytics recovery is unavailable while another Zel process has the store open: "));
  }
  const std::string text = json::to_compact_text(analytics_status_view(settings("local")).value());
  EXPECT_TRUE(text.starts_with(
      R"({"mode":"local","enabled":true,"managedDisabled":false,"local":{"eventCount":12.0,)"))
      << text;
  EXPECT_NE(
      text.find(
          R"("retentionDays":365,"maxLogicalBytes":104857600.0,"keyProtection":"same_root_file_degraded",)"
          R"("droppedEvents":0.0,"writeErrors":0.0,"lastRecovery":null})"),
      std::string::npos)
      << text;

  const fs::path out = root_ / "exports" / "events.jsonl";
  fs::create_directories(out.parent_path());
  EXPECT_EQ(export_local_analytics(settings("local"), picked_, out.string()).error(),
            "local analytics export writes only to a file chosen in the save dialog: " + out.string());
  EXPECT_FALSE(fs::exists(out));
  picked_.remember_save_target(out.string());
  EXPECT_EQ(export_local_analytics(settings("local"), picked_, out.string()).value(), 12.0);
  const fs::path inside = dir_ / "events.jsonl";
  picked_.remember_save_target(inside.string());
  EXPECT_EQ(export_local_analytics(settings("local"), picked_, inside.string()).error(),
            "refusing to export local analytics into Zel's config directory " + fs::canonical(dir_).string() +
                ": " + inside.string());
  EXPECT_EQ(repair_local_analytics(settings("local")).error(),
            "local analytics database failed: the local analytics database is healthy \u2014 pass force to "
            "discard it "
            "anyway");
}

} // namespace
} // namespace zel::desktop
