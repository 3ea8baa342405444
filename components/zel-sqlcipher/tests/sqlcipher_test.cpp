// The linked SQLite is SQLCipher 4 and really encrypts: without the codec a
// "PRAGMA key" would be ignored silently and the file would be plain SQLite.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "zel/sqlcipher/sqlcipher.hpp"

namespace zel::sqlcipher {
namespace {

namespace fs = std::filesystem;

fs::path temp_dir() {
  std::string tmpl = (fs::temp_directory_path() / "zel-sqlcipher-XXXXXX").string();
  return mkdtemp(tmpl.data());
}

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

constexpr std::string_view key_a =
    "PRAGMA key = \"x'000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f'\";";
constexpr std::string_view key_b =
    "PRAGMA key = \"x'ff0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f'\";";

Connection open_rw(const fs::path& path) {
  return Connection::open(path.string(), open_flags::read_write | open_flags::create | open_flags::no_mutex)
      .value();
}

TEST(SqlCipher, IsVersionFourOnSqliteWithWindowFunctionsAndUpsert) {
  auto db = Connection::open(":memory:", open_flags::read_write | open_flags::create).value();
  auto version = db.prepare("PRAGMA cipher_version;").value();
  ASSERT_TRUE(version.step().value());
  EXPECT_TRUE(version.text(0).value().starts_with("4.")) << version.text(0).value();
  EXPECT_FALSE(library_version().empty());
  ASSERT_TRUE(db.exec("CREATE TABLE t (k TEXT PRIMARY KEY, v INTEGER);"
                      "INSERT INTO t VALUES ('a', 1) ON CONFLICT(k) DO UPDATE SET v = v + excluded.v;"
                      "INSERT INTO t VALUES ('a', 2) ON CONFLICT(k) DO UPDATE SET v = v + excluded.v;"));
  auto sum = db.prepare("SELECT v, sum(v) OVER (ORDER BY k DESC) FROM t").value();
  ASSERT_TRUE(sum.step().value());
  EXPECT_EQ(sum.integer(0).value(), 3);
  EXPECT_EQ(sum.integer(1).value(), 3);
}

TEST(SqlCipher, KeyedFileHoldsNoHeaderOrPlaintextAndRefusesAnotherKey) {
  const fs::path path = temp_dir() / "secret.db";
  {
    auto db = open_rw(path);
    ASSERT_TRUE(db.exec(key_a));
    ASSERT_TRUE(db.exec("PRAGMA cipher_page_size = 4096; CREATE TABLE notes (body TEXT);"));
    auto insert = db.prepare("INSERT INTO notes VALUES (?1)").value();
    ASSERT_TRUE(insert.bind(1, std::string_view("plaintext-marker-4711")));
    ASSERT_FALSE(insert.step().value());
  }
  const std::string bytes = contents(path);
  ASSERT_GE(bytes.size(), 4096u);
  EXPECT_NE(bytes.substr(0, 16), std::string("SQLite format 3\0", 16));
  EXPECT_EQ(bytes.find("plaintext-marker-4711"), std::string::npos);
  EXPECT_EQ(bytes.find("CREATE TABLE"), std::string::npos);

  auto wrong = open_rw(path);
  ASSERT_TRUE(wrong.exec(key_b));
  auto failed = wrong.exec("SELECT count(*) FROM sqlite_master;");
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().unreadable()) << failed.error().message;

  auto right = open_rw(path);
  ASSERT_TRUE(right.exec(key_a));
  auto read = right.prepare("SELECT body FROM notes").value();
  ASSERT_TRUE(read.step().value());
  EXPECT_EQ(read.text(0).value(), "plaintext-marker-4711");
  EXPECT_FALSE(read.integer(0)); // another storage class is an error, not a conversion
}

TEST(SqlCipher, RefusesNamesWithNulAndReportsSyntaxErrors) {
  EXPECT_FALSE(Connection::open(std::string_view("a\0b", 3), open_flags::read_write | open_flags::create));
  auto db = Connection::open(":memory:", open_flags::read_write | open_flags::create).value();
  auto bad = db.exec("SELEKT 1;");
  ASSERT_FALSE(bad);
  EXPECT_FALSE(bad.error().unreadable());
  EXPECT_NE(bad.error().message.find("syntax error"), std::string::npos);
}

} // namespace
} // namespace zel::sqlcipher
