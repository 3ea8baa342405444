// JSON-lines export: sorted keys, recoveries after events, the record row, and
// no output inside the configuration directory.
#include "support.hpp"
#include "zel/analytics_local/bootstrap.hpp"
#include "zel/analytics_local/export.hpp"

namespace zel::analytics_local::testing {
namespace {

class Export : public StoreDir {};

TEST_F(Export, EventsThenRecoveriesWithSortedKeysAndOneRecordRow) {
  { ASSERT_TRUE(open_store_with_recovery(dir_)); }
  ASSERT_TRUE(repair_local_store(dir_, "settings repair", true));
  auto store = open_store_for_export(dir_).value();
  StoredEvent e;
  e.event_id = "0190a8f4-0000-7000-8000-000000000001";
  e.occurred_at_ms = 42;
  e.installation_id = "0190a8f4-0000-4000-8000-000000000002";
  e.name = "app_started";
  e.surface = "full";
  e.emitter = "desktop";
  e.properties_json = R"({"b":1,"a":{"z":true,"y":"\u00e9"}})";
  ASSERT_TRUE(store.append(e));
  const fs::path out = root_ / "exports" / "events.jsonl";
  write_file(root_ / "old.jsonl", "old");
  auto summary = export_local_store(store, out, std::nullopt, std::nullopt);
  ASSERT_TRUE(summary) << summary.error().text();
  EXPECT_EQ(summary->event_count, 1u);
  EXPECT_EQ(summary->high_water_seq, 1);
  const std::string text = read_file(out);
  const auto newline = text.find('\n');
  const std::string first = text.substr(0, newline);
  EXPECT_TRUE(first.starts_with(
      R"({"emitter":"desktop","eventId":"0190a8f4-0000-7000-8000-000000000001",)"
      R"("eventName":"app_started","installationId":"0190a8f4-0000-4000-8000-000000000002",)"
      R"("occurredAtMs":42,"properties":{"a":{"y":"é","z":true},"b":1},"recordedAtMs":)"))
      << first;
  EXPECT_TRUE(first.ends_with(R"(,"schemaVersion":1,"seq":1,"surface":"full"})")) << first;
  const std::string second = text.substr(newline + 1);
  EXPECT_TRUE(second.starts_with(R"({"quarantinedName":"product-analytics.db.corrupt-)")) << second;
  EXPECT_NE(second.find(R"("reason":"settings repair","recordType":"storeRecovered","recoveredAtMs":)"),
            std::string::npos);
  EXPECT_TRUE(second.ends_with("}\n"));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
  EXPECT_EQ(store.with_connection([](sqlcipher::Connection& c) {
    auto s =
        c.prepare(
             "SELECT count(*) FROM analytics_exports WHERE output_name = 'jsonl' AND event_count = 1 AND "
             "high_water_seq = 1")
            .value();
    (void)s.step();
    return s.integer(0).value();
  }),
            1);
  for (const auto& entry : fs::directory_iterator(root_ / "exports")) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".tmp")) << entry.path();
  }
}

TEST_F(Export, EmptyStoreWritesAnEmptyFileOverTheOldOne) {
  auto store = open_store_with_recovery(dir_).value();
  const fs::path out = root_ / "events.jsonl";
  write_file(out, "previous contents");
  auto summary = export_local_store(store, out, std::nullopt, std::nullopt).value();
  EXPECT_EQ(summary.event_count, 0u);
  EXPECT_EQ(summary.high_water_seq, 0);
  EXPECT_EQ(read_file(out), "");
}

TEST_F(Export, RefusesTargetsInsideTheConfigurationDirectory) {
  auto store = open_store_with_recovery(dir_).value();
  fs::create_directories(root_ / "elsewhere");
  fs::create_symlink(dir_ / "product-analytics.db", root_ / "elsewhere" / "link.jsonl");
  fs::create_directory_symlink(dir_, root_ / "dirlink");
  const std::string canonical = fs::canonical(dir_).string();
  for (const fs::path& target :
       {dir_ / "out.jsonl", dir_ / "sub" / "out.jsonl", root_ / "elsewhere" / "link.jsonl",
        root_ / "dirlink" / "x.jsonl", dir_ / "product-analytics.db"}) {
    auto refused = export_local_store(store, target, std::nullopt, std::nullopt);
    ASSERT_FALSE(refused) << target;
    EXPECT_EQ(refused.error().text(), "refusing to export local analytics into Zel's config directory " +
                                          canonical + ": " + target.string());
  }
  EXPECT_FALSE(fs::exists(dir_ / "out.jsonl"));
  EXPECT_TRUE(fs::exists(dir_ / "product-analytics.db"));
  EXPECT_TRUE(store.status());
  // A sibling whose name merely begins with the directory's name is outside.
  EXPECT_TRUE(export_local_store(store, root_ / "config-out" / "x.jsonl", std::nullopt, std::nullopt));
}

} // namespace
} // namespace zel::analytics_local::testing
