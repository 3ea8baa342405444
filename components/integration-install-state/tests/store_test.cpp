#include "zel/install_state/store.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace zel::install_state {
namespace {

namespace fs = std::filesystem;

class InstallStateStore : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/zel-install-state-XXXXXX";
    root_ = ::mkdtemp(pattern);
    dir_ = root_ / "state";
  }
  void TearDown() override { fs::remove_all(root_); }

  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  fs::path record_path() const { return dir_ / "integration-install-v1.json"; }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_))
      out.push_back(e.path().filename());
    return out;
  }

  fs::path root_, dir_;
};

TEST(InstallStateDir, RuleOfEachPlatform) {
  using P = PlatformKind;
  const std::optional<std::string> none, empty = "";
  EXPECT_EQ(platform_data_dir(P::Unix, "/h", none, none, none, empty), fs::path("/h/.local/share/zel"));
  EXPECT_EQ(platform_data_dir(P::Unix, "/h", "/x", none, none, "/o"), fs::path("/o"));
  EXPECT_EQ(platform_data_dir(P::Unix, "/h", "/x", none, none, none), fs::path("/x/zel"));
  EXPECT_EQ(platform_data_dir(P::Unix, empty, empty, "/l", none, none), std::nullopt);
  EXPECT_EQ(platform_data_dir(P::Windows, "/h", none, empty, "C:/Users/ana", none),
            fs::path("C:/Users/ana/zel"));
  EXPECT_EQ(platform_data_dir(P::Windows, "/h", none, none, none, none), std::nullopt);
  EXPECT_EQ(platform_data_dir(P::MacOs, "/h", none, none, none, none),
            fs::path("/h/Library/Application Support/zel"));
}

TEST_F(InstallStateStore, WritesTheSharedLayoutAndReadsItBack) {
  IntegrationInstallRecord record;
  record.install_record_revision = 7;
  record.first_scan = FirstScanComplete{};
  record.providers[ProviderKey::Claude].desired = ProviderDesiredState::Enabled;
  ASSERT_TRUE(write_integration_install_record(dir_, record));
  EXPECT_EQ(
      read(record_path()),
      "{\n  \"schemaVersion\": 1,\n  \"installRecordRevision\": 7,\n  \"firstScan\": {\n    \"kind\": "
      "\"complete\"\n  },\n  \"providers\": {\n    \"claude\": {\n      \"desired\": \"enabled\",\n      "
      "\"ownership\": null\n    }\n  },\n  \"cliJournal\": null,\n  \"displacedCliTarget\": null\n}");
  auto back = read_integration_install_record(dir_);
  ASSERT_TRUE(back) << back.error().text();
  EXPECT_EQ(*back, record);

  ASSERT_TRUE(write_integration_install_record(dir_, IntegrationInstallRecord{}));
  EXPECT_NE(read(record_path()).find("\"providers\": {},"), std::string::npos);
  EXPECT_EQ(names(), std::vector<std::string>{"integration-install-v1.json"});
}

TEST_F(InstallStateStore, MissingDamagedAndNewerRecords) {
  auto empty = read_integration_install_record(dir_);
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, IntegrationInstallRecord{});
  EXPECT_FALSE(fs::exists(dir_));

  fs::create_directories(dir_);
  std::ofstream(record_path()) << "";
  auto damaged = read_integration_install_record(dir_);
  ASSERT_FALSE(damaged);
  EXPECT_EQ(damaged.error().kind, IntegrationStateError::Kind::Parse);
  EXPECT_TRUE(damaged.error().text().starts_with("parsing " + record_path().string() + ": "))
      << damaged.error().text();

  std::ofstream(record_path()) << R"({"schemaVersion":2,"installRecordRevision":3})";
  auto newer = read_integration_install_record(dir_);
  ASSERT_FALSE(newer);
  EXPECT_EQ(newer.error().text(), "unsupported integration install schema 2; this build supports 1");

  std::ofstream(record_path()) << R"({"schemaVersion":0,"installRecordRevision":3})";
  auto old = read_integration_install_record(dir_);
  ASSERT_TRUE(old);
  EXPECT_EQ(old->schema_version, 0u);

  fs::remove(record_path());
  fs::create_directory(record_path());
  auto unreadable = read_integration_install_record(dir_);
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(unreadable.error().text(), "reading " + record_path().string() + ": Is a directory");
}

TEST_F(InstallStateStore, FailedWritesKeepTheOldFileAndLeaveNoTemporary) {
  IntegrationInstallRecord record;
  ASSERT_TRUE(write_integration_install_record(dir_, record));
  const std::string before = read(record_path());

  record.cli_journal = CliTransactionJournal{};
  record.cli_journal->anchor.symlink_target = "bad \xff";
  auto invalid = write_integration_install_record(dir_, record);
  ASSERT_FALSE(invalid);
  EXPECT_EQ(invalid.error().text(),
            "writing " + record_path().string() + ": path contains invalid UTF-8 characters");
  EXPECT_EQ(read(record_path()), before);

  fs::remove(record_path());
  fs::create_directories(record_path() / "inside");
  auto blocked = write_integration_install_record(dir_, IntegrationInstallRecord{});
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().kind, IntegrationStateError::Kind::Write);
  EXPECT_EQ(names(), std::vector<std::string>{"integration-install-v1.json"});

  IntegrationStateError stale{IntegrationStateError::Kind::StaleRevision, {}, {}, 9, 8};
  EXPECT_EQ(stale.text(), "stale integration install revision: expected 8, found 9");
}

TEST_F(InstallStateStore, LockIsExclusiveWithinAndAcrossProcesses) {
  auto first = lock_integration_install_state(dir_);
  ASSERT_TRUE(first) << first.error().text();
  auto second = lock_integration_install_state(dir_);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().text(), "integration operation is busy");

  // A child process sees the lock too, until it is let go.
  auto child_sees_busy = [&] {
    pid_t pid = ::fork();
    if (pid == 0) {
      auto lock = lock_integration_install_state(dir_);
      ::_exit(!lock && lock.error().kind == IntegrationLockError::Kind::Busy ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  EXPECT_TRUE(child_sees_busy());
  unlock_install_state(*first);
  EXPECT_FALSE(child_sees_busy());
  first = lock_integration_install_state(dir_);
  ASSERT_TRUE(first);
  { auto moved = std::move(*first); }
  EXPECT_TRUE(lock_integration_install_state(dir_));

  std::ofstream(root_ / "file") << "x";
  auto open_failed = lock_integration_install_state(root_ / "file" / "state");
  ASSERT_FALSE(open_failed);
  EXPECT_EQ(open_failed.error().kind, IntegrationLockError::Kind::Open);
  EXPECT_EQ(cli_install_record_path("/s"), fs::path("/s/cli-install.json"));
}

TEST(ProcessStartTime, ProbesFromProc) {
  EXPECT_EQ(process_start_time(0), ProcessStartProbe(ProcessDead{}));
  EXPECT_EQ(process_start_time(4194305), ProcessStartProbe(ProcessDead{}));
  auto self = current_process_identity();
  auto* live = std::get_if<ProcessLive>(&self);
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live->pid, static_cast<std::uint32_t>(::getpid()));
  auto now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
  EXPECT_LE(live->start_ms, now_ms + 1000);
  EXPECT_GT(live->start_ms, now_ms - 600'000);

  // Field 22 counts from the last ')' of the command name.
  std::string stat = "12 (a) b) (c) S";
  for (int field = 4; field <= 21; ++field)
    stat += " 0";
  stat += " 250 0 0";
  EXPECT_EQ(start_ms_from_proc(stat, "cpu 1\nbtime 1000\n", 100), 1'000'000 + 2'500);
  EXPECT_EQ(start_ms_from_proc(stat, "cpu 1\n", 100), std::nullopt);
  EXPECT_EQ(start_ms_from_proc("12 (a) S 1", "btime 5\n", 100), std::nullopt);
}

} // namespace
} // namespace zel::install_state
