#include "zel/desktop/base/atomic_file.hpp"

#include <gtest/gtest.h>

#include "zel/platform/replace_file.hpp"

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zel::desktop {
namespace {

namespace fs = std::filesystem;

class AtomicFile : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/zel-atomic-XXXXXX";
    dir_ = ::mkdtemp(pattern);
  }
  void TearDown() override {
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }

  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static SerializeFn text(std::string value) {
    return [value]() -> std::expected<std::string, std::string> { return value; };
  }
  std::vector<std::string> temp_files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().filename().string().starts_with(".zel-desktop-"))
        names.push_back(entry.path().filename());
    return names;
  }

  fs::path dir_;
};

TEST_F(AtomicFile, CreatesParentChainAndReplacesWhole) {
  fs::path target = dir_ / "a" / "b" / "doc.json";
  ASSERT_TRUE(replace_file_atomically(target, text("{\n  \"x\": 1\n}")));
  EXPECT_EQ(read(target), "{\n  \"x\": 1\n}");
  ASSERT_TRUE(replace_file_atomically(target, text("{}")));
  EXPECT_EQ(read(target), "{}");
  EXPECT_TRUE(temp_files().empty());
}

TEST_F(AtomicFile, BareFileNameIsWrittenInTheCurrentDirectory) {
  auto cwd = fs::current_path();
  fs::current_path(dir_);
  auto result = replace_file_atomically("bare.json", text("{}"));
  fs::current_path(cwd);
  ASSERT_TRUE(result);
  EXPECT_EQ(read(dir_ / "bare.json"), "{}");
}

TEST_F(AtomicFile, ErrorTexts) {
  auto root = replace_file_atomically("/", text("{}"));
  ASSERT_FALSE(root);
  EXPECT_EQ(root.error().text(), "/ has no parent directory");

  auto bad = replace_file_atomically(dir_ / "t.json", []() -> std::expected<std::string, std::string> {
    return std::unexpected(std::string("boom"));
  });
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().text(), "could not serialize " + (dir_ / "t.json").string() + ": boom");
  EXPECT_TRUE(temp_files().empty());

  // A parent that is a file cannot be created.
  std::ofstream(dir_ / "file") << "x";
  auto nested = replace_file_atomically(dir_ / "file" / "t.json", text("{}"));
  ASSERT_FALSE(nested);
  EXPECT_TRUE(nested.error().text().starts_with("could not create " + (dir_ / "file").string() + ": "));

  // The writer's own failures carry their text alone; a system error its number too.
  EXPECT_EQ(os_error_text(make_error_code(platform::ReplaceErrc::WriteZero)), "failed to write whole buffer");
  EXPECT_EQ(os_error_text(std::make_error_code(std::errc::no_space_on_device)),
            std::make_error_code(std::errc::no_space_on_device).message() + " (os error 28)");
}

TEST_F(AtomicFile, UnreplaceableTargetKeepsOldContentAndLeavesNoTemporary) {
  // A directory at the target path cannot be replaced by a file.
  fs::create_directory(dir_ / "target");
  auto result = replace_file_atomically(dir_ / "target", text("{}"));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, ReplaceError::Kind::Failed);
  EXPECT_TRUE(result.error().message.starts_with("could not replace " + (dir_ / "target").string() + ": "));
  EXPECT_TRUE(fs::is_directory(dir_ / "target"));
  EXPECT_TRUE(temp_files().empty());
}

TEST_F(AtomicFile, CommittedNotDurableCarriesTheSuffix) {
  ReplaceError error{ReplaceError::Kind::CommittedNotDurable, "could not replace x: y"};
  EXPECT_EQ(error.text(), "could not replace x: y; replacement committed but is not confirmed durable");
}

TEST_F(AtomicFile, LeftoverTemporaryDoesNotBlockLaterWrites) {
  std::ofstream(dir_ / ".zel-desktop-AAAAAA.tmp") << "stale";
  ASSERT_TRUE(replace_file_atomically(dir_ / "doc.json", text("{}")));
  EXPECT_TRUE(fs::exists(dir_ / ".zel-desktop-AAAAAA.tmp"));
}

// A writer killed at any moment leaves the target either old or new, whole.
TEST_F(AtomicFile, KilledWriterNeverLeavesAPartialFile) {
  const std::string old_doc(256 * 1024, 'o');
  const std::string new_doc(256 * 1024, 'n');
  fs::path target = dir_ / "doc.json";
  ASSERT_TRUE(replace_file_atomically(target, text(old_doc)));

  for (int round = 0; round < 20; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) {
        (void)replace_file_atomically(target, text(new_doc));
        (void)replace_file_atomically(target, text(old_doc));
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500 + round * 300));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::string now = read(target);
    ASSERT_TRUE(now == old_doc || now == new_doc) << "round " << round << " size " << now.size();
  }
}

} // namespace
} // namespace zel::desktop
