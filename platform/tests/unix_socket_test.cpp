#include "zel/platform/unix_socket.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "zel/platform/sha256.hpp"

namespace fs = std::filesystem;
using namespace zel::platform;

namespace {

struct TempDir {
  fs::path path;
  TempDir() {
    std::string templ = (fs::temp_directory_path() / "zel-sock-XXXXXX").native();
    path = ::mkdtemp(templ.data()); // mode 0700
  }
  ~TempDir() { fs::remove_all(path); }
};

} // namespace

TEST(Sha256, KnownDigest) {
  EXPECT_EQ(hex_prefix(sha256("abc"), 32),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(hex_prefix(sha256(""), 2), "e3b0");
}

TEST(UnixSocketAddress, ShortPathIsUsedAsIsAndLongPathFallsBackUnderRuntimeDir) {
  TempDir dir;
  EXPECT_EQ(unix_socket_address(dir.path / "zel.sock").value(), dir.path / "zel.sock");

  const fs::path long_dir = dir.path / std::string(120, 'd');
  ::setenv("XDG_RUNTIME_DIR", dir.path.c_str(), 1);
  const auto a = unix_socket_address(long_dir / "zel.sock");
  const auto b = unix_socket_address(long_dir / "other.sock");
  ASSERT_TRUE(a.has_value()) << a.error();
  EXPECT_EQ(a->parent_path(), dir.path);
  EXPECT_EQ(a->filename().native().size(), std::string("zel-.sock").size() + 32);
  EXPECT_EQ(*a, *b) << "the name depends on the directory only";
  EXPECT_NE(*a, unix_socket_address(dir.path / std::string(121, 'e') / "zel.sock").value());

  ::unsetenv("XDG_RUNTIME_DIR");
  const auto refused = unix_socket_address(long_dir / "zel.sock");
  ASSERT_FALSE(refused.has_value());
  EXPECT_NE(refused.error().find("XDG_RUNTIME_DIR"), std::string::npos);
}

TEST(UnixSocket, MissingAndStaleSocketsAreNotThereAndALiveOneConnects) {
  TempDir dir;
  const fs::path address = dir.path / "zel.sock";
  EXPECT_EQ(connect_unix_once(address).error(), std::errc::no_such_file_or_directory);

  {
    auto listener = listen_unix(address, 4);
    ASSERT_TRUE(listener.has_value()) << listener.error();
    struct stat st {};
    ASSERT_EQ(::stat(address.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    auto conn = connect_unix_once(address);
    ASSERT_TRUE(conn.has_value()) << conn.error().message();
    EXPECT_TRUE(check_peer_is_same_user(conn->get(), address).has_value());
    EXPECT_FALSE(listen_unix(address, 4).has_value()) << "a live server is not replaced";
  }
  // The listener is gone; its file stays behind.
  EXPECT_EQ(connect_unix_once(address).error(), std::errc::connection_refused);
  auto again = listen_unix(address, 4);
  EXPECT_TRUE(again.has_value()) << "a stale socket file is replaced";
}

TEST(UnixSocket, DirectoryWritableByOthersIsRefused) {
  TempDir dir;
  EXPECT_TRUE(check_socket_directory(dir.path / "zel.sock").has_value());
  ::chmod(dir.path.c_str(), 0777);
  const auto refused = check_socket_directory(dir.path / "zel.sock");
  ASSERT_FALSE(refused.has_value());
  EXPECT_NE(refused.error().find("chmod go-w"), std::string::npos);
  ::chmod(dir.path.c_str(), 0720);
  EXPECT_FALSE(check_socket_directory(dir.path / "zel.sock").has_value());
}
