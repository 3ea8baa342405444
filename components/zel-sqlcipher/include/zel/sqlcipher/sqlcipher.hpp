#pragma once
// A thin RAII binding over the SQLCipher build of SQLite: connections opened with
// flags, batches, prepared statements with parameters, stepping, and the result
// code of every failure. SQL text may hold a key ("PRAGMA key"): it is never
// copied into an error.

#include <cstdint>
#include <expected>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace zel::sqlcipher {

struct Error {
  int code = 0;        // primary result code (SQLITE_CORRUPT, SQLITE_NOTADB, ...)
  std::string message; // the library's text for it
  // A damaged file or a wrong key: SQLITE_CORRUPT or SQLITE_NOTADB.
  bool unreadable() const;
};

template <class T> using Result = std::expected<T, Error>;

// A statement parameter: NULL, an integer or a text.
using Param = std::variant<std::nullptr_t, std::int64_t, std::string_view>;

// The open flags the store uses (values of SQLITE_OPEN_*).
namespace open_flags {
inline constexpr int read_only = 0x00000001;
inline constexpr int read_write = 0x00000002;
inline constexpr int create = 0x00000004;
inline constexpr int uri = 0x00000040;
inline constexpr int no_mutex = 0x00008000;
} // namespace open_flags

class Statement {
public:
  Statement(Statement&& other) noexcept : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)) {}
  Statement& operator=(Statement&&) = delete;
  ~Statement();

  int parameter_count() const;
  Result<void> bind(int index, std::int64_t value);
  Result<void> bind(int index, std::string_view text);
  Result<void> bind_null(int index);
  // Binds the parameters from ?1 on.
  Result<void> bind_all(std::initializer_list<Param> params);
  // True while a row is ready, false once the statement is done.
  Result<bool> step();
  // Column reads of the current row; a value of another storage class fails.
  Result<std::int64_t> integer(int column) const;
  Result<std::string> text(int column) const;
  bool is_null(int column) const;

private:
  friend class Connection;
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  Error failure(int rc) const;
  sqlite3* db_;
  sqlite3_stmt* stmt_;
};

class Connection {
public:
  // `name` is a file path, or a "file:" URI with open_flags::uri. A name with a
  // NUL character is refused before SQLite sees it.
  static Result<Connection> open(std::string_view name, int flags);
  Connection(Connection&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}
  Connection& operator=(Connection&& other) noexcept;
  ~Connection();

  // Runs every statement of `sql` in turn, discarding rows.
  Result<void> exec(std::string_view sql);
  Result<Statement> prepare(std::string_view sql);
  // Prepares one statement, binds `params` from ?1 on and steps it once.
  Result<void> run(std::string_view sql, std::initializer_list<Param> params = {});
  // Rows changed by the last INSERT, UPDATE or DELETE.
  std::int64_t changes() const;

private:
  explicit Connection(sqlite3* db) : db_(db) {}
  sqlite3* db_;
};

// "3.42.0": the SQLite release inside this build.
std::string_view library_version();

} // namespace zel::sqlcipher
