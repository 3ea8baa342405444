#include "zel/platform/replace_file.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace zel::platform {
namespace {

namespace fs = std::filesystem;

class ReplaceFile : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/zel-replace-XXXXXX";
    dir_ = ::mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string read(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::size_t entries() const {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_))
      ++n;
    return n;
  }

  fs::path dir_;
};

TEST(ReplaceErrors, TheWritersOwnFailuresHaveTheirTexts) {
  EXPECT_EQ(make_error_code(ReplaceErrc::TooManyTempFiles).message(), "too many temporary files exist");
  EXPECT_EQ(make_error_code(ReplaceErrc::WriteZero).message(), "failed to write whole buffer");
  const std::error_code code = ReplaceErrc::WriteZero;
  EXPECT_EQ(code, ReplaceErrc::WriteZero);
  EXPECT_NE(code, std::errc::io_error);
}

TEST_F(ReplaceFile, TempNamesArePrefixSixCharactersSuffix) {
  auto a = create_temp_file(dir_, ".rec-", ".tmp");
  auto b = create_temp_file(dir_, ".rec-", ".tmp");
  ASSERT_TRUE(a && b);
  for (const auto* file : {&*a, &*b}) {
    std::string name = file->path.filename();
    EXPECT_EQ(name.size(), 5u + 6u + 4u) << name;
    EXPECT_TRUE(name.starts_with(".rec-") && name.ends_with(".tmp")) << name;
    ::close(file->fd);
  }
  EXPECT_NE(a->path, b->path);
  auto missing = create_temp_file(dir_ / "absent", "x", "");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().value(), ENOENT);
}

TEST_F(ReplaceFile, ReplacesWholeWithExactModeAndLeavesNothingBehind) {
  fs::path target = dir_ / "doc.json";
  std::ofstream(target) << "old content that is longer";
  ASSERT_TRUE(replace_file_contents(target, "new", ".doc-", ".tmp", 0640));
  EXPECT_EQ(read(target), "new");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(entries(), 1u);

  // A directory in the way: the rename fails, the temporary file goes.
  fs::create_directory(dir_ / "busy");
  std::ofstream(dir_ / "busy" / "inside") << "x";
  auto blocked = replace_file_contents(dir_ / "busy", "x", ".doc-", ".tmp");
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().step, ReplaceFailure::Step::Rename);
  EXPECT_EQ(entries(), 2u);
}

// Whoever planted a link at the name does not get the bytes written into the file it points at.
TEST_F(ReplaceFile, ReplacesALinkAtTheTargetAndLeavesWhatItPointedAt) {
  fs::path theirs = dir_ / "theirs.txt";
  std::ofstream(theirs) << "kept";
  fs::create_symlink(theirs, dir_ / "face.png");
  ASSERT_TRUE(replace_file_contents(dir_ / "face.png", "png", ".face-", ".part", 0600));
  EXPECT_FALSE(fs::is_symlink(dir_ / "face.png"));
  EXPECT_EQ(read(dir_ / "face.png"), "png");
  EXPECT_EQ(read(theirs), "kept");
}

} // namespace
} // namespace zel::platform
