#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "zel/analytics/capture.hpp"
#include "zel/analytics/log.hpp"
#include "zel/analytics/transport.hpp"
#include "zel/test/ingest_stub.hpp"
#include "zel/test/pki.hpp"

namespace a = zel::analytics;
using zel::platform::Uuid;
using zel::test::IngestStub;
using namespace std::chrono_literals;

namespace {

constexpr char kKey[] = "phc_TestKey0123456789";

a::PostHogTransportConfig config_for(const IngestStub& stub) {
  a::PostHogTransportConfig config{kKey, stub.endpoint(), true, {}};
  config.ingestion.linger = 10ms;
  config.ingestion.retry_backoff = 10ms;
  config.ingestion.request_timeout = 5000ms;
  config.ingestion.shutdown_limit = 3000ms;
  return config;
}

a::AnalyticsEvent event_named(std::string name, std::int64_t at = 1'700'000'000'123) {
  a::AnalyticsEvent e;
  e.name = std::move(name);
  e.event_id = Uuid::time_ordered_v7(at);
  e.installation_id = Uuid::random_v4();
  e.occurred_at_ms = at;
  e.properties["launch_mode"] = zel::json::Value::string("tray");
  e.properties["$lib"] = zel::json::Value::string("leaks");
  e.properties["$insert_id"] = zel::json::Value::string(e.event_id.text());
  return e;
}

} // namespace

TEST(Transport, ProjectKeyEndpointAndPropertyRules) {
  const auto refused = [](std::string key, std::string endpoint = "https://ingest.example") {
    auto t = a::PostHogTransport::create({std::move(key), std::move(endpoint), true, {}});
    return t ? std::string("ok") : t.error().text();
  };
  EXPECT_EQ(refused("phc_"), "invalid PostHog project token");
  EXPECT_EQ(refused("phc_abc-def"), "invalid PostHog project token");
  EXPECT_EQ(refused("phx_abcdef"), "invalid PostHog project token");
  EXPECT_EQ(refused("phc_abc\xc3\xa9"), "invalid PostHog project token");
  EXPECT_EQ(refused("phc_aBc123"), "ok");
  EXPECT_EQ(refused("phc_aBc123", "http://ingest.example"), "test analytics endpoint must be loopback HTTP");
  EXPECT_EQ(refused("phc_aBc123", "http://127.0.0.1:9"), "ok");
  EXPECT_TRUE(a::compiled_project_key().starts_with("phc_"));
  EXPECT_TRUE(
      a::default_transport_config(std::string(a::compiled_project_key())).endpoint.starts_with("https://"));

  EXPECT_FALSE(a::is_allowed_property("app_started", "$lib"));
  EXPECT_TRUE(a::is_allowed_property("app_started", "launch_mode"));
  EXPECT_TRUE(a::is_allowed_property("app_started", "$geoip_disable"));
  EXPECT_TRUE(a::is_allowed_property("app_started", ""));
  EXPECT_FALSE(a::is_allowed_property("$exception", "launch_mode"));
  EXPECT_TRUE(a::is_allowed_property("$exception", "error_class"));
  EXPECT_TRUE(a::is_allowed_property("$Exception", "launch_mode"));
}

TEST(Transport, DeliversFilteredGzippedBatchesAndRetriesServerErrors) {
  IngestStub stub(kKey);
  stub.fail_next(2);
  auto transport = *a::PostHogTransport::create(config_for(stub));
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(transport->capture(event_named("app_started")));
  ASSERT_TRUE(stub.wait_for_events(3, 5s));
  const auto batches = stub.batches();
  const zel::json::Value& first = batches.front().events.front();
  EXPECT_EQ(first.find("event")->as_string(), "app_started");
  EXPECT_EQ(first.find("timestamp")->as_string(), "2023-11-14T22:13:20.123Z");
  EXPECT_EQ(first.find("uuid")->as_string().size(), 36u);
  const zel::json::Value* properties = first.find("properties");
  ASSERT_TRUE(properties);
  EXPECT_TRUE(properties->find("launch_mode"));
  EXPECT_TRUE(properties->find("$insert_id"));
  EXPECT_FALSE(properties->find("$lib"));
  EXPECT_EQ(stub.requests(), 2u + batches.size());

  auto bad = a::PostHogTransport::create({"phc_WrongKey", stub.endpoint(), true, config_for(stub).ingestion});
  std::atomic<int> failures{0};
  a::set_analytics_log([&](std::string_view target, std::string_view message, std::string_view) {
    if (target == "zel_analytics::transport" && message == "PostHog analytics delivery failed") ++failures;
  });
  ASSERT_TRUE((*bad)->capture(event_named("app_started")));
  (*bad)->shutdown();
  a::set_analytics_log({});
  EXPECT_EQ(stub.refused(), 1u);
  EXPECT_EQ(failures, 1);
}

TEST(Transport, ShutdownRefusesLaterCapturesAndBadTimesAreRefused) {
  IngestStub stub(kKey);
  auto transport = *a::PostHogTransport::create(config_for(stub));
  auto far = transport->capture(event_named("app_started", INT64_MAX));
  ASSERT_FALSE(far);
  EXPECT_EQ(far.error().text(), "could not encode PostHog event: invalid event timestamp");
  ASSERT_TRUE(transport->capture(event_named("app_started")));
  transport->shutdown();
  EXPECT_EQ(stub.events(), 1u); // what it held went out before it stopped
  auto late = transport->capture(event_named("app_started"));
  ASSERT_FALSE(late);
  EXPECT_EQ(late.error().text(),
            "analytics sink rejected the event: PostHog analytics transport is shut down");
  transport->shutdown();
}

TEST(Transport, AtShutdownAFailingBatchIsTriedOnceNotRetried) {
  IngestStub stub(kKey);
  stub.fail_next(5);
  auto config = config_for(stub);
  config.ingestion.retry_backoff = 400ms;
  config.ingestion.linger = 2000ms; // the event is still held when shutdown begins
  auto transport = *a::PostHogTransport::create(config);
  ASSERT_TRUE(transport->capture(event_named("app_started")));
  const auto start = std::chrono::steady_clock::now();
  transport->shutdown();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 400ms);
  EXPECT_EQ(stub.requests(), 1u);
}

TEST(Transport, FlushAgainstAStalledServiceReturnsWithinHalfASecond) {
  IngestStub stub(kKey);
  stub.stall(true);
  auto config = config_for(stub);
  config.ingestion.request_timeout = 3000ms;
  config.ingestion.shutdown_limit = 1000ms;
  auto transport = *a::PostHogTransport::create(config);
  ASSERT_TRUE(transport->capture(event_named("app_started")));
  const auto start = std::chrono::steady_clock::now();
  transport->flush();
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, 450ms);
  EXPECT_LT(waited, 1000ms);
  transport->shutdown(); // bounded by the shutdown limit, not the request timeout
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);
}

TEST(Transport, DeliversOverTlsWithTheTestAuthority) {
  zel::test::shared_pki().trust();
  IngestStub stub(kKey, IngestStub::Transport::Tls);
  auto config = a::default_transport_config(kKey);
  config.endpoint = stub.endpoint();
  config.ingestion.linger = 10ms;
  auto transport = *a::PostHogTransport::create(config);
  ASSERT_TRUE(transport->capture(event_named("app_started")));
  transport->flush();
  ASSERT_TRUE(stub.wait_for_events(1, 5s));
  transport->shutdown();
}
