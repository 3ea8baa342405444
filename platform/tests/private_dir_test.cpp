#include "zel/platform/private_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace zel::platform {
namespace {

namespace fs = std::filesystem;

fs::path temp_root() {
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

TEST(PrivateTempDir, IsNewAndOwnerOnlyAndGoesWithItsContentButNotWhatLinksReach) {
  const fs::path outside = temp_root() / "kept.txt";
  std::ofstream(outside) << "the user's";
  fs::path made;
  {
    auto first = PrivateTempDir::create(temp_root(), "zel-probe-");
    auto second = PrivateTempDir::create(temp_root(), "zel-probe-");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->path(), second->path());
    made = first->path();
    EXPECT_TRUE(made.filename().string().starts_with("zel-probe-"));
    struct stat st {};
    ASSERT_EQ(::lstat(made.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::ofstream(made / "face.png") << "png";
    fs::create_symlink(outside, made / "link");
    fs::create_directory(made / "inner");

    // A moved-from folder object removes nothing; the new owner does.
    PrivateTempDir moved = std::move(*first);
    EXPECT_TRUE(fs::exists(made));
  }
  EXPECT_FALSE(fs::exists(made));
  std::ifstream in(outside);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "the user's");
  fs::remove(outside);
}

TEST(PrivateTempDir, AnAbruptEndRemovesTheFoldersStillHeld) {
  auto held = PrivateTempDir::create(temp_root(), "zel-probe-");
  ASSERT_TRUE(held);
  std::ofstream(held->path() / "face.png") << "png";
  fs::path dropped;
  {
    auto gone = PrivateTempDir::create(temp_root(), "zel-probe-");
    ASSERT_TRUE(gone);
    dropped = gone->path();
  }
  // A folder of that name made by someone else after its holder let go is not theirs to remove.
  fs::create_directory(dropped);
  remove_private_temp_dirs();
  EXPECT_FALSE(fs::exists(held->path()));
  EXPECT_TRUE(fs::exists(dropped));
  fs::remove(dropped);
}

TEST(PrivateTempDir, AMissingParentIsAnError) {
  auto made = PrivateTempDir::create(temp_root() / "absent", "zel-probe-");
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error().value(), ENOENT);
}

} // namespace
} // namespace zel::platform
