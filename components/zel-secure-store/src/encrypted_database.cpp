#include "zel/secure_store/encrypted_database.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zel::secure_store {

namespace fs = std::filesystem;
namespace sql = zel::sqlcipher;

namespace {

constexpr std::string_view read_write_settings = "PRAGMA cipher_page_size = 4096;"
                                                 "PRAGMA auto_vacuum = INCREMENTAL;"
                                                 "PRAGMA journal_mode = WAL;"
                                                 "PRAGMA busy_timeout = 5000;"
                                                 "PRAGMA synchronous = NORMAL;";

constexpr std::string_view read_only_settings = "PRAGMA cipher_page_size = 4096;"
                                                "PRAGMA query_only = ON;"
                                                "PRAGMA busy_timeout = 5000;";

SecureStoreError io(const fs::path& path, int error) {
  return {IoError{path, std::error_code(error, std::generic_category())}};
}

SecureStoreError engine(const sql::Error& error) {
  return {DatabaseError{error.message}};
}

// Keys the connection with the raw key, applies `settings` and reads the schema
// once: the first read of encrypted content, where a wrong key shows at the latest.
Result<void> key_and_check(sql::Connection& db, const fs::path& path, std::string_view key,
                           std::string_view settings) {
  std::string statement = "PRAGMA key = \"x'";
  statement += key;
  statement += "'\";";
  auto keyed = db.exec(statement);
  std::fill(statement.begin(), statement.end(), '\0');
  if (!keyed) return std::unexpected(classify_database_error(path, keyed.error()));
  if (auto applied = db.exec(settings); !applied)
    return std::unexpected(classify_database_error(path, applied.error()));
  auto count = db.prepare("SELECT count(*) FROM sqlite_master");
  if (!count) return std::unexpected(classify_database_error(path, count.error()));
  if (auto row = count->step(); !row) return std::unexpected(classify_database_error(path, row.error()));
  return {};
}

// "file:" URI of an absolute path, everything but unreserved characters and "/"
// percent-encoded, opened as immutable.
std::string immutable_uri(const fs::path& canonical) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : canonical.string()) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += digits[c >> 4];
      uri += digits[c & 15];
    }
  }
  return uri + "?immutable=1";
}

} // namespace

SecureStoreError classify_database_error(const fs::path& db, const sql::Error& error) {
  if (error.unreadable()) return {Unreadable{db}};
  return engine(error);
}

Result<sql::Connection> open_encrypted_connection(const fs::path& db, std::string_view key) {
  auto opened = sql::Connection::open(db.string(), sql::open_flags::read_write | sql::open_flags::create |
                                                       sql::open_flags::uri | sql::open_flags::no_mutex);
  if (!opened) return std::unexpected(engine(opened.error()));
  // Held until the companion files are checked, so the file cannot vanish between.
  const int fd = ::open(db.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return std::unexpected(io(db, errno));
  auto checked = key_and_check(*opened, db, key, read_write_settings);
  if (!checked) {
    ::close(fd);
    return std::unexpected(checked.error());
  }
  for (std::string_view suffix : {"-wal", "-shm"}) {
    const fs::path companion = db.string() + std::string(suffix);
    const int probe = ::open(companion.c_str(), O_RDONLY | O_CLOEXEC);
    if (probe >= 0) {
      ::close(probe);
    } else if (errno != ENOENT) {
      const int error = errno;
      ::close(fd);
      return std::unexpected(io(companion, error));
    }
  }
  ::close(fd);
  return std::move(*opened);
}

Result<sql::Connection> open_read_only_connection(const fs::path& db, std::string_view key) {
  struct stat st {};
  const fs::path wal = db.string() + "-wal";
  sql::Result<sql::Connection> opened = std::unexpected(sql::Error{});
  if (::stat(wal.c_str(), &st) != 0) {
    std::error_code ec;
    const fs::path canonical = fs::canonical(db, ec);
    if (ec) return std::unexpected(SecureStoreError{IoError{db, ec}});
    if (!canonical.is_absolute()) {
      return std::unexpected(
          SecureStoreError{DatabaseError{"cannot create read-only SQLite URI for " + db.string()}});
    }
    opened =
        sql::Connection::open(immutable_uri(canonical), sql::open_flags::read_only | sql::open_flags::uri);
  } else {
    opened = sql::Connection::open(db.string(), sql::open_flags::read_only);
  }
  if (!opened) return std::unexpected(engine(opened.error()));
  if (auto checked = key_and_check(*opened, db, key, read_only_settings); !checked) {
    return std::unexpected(checked.error());
  }
  return std::move(*opened);
}

} // namespace zel::secure_store
