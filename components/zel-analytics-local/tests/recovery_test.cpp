// Quarantine through the journal: crash states laid out on disk and resumed,
// refusals that move nothing, pruning, locks held by other processes, repair.
#include "support.hpp"
#include "zel/analytics_local/bootstrap.hpp"
#include "zel/analytics_local/recovery.hpp"

namespace zel::analytics_local::testing {
namespace {

constexpr std::string_view journal_name = "product-analytics.recovery-pending.json";

std::string entry(std::string_view name, std::string_view files, std::string_view phase) {
  return R"({"marker":{"recoveredAtMs":5,"reason":"unreadable at open","quarantinedName":")" +
         std::string(name) + R"("},"files":)" + std::string(files) + R"(,"phase":")" + std::string(phase) +
         "\"}";
}

class Recovery : public StoreDir {
protected:
  void SetUp() override {
    StoreDir::SetUp();
    fs::create_directories(dir_);
  }
  void live(std::string_view suffix, std::string_view bytes = "data") {
    write_file(dir_ / ("product-analytics.db" + std::string(suffix)), bytes);
  }
  bool has(std::string_view name) { return fs::exists(dir_ / name); }
  void journal(std::string_view text) { write_file(dir_ / journal_name, text); }
};

TEST_F(Recovery, QuarantineMovesEveryStoreFileAndWritesTheJournalExactly) {
  live("", "db");
  live("-wal", "wal");
  live("-shm", "shm");
  auto outcome = quarantine_store(dir_, "settings repair");
  ASSERT_TRUE(outcome) << outcome.error().text();
  const std::string n = std::to_string(outcome->recovery.recovered_at_ms);
  EXPECT_EQ(outcome->recovery.quarantined_name, "product-analytics.db.corrupt-" + n);
  ASSERT_EQ(outcome->moved.size(), 3u);
  EXPECT_EQ(read_file(dir_ / ("product-analytics.db.corrupt-" + n)), "db");
  EXPECT_EQ(read_file(dir_ / ("product-analytics.db-wal.corrupt-" + n)), "wal");
  EXPECT_EQ(read_file(dir_ / ("product-analytics.db-shm.corrupt-" + n)), "shm");
  EXPECT_FALSE(has("product-analytics.db"));
  EXPECT_EQ(read_file(dir_ / journal_name),
            R"({"recoveries":[{"marker":{"recoveredAtMs":)" + n +
                R"(,"reason":"settings repair","quarantinedName":"product-analytics.db.corrupt-)" + n +
                R"("},"files":["","-wal","-shm"],"phase":"quarantined"}]})"
                "\n");
  // A second run over the completed journal moves nothing.
  auto again = quarantine_store_files(dir_).value();
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->moved.empty());
  EXPECT_EQ(again->recovery, outcome->recovery);
}

TEST_F(Recovery, MissingDatabaseFailsBeforeTheJournalIsWritten) {
  live("-wal");
  auto failed = quarantine_store(dir_, "unreadable at open");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text(),
            "local analytics database failed: local analytics database disappeared before recovery began");
  EXPECT_FALSE(has(journal_name));
  EXPECT_TRUE(has("product-analytics.db-wal"));
}

// Crash after the journal was written, with the files partly moved: the next
// open finishes the moves under the same name, records it and removes the journal.
TEST_F(Recovery, CrashMidwayIsFinishedByTheNextOpen) {
  live("", "old-db");
  live("-shm", "old-shm");
  write_file(dir_ / "product-analytics.db-wal.corrupt-5", "old-wal");
  journal("{\"recoveries\":[" +
          entry("product-analytics.db.corrupt-5", R"(["","-wal","-shm"])", "quarantining") + "]}\n");
  auto store = open_store_with_recovery(dir_);
  ASSERT_TRUE(store) << store.error().text();
  EXPECT_EQ(read_file(dir_ / "product-analytics.db.corrupt-5"), "old-db");
  EXPECT_EQ(read_file(dir_ / "product-analytics.db-shm.corrupt-5"), "old-shm");
  EXPECT_FALSE(has(journal_name));
  auto status = store->status().value();
  ASSERT_TRUE(status.last_recovery);
  EXPECT_EQ(status.last_recovery->quarantined_name, "product-analytics.db.corrupt-5");
  EXPECT_EQ(status.last_recovery->recovered_at_ms, 5);
  EXPECT_TRUE(log().empty()); // a resumed recovery is no new quarantine
}

// Crash after the open recorded the entry but before it deleted the journal:
// the entry is not recorded twice.
TEST_F(Recovery, RecordedEntryIsNotRecordedTwice) {
  write_file(dir_ / "product-analytics.db.corrupt-5", "old");
  const std::string done = "{\"recoveries\":[" +
                           entry("product-analytics.db.corrupt-5", R"([""])", "quarantined") + "," +
                           entry("product-analytics.db.corrupt-5", R"([""])", "quarantined") + "]}\n";
  journal(done);
  { ASSERT_TRUE(open_store_with_recovery(dir_)); }
  journal(done);
  auto store = open_store_with_recovery(dir_).value();
  EXPECT_EQ(store.with_connection([](sqlcipher::Connection& c) {
    auto s = c.prepare("SELECT count(*) FROM analytics_recoveries").value();
    (void)s.step();
    return s.integer(0).value();
  }),
            1);
  EXPECT_FALSE(has(journal_name));
}

TEST_F(Recovery, InconsistentJournalsMoveNothingAndStay) {
  struct Case {
    std::string journal;
    std::string error;
  };
  const std::string q = "product-analytics.db.corrupt-5";
  const std::vector<Case> cases = {
      {"{\"recoveries\":[" + entry(q, R"([""])", "quarantining") + "]}",
       "local analytics recovery has both live and quarantined copies of " +
           (dir_ / "product-analytics.db").string()},
      {"{\"recoveries\":[" + entry(q, R"(["-WAL"])", "quarantining") + "]}",
       "local analytics recovery journal contains an unknown store file"},
      {"{\"recoveries\":[" + entry("product-analytics.db.corrupt-5/../../escape", R"([""])", "quarantining") +
           "]}",
       "local analytics recovery journal contains an invalid quarantine name"},
      {"{\"recoveries\":[" + entry("other.db.corrupt-5", R"([""])", "quarantining") + "]}",
       "local analytics recovery journal contains an invalid quarantine name"},
      {"{\"recoveries\":[" + entry(q, R"(["-shm"])", "quarantining") + "]}",
       "local analytics recovery lost " + (dir_ / "product-analytics.db-shm").string() +
           " before quarantine completed"},
      {"{\"recoveries\":[" + entry("product-analytics.db.corrupt-6", R"(["-wal"])", "quarantining") + "]}",
       "local analytics recovery did not quarantine the primary database"},
      {"{\"recoveries\":[]}", "local analytics recovery journal is empty"},
      {"{\"recoveries\":null}", "local analytics recovery journal is invalid: invalid type: null, expected a "
                                "sequence at line 1 column 18"},
      {R"({"markers":[{"recoveredAtMs":5,"reason":"r","quarantinedName":"product-analytics.db.corrupt-5"}]})",
       "local analytics recovery journal predates file-set recovery and has both live and quarantined "
       "databases; "
       "leave the files unchanged and recover them manually"},
  };
  for (const auto& c : cases) {
    live("", "live");
    live("-wal", "wal");
    write_file(dir_ / q, "quarantined");
    journal(c.journal);
    auto failed = open_store_with_recovery(dir_);
    ASSERT_FALSE(failed) << c.journal;
    EXPECT_EQ(failed.error().text(), "local analytics database failed: " + c.error) << c.journal;
    EXPECT_EQ(read_file(dir_ / "product-analytics.db"), "live");
    EXPECT_EQ(read_file(dir_ / q), "quarantined");
    EXPECT_EQ(read_file(dir_ / journal_name), c.journal);
    EXPECT_FALSE(has("escape"));
  }
}

TEST_F(Recovery, OpenRefusesWhileAnEntryIsStillQuarantining) {
  // The store opens normally, but a journal entry written after the files moved is not recorded.
  { ASSERT_TRUE(open_store_with_recovery(dir_)); }
  write_file(dir_ / "product-analytics.db.corrupt-5", "q");
  const std::string text = "{\"recoveries\":[" +
                           entry("product-analytics.db.corrupt-5", "[]", "quarantined") + "," +
                           entry("product-analytics.db.corrupt-6", "[]", "quarantining") + "]}";
  journal(text);
  auto shared = lock_store_shared(dir_).value();
  auto failed = LocalAnalyticsStore::open(dir_, std::move(shared));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text(),
            "local analytics database failed: local analytics recovery has not quarantined every store file");
  EXPECT_EQ(read_file(dir_ / journal_name), text);
}

TEST_F(Recovery, LegacyMarkerBecomesAFileSetEntry) {
  write_file(dir_ / "product-analytics.db.corrupt-5", "q");
  journal(R"({"markers":[[5,"unreadable at open","product-analytics.db.corrupt-5"]]})");
  auto outcome = finish_pending_recovery(dir_);
  ASSERT_TRUE(outcome) << outcome.error().text();
  ASSERT_TRUE(*outcome);
  EXPECT_TRUE((*outcome)->moved.empty());
  EXPECT_EQ(read_file(dir_ / journal_name),
            "{\"recoveries\":[" + entry("product-analytics.db.corrupt-5", "[]", "quarantined") + "]}\n");
}

TEST_F(Recovery, PruningKeepsTheNewestThreeGenerations) {
  for (const char* name : {"product-analytics.db.corrupt-10", "product-analytics.db-wal.corrupt-10",
                           "product-analytics.db.corrupt-20", "product-analytics.db.corrupt-30",
                           "product-analytics.db.corrupt-40", "product-analytics.db.corrupt-50",
                           "product-analytics.db.corrupt-abc", "product-analytics.db.corrupt--5",
                           "other.db.corrupt-7", "product-analytics.db.corrupt-+7"}) {
    write_file(dir_ / name, "x");
  }
  journal("{\"recoveries\":[" + entry("product-analytics.db.corrupt-50", "[]", "quarantined") + "]}");
  auto outcome = quarantine_store_files(dir_).value();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->pruned.size(), 4u);
  for (const char* kept : {"product-analytics.db.corrupt-50", "product-analytics.db.corrupt-40",
                           "product-analytics.db.corrupt-30", "product-analytics.db.corrupt-abc",
                           "product-analytics.db.corrupt--5", "other.db.corrupt-7"}) {
    EXPECT_TRUE(has(kept)) << kept;
  }
  for (const char* gone : {"product-analytics.db.corrupt-20", "product-analytics.db.corrupt-10",
                           "product-analytics.db-wal.corrupt-10", "product-analytics.db.corrupt-+7"}) {
    EXPECT_FALSE(has(gone)) << gone;
  }
}

TEST_F(Recovery, AnotherProcessHoldingTheStoreBlocksEveryMove) {
  ::setenv("ZEL_ANALYTICS_KEY_HEX", std::string(64, 'e').c_str(), 1);
  live("", "not a database at all, just bytes that are long enough to be read as a header....");
  const std::string before = read_file(db());
  LockHolder other(dir_ / "product-analytics.store.lock", true);
  auto started = open_store_with_recovery(dir_);
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().text(),
            "local analytics recovery is unavailable while another Zel process has the store open: " +
                (dir_ / "product-analytics.store.lock").string() +
                " \u2014 stop the desktop and daemon, then retry");
  auto repair = repair_local_store(dir_, "settings repair", true);
  ASSERT_FALSE(repair);
  EXPECT_TRUE(repair.error().is<RecoveryBusy>());
  EXPECT_EQ(read_file(db()), before);
  other.stop();
  // A journal left by a crash stays while another process has the store open.
  journal("{\"recoveries\":[" + entry("product-analytics.db.corrupt-5", R"([""])", "quarantining") + "]}");
  LockHolder again(dir_ / "product-analytics.store.lock", true);
  EXPECT_TRUE(open_store_for_export(dir_).error().is<RecoveryBusy>());
  EXPECT_TRUE(has(journal_name));
  EXPECT_EQ(read_file(db()), before);
}

TEST_F(Recovery, BootstrapLockHeldElsewhereTimesOut) {
  LockHolder other(dir_ / "product-analytics.bootstrap.lock", false);
  const auto start = std::chrono::steady_clock::now();
  auto failed = open_store_with_recovery(dir_);
  ASSERT_FALSE(failed);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(failed.error().text(), "secure storage bootstrap lock timed out at " +
                                       (dir_ / "product-analytics.bootstrap.lock").string());
}

TEST_F(Recovery, RepairRefusesHealthyAndMissingStoresAndQuarantinesOnForce) {
  auto missing = repair_local_store(dir_, "settings repair", false);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text(),
            "local analytics database failed: no local analytics database exists \u2014 nothing to recover");
  { ASSERT_TRUE(open_store_with_recovery(dir_)); }
  {
    auto open = open_store_with_recovery(dir_).value();
    EXPECT_TRUE(repair_local_store(dir_, "settings repair", false).error().is<RecoveryBusy>());
  }
  auto healthy = repair_local_store(dir_, "settings repair", false);
  ASSERT_FALSE(healthy);
  EXPECT_EQ(healthy.error().text(), "local analytics database failed: the local analytics database is "
                                    "healthy \u2014 pass force to discard it anyway");
  auto forced = repair_local_store(dir_, "settings repair", true);
  ASSERT_TRUE(forced) << forced.error().text();
  EXPECT_TRUE(has(forced->recovery.quarantined_name));
  EXPECT_TRUE(has("product-analytics.db"));
  ASSERT_EQ(log().size(), 1u);
  EXPECT_EQ(log()[0], "warn local analytics store quarantined and recreated empty quarantined=" +
                          forced->recovery.quarantined_name + " reason=settings repair");
  auto store = open_store_with_recovery(dir_).value();
  EXPECT_EQ(store.status().value().last_recovery->reason, "settings repair");
}

} // namespace
} // namespace zel::analytics_local::testing
