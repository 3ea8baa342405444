// The keyed, verified database: creation, keys, unreadable files, append with
// retention, counters and status.
#include "support.hpp"
#include "zel/analytics_local/bootstrap.hpp"
#include "zel/analytics_local/store.hpp"
#include "zel/secure_store/analytics_key.hpp"

namespace zel::analytics_local::testing {
namespace {

StoredEvent event(std::string id, std::string properties = "{}") {
  StoredEvent e;
  e.event_id = std::move(id);
  e.occurred_at_ms = 1'700'000'000'000;
  e.installation_id = "0190a8f4-0000-7000-8000-000000000001";
  e.name = "a";
  e.surface = "full";
  e.emitter = "desktop";
  e.properties_json = std::move(properties);
  return e;
}

std::string uuid(int n) {
  char text[37];
  std::snprintf(text, sizeof text, "0190a8f4-0000-7000-8000-%012d", n);
  return text;
}

std::int64_t scalar(LocalAnalyticsStore& store, std::string_view query) {
  return store.with_connection([&](sqlcipher::Connection& c) {
    auto stmt = c.prepare(query).value();
    EXPECT_TRUE(stmt.step().value());
    return stmt.integer(0).value();
  });
}

TEST_F(StoreDir, FirstOpenCreatesAnEncryptedWalStoreUnderANewFileKey) {
  auto store = open_store_with_recovery(dir_);
  ASSERT_TRUE(store) << store.error().text();
  EXPECT_EQ(scalar(*store, "PRAGMA user_version"), 1);
  EXPECT_EQ(scalar(*store, "PRAGMA auto_vacuum"), 2); // incremental
  EXPECT_EQ(
      scalar(*store, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name LIKE 'analytics_%'"),
      5);
  auto status = store->status().value();
  EXPECT_EQ(status.event_count, 0u);
  EXPECT_EQ(status.logical_bytes, 0u);
  EXPECT_EQ(status.key_protection, "same_root_file_degraded");
  EXPECT_FALSE(status.last_recovery);
  EXPECT_GT(status.physical_bytes, 0u);
  EXPECT_TRUE(fs::exists(db().string() + "-wal"));
  EXPECT_TRUE(fs::exists(dir_ / "product-analytics.bootstrap.lock"));
  EXPECT_TRUE(fs::exists(dir_ / "product-analytics.store.lock"));
  ASSERT_TRUE(store->append(event(uuid(1), R"({"secret_marker":"plaintext-4711"})")));
  store->checkpoint();
  const std::string bytes = read_file(db());
  EXPECT_NE(bytes.substr(0, 15), "SQLite format 3");
  EXPECT_EQ(bytes.find("plaintext-4711"), std::string::npos);
  EXPECT_EQ(read_file(db().string() + "-wal").find("plaintext-4711"), std::string::npos);
}

TEST_F(StoreDir, ExistingDatabaseWithoutItsKeyIsKeyUnavailableAndUntouched) {
  { ASSERT_TRUE(open_store_with_recovery(dir_)); }
  const std::string before = read_file(db());
  fs::remove_all(dir_ / "analytics-secrets");
  auto opened = open_store_with_recovery(dir_);
  ASSERT_FALSE(opened);
  EXPECT_TRUE(opened.error().is<KeyUnavailable>());
  EXPECT_EQ(opened.error().text(), "the encrypted analytics database exists but its key is unavailable in "
                                   "the configured secret backend: " +
                                       db().string());
  EXPECT_FALSE(fs::exists(dir_ / "analytics-secrets")); // no key was made for an existing file
  EXPECT_EQ(read_file(db()), before);
  EXPECT_EQ(check_store_health(dir_).kind, StoreHealthKind::KeyUnavailable);
}

TEST_F(StoreDir, WrongKeyIsQuarantinedNeverDeletedAndRecreatedUnderTheSameKey) {
  const std::string admin(64, 'C');
  ::setenv("ZEL_ANALYTICS_KEY_HEX", admin.c_str(), 1);
  {
    auto store = open_store_with_recovery(dir_).value();
    EXPECT_EQ(store.status().value().key_protection, "admin_provided");
    ASSERT_TRUE(store.append(event(uuid(1))));
  }
  ::unsetenv("ZEL_ANALYTICS_KEY_HEX");
  const std::string old_bytes = read_file(db());
  ASSERT_TRUE(secure_store::FileSecretProvider(dir_ / "analytics-secrets")
                  .write(secure_store::analytics_key_name(dir_), std::string(64, 'd')));
  EXPECT_EQ(check_store_health(dir_).kind, StoreHealthKind::Unreadable);
  auto direct = open_store_for_export(dir_);
  ASSERT_FALSE(direct);
  EXPECT_EQ(direct.error().text(), "local analytics database is unreadable (corrupt file or wrong key): " +
                                       db().string() + " \u2014 run `zel analytics repair`");

  auto store = open_store_with_recovery(dir_);
  ASSERT_TRUE(store) << store.error().text();
  auto status = store->status().value();
  EXPECT_EQ(status.event_count, 0u);
  ASSERT_TRUE(status.last_recovery);
  EXPECT_EQ(status.last_recovery->reason, "unreadable at open");
  const std::string name = status.last_recovery->quarantined_name;
  EXPECT_TRUE(name.starts_with("product-analytics.db.corrupt-"));
  EXPECT_EQ(read_file(dir_ / name), old_bytes);
  EXPECT_FALSE(fs::exists(dir_ / "product-analytics.recovery-pending.json"));
  const auto lines = log();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            "warn local analytics store was unreadable; quarantined and recreated empty quarantined=" + name);
}

TEST_F(StoreDir, DamagedPageIsUnreadable) {
  {
    auto store = open_store_with_recovery(dir_).value();
    for (int i = 0; i < 200; ++i)
      ASSERT_TRUE(store.append(event(uuid(i), R"({"k":")" + std::string(500, 'x') + "\"}")));
  }
  {
    std::fstream f(db(), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4096 * 5 + 100);
    const std::string junk(2000, '\x5a');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  EXPECT_EQ(check_store_health(dir_).kind, StoreHealthKind::Unreadable);
  auto export_open = open_store_for_export(dir_);
  ASSERT_FALSE(export_open);
  EXPECT_TRUE(export_open.error().is<UnreadableDatabase>());
}

TEST_F(StoreDir, AppendStoresOnceMeasuresThePayloadAndPrunesByAge) {
  auto store = open_store_with_recovery(dir_).value();
  EXPECT_EQ(payload_bytes(event(uuid(1))), 224u);
  auto negative = event(uuid(1));
  negative.occurred_at_ms = -1'700'000'000'000;
  EXPECT_EQ(payload_bytes(negative), 225u);
  ASSERT_TRUE(store.append(event(uuid(1))));
  ASSERT_TRUE(store.append(event(uuid(1))));
  EXPECT_EQ(scalar(store, "SELECT count(*) FROM analytics_events"), 1);
  EXPECT_EQ(store.with_connection([](sqlcipher::Connection& c) {
    auto s = c.prepare("SELECT properties_json FROM analytics_events").value();
    (void)s.step();
    return s.text(0).value();
  }),
            "{}");
  // Rows recorded exactly at the limit stay; one millisecond older go.
  ASSERT_TRUE(store.with_connection([](sqlcipher::Connection& c) {
    return c.exec("INSERT INTO analytics_events (event_id, occurred_at_ms, recorded_at_ms, installation_id, "
                  "event_name, surface, "
                  "emitter, schema_version, properties_json, payload_bytes) VALUES "
                  "('old', 0, 1, 'i', 'a', 'full', 'desktop', 1, '{}', 2), ('older', 0, 0, 'i', 'a', 'full', "
                  "'desktop', 1, '{}', "
                  "2);"
                  "UPDATE analytics_events SET recorded_at_ms = (SELECT max(recorded_at_ms) FROM "
                  "analytics_events) + 100 - "
                  "31536000000 WHERE event_id = 'old';"
                  "UPDATE analytics_events SET recorded_at_ms = (SELECT recorded_at_ms FROM analytics_events "
                  "WHERE event_id = "
                  "'old') - 1 WHERE event_id = 'older';");
  }));
  std::this_thread::sleep_for(std::chrono::milliseconds(101));
  ASSERT_TRUE(store.append(event(uuid(2))));
  EXPECT_EQ(scalar(store, "SELECT count(*) FROM analytics_events WHERE event_id = 'older'"), 0);
  EXPECT_EQ(scalar(store, "SELECT count(*) FROM analytics_events"),
            2); // uuid(1), uuid(2); 'old' aged out too
}

// The size rule reads `payload_bytes`, so large rows are laid down by their
// recorded sizes (building 100 MiB of properties costs seconds under ASan).
TEST_F(StoreDir, SizeRetentionDropsTheOldestRowsPastTheCap) {
  auto store = open_store_with_recovery(dir_).value();
  const auto put = [&](std::string_view id, std::int64_t mib) {
    ASSERT_TRUE(store.with_connection([&](sqlcipher::Connection& c) {
      return c.run("INSERT INTO analytics_events (event_id, occurred_at_ms, recorded_at_ms, installation_id, "
                   "event_name, "
                   "surface, emitter, schema_version, properties_json, payload_bytes) VALUES (?1, 0, "
                   "9000000000000, 'i', 'a', "
                   "'full', 'desktop', 1, '{}', ?2)",
                   {id, mib * 1024 * 1024});
    }));
  };
  put("sixty", 60);
  put("thirty", 30);
  put("twenty", 20);
  ASSERT_TRUE(store.append(event(uuid(1))));
  EXPECT_EQ(scalar(store, "SELECT count(*) FROM analytics_events WHERE event_id = 'sixty'"), 0);
  EXPECT_EQ(store.status().value().logical_bytes, 50u * 1024 * 1024 + 224);
  put("huge", 101); // alone over the cap: goes with everything older
  ASSERT_TRUE(store.append(event(uuid(2))));
  EXPECT_EQ(scalar(store, "SELECT count(*) FROM analytics_events"), 1);
}

TEST_F(StoreDir, CountersAddUpAndNegativeValuesReadAsZero) {
  auto store = open_store_with_recovery(dir_).value();
  PendingCounters pending;
  store.add_counters(pending); // nothing pending: no transaction
  pending.dropped = 3;
  pending.write_errors = 2;
  store.add_counters(pending);
  pending.dropped = 1;
  store.add_counters(pending);
  EXPECT_EQ(pending.dropped.load(), 0u);
  auto status = store.status().value();
  EXPECT_EQ(status.dropped_events, 4u);
  EXPECT_EQ(status.write_errors, 2u);
  ASSERT_TRUE(store.with_connection(
      [](sqlcipher::Connection& c) { return c.exec("UPDATE analytics_runtime_counters SET value = -5;"); }));
  EXPECT_EQ(store.status().value().dropped_events, 0u);
  // A failed update puts the counts back with one more write error.
  ASSERT_TRUE(
      store.with_connection([](sqlcipher::Connection& c) { return c.exec("PRAGMA query_only = ON;"); }));
  pending.dropped = 3;
  pending.write_errors = 2;
  store.add_counters(pending);
  EXPECT_EQ(pending.dropped.load(), 3u);
  EXPECT_EQ(pending.write_errors.load(), 3u);
  ASSERT_EQ(log().size(), 1u);
  EXPECT_TRUE(log()[0].starts_with("debug local analytics counters could not be persisted error="));
}

TEST_F(StoreDir, SchemaVersionAndExportNamesAreRewrittenAtOpen) {
  {
    auto store = open_store_with_recovery(dir_).value();
    ASSERT_TRUE(store.with_connection([](sqlcipher::Connection& c) {
      return c.exec("PRAGMA user_version = 7; INSERT INTO analytics_exports (exported_at_ms, high_water_seq, "
                    "event_count, "
                    "output_name) VALUES (1, 0, 0, '/home/u/out.jsonl');");
    }));
  }
  auto store = open_store_with_recovery(dir_).value();
  EXPECT_EQ(scalar(store, "PRAGMA user_version"), 1);
  EXPECT_EQ(scalar(store, "SELECT count(*) FROM analytics_exports WHERE output_name = 'jsonl'"), 1);
}

TEST_F(StoreDir, NoStoreDescriptorIsInheritedByAChildProcess) {
  auto store = open_store_with_recovery(dir_).value();
  const std::string out = (root_ / "fds").string();
  const std::string script = "ls -l /proc/self/fd > '" + out + "'";
  const char* argv[] = {"sh", "-c", script.c_str(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawnp(&pid, "sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  ::waitpid(pid, nullptr, 0);
  const std::string fds = read_file(out);
  EXPECT_EQ(fds.find("product-analytics"), std::string::npos) << fds;
}

} // namespace
} // namespace zel::analytics_local::testing
