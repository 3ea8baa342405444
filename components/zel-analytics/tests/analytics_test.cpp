#include <gtest/gtest.h>

#include "test_files.hpp"

#include <filesystem>
#include <fstream>

#include "zel/analytics/client.hpp"

namespace a = zel::analytics;
namespace fs = std::filesystem;
using zel::platform::Uuid;

namespace {

fs::path analytics_dir(const std::string& name) {
  return zel::analytics::testing::fresh_dir("zel-analytics-", name);
}
using zel::analytics::testing::slurp;

void put(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct NullSink final : a::AnalyticsSink {
  std::expected<void, a::AnalyticsError> capture(const a::AnalyticsEvent&) override { return {}; }
  std::expected<void, a::AnalyticsError> capture_durable(const a::AnalyticsEvent&) override { return {}; }
  void flush() override {}
  void shutdown() override { ++shutdowns; }
  int shutdowns = 0;
};

} // namespace

TEST(Uuid, ParsesTheFourFormsAndMakesVersionedIds) {
  const auto id = Uuid::parse("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b");
  ASSERT_TRUE(id);
  EXPECT_EQ(Uuid::parse("0190A1B2C3D47E5F8A9B0C1D2E3F4A5B"), id);
  EXPECT_EQ(Uuid::parse("{0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b}"), id);
  EXPECT_EQ(Uuid::parse("urn:uuid:0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"), id);
  EXPECT_FALSE(Uuid::parse("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5"));
  EXPECT_FALSE(Uuid::parse("0190a1b2xc3d4-7e5f-8a9b-0c1d2e3f4a5b"));
  const Uuid v7 = Uuid::time_ordered_v7(0x0123456789AB);
  EXPECT_TRUE(v7.text().starts_with("01234567-89ab-7"));
  EXPECT_NE(Uuid::time_ordered_v7(5), Uuid::time_ordered_v7(5));
  EXPECT_EQ(Uuid::random_v4().text()[14], '4');
}

TEST(AnalyticsError, Texts) {
  using S = a::AnalyticsSurface;
  using E = a::AnalyticsEmitter;
  EXPECT_EQ(a::AnalyticsError::not_allowed("setup_state_observed", S::Full, E::Desktop).text(),
            "analytics event setup_state_observed cannot be emitted from Full/Desktop");
  EXPECT_EQ(a::AnalyticsError::not_allowed(std::nullopt, S::Daemon, E::Desktop).text(),
            "analytics surface Daemon is incompatible with emitter Desktop");
  EXPECT_EQ(a::AnalyticsError::sink_rejected("PostHog analytics transport is shut down").text(),
            "analytics sink rejected the event: PostHog analytics transport is shut down");
  EXPECT_EQ(a::AnalyticsError::encode_event("invalid event timestamp").text(),
            "could not encode PostHog event: invalid event timestamp");
}

TEST(AnalyticsClient, RefusesMixedPairsAndStartsWithItsOwnConsent) {
  auto sink = std::make_shared<NullSink>();
  auto identity = std::make_shared<a::InstallationIdentity>("/nonexistent", Uuid::random_v4());
  using S = a::AnalyticsSurface;
  using E = a::AnalyticsEmitter;
  EXPECT_FALSE(a::AnalyticsClient::create(identity, sink, S::Daemon, E::Desktop));
  EXPECT_FALSE(a::AnalyticsClient::create(identity, sink, S::Full, E::Daemon));
  EXPECT_TRUE(a::AnalyticsClient::create(identity, sink, S::Daemon, E::Daemon));
  auto client = a::AnalyticsClient::create(identity, sink, S::Full, E::Desktop);
  ASSERT_TRUE(client);
  EXPECT_FALSE((*client)->consent()->path);
  EXPECT_TRUE((*client)->consent()->flag);
  (*client)->shutdown();
  EXPECT_EQ(sink->shutdowns, 1);
}

TEST(InstallationIdentity, CreatedOnceAndReadInEveryAcceptedForm) {
  const fs::path dir = analytics_dir("identity") / "nested";
  auto opened = a::open_installation_identity(dir);
  ASSERT_TRUE(opened) << opened.error().text();
  const std::string written = slurp(dir / "analytics-installation-id");
  ASSERT_EQ(written.size(), 37u);
  EXPECT_EQ(written, (*opened)->load().text() + "\n");
  EXPECT_TRUE(fs::exists(dir / "analytics-installation-id.lock"));
  auto again = a::open_installation_identity(dir);
  ASSERT_TRUE(again);
  EXPECT_EQ((*again)->load(), (*opened)->load());

  const std::string tolerant = "  {0190A1B2-C3D4-7E5F-8A9B-0C1D2E3F4A5B}\u00a0\r\n\n \n";
  put(dir / "analytics-installation-id", tolerant);
  auto tolerated = a::open_installation_identity(dir);
  ASSERT_TRUE(tolerated);
  EXPECT_EQ((*tolerated)->load().text(), "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b");
  EXPECT_EQ(slurp(dir / "analytics-installation-id"), tolerant);
}

TEST(InstallationIdentity, ReplacesTextWithoutIdentityButNeverNonUtf8) {
  const fs::path dir = analytics_dir("rotate");
  fs::create_directories(dir);
  for (const std::string bad :
       {"", "\n\n", "not a uuid",
        "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b\n0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5c\n"}) {
    put(dir / "analytics-installation-id", bad);
    auto opened = a::open_installation_identity(dir);
    ASSERT_TRUE(opened) << opened.error().text();
    EXPECT_EQ(slurp(dir / "analytics-installation-id"), (*opened)->load().text() + "\n");
  }
  put(dir / "analytics-installation-id", "\xff\xfe");
  auto refused = a::open_installation_identity(dir);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text(), "analytics identity I/O failed at " +
                                        (dir / "analytics-installation-id").string() +
                                        ": stream did not contain valid UTF-8");
  EXPECT_EQ(slurp(dir / "analytics-installation-id"), "\xff\xfe");
}

TEST(InstallationIdentity, LoadFollowsTheFileAndKeepsTheLastOnFailure) {
  const fs::path dir = analytics_dir("follow");
  auto opened = a::open_installation_identity(dir);
  ASSERT_TRUE(opened);
  const Uuid first = (*opened)->load();
  fs::remove(dir / "analytics-installation-id");
  EXPECT_EQ((*opened)->load(), first);
  EXPECT_FALSE(fs::exists(dir / "analytics-installation-id"));
  put(dir / "analytics-installation-id", "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b\n");
  EXPECT_EQ((*opened)->load().text(), "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b");
}

TEST(Contract, FrontendEventsBecomeTheirContractEvents) {
  using namespace a;
  EXPECT_EQ(event_name(to_product_event(frontend_event::ProductAreaOpened{ProductArea::Sonar})),
            "product_area_opened");
  const ProductEvent added = to_product_event(frontend_event::ParticipantAddedToRoom{ParticipantKind::Agent});
  ASSERT_TRUE(std::holds_alternative<product::ParticipantAddedToRoom>(added));
  EXPECT_EQ(std::get<product::ParticipantAddedToRoom>(added).actor, ParticipantKind::User);
  EXPECT_EQ(event_name(product::DaemonBackgroundSettingChanged{}), "daemon_background_setting_changed");
}
