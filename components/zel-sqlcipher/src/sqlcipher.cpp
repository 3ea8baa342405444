#include "zel/sqlcipher/sqlcipher.hpp"

#include <sqlite3.h>

namespace zel::sqlcipher {

namespace {

Error error_of(sqlite3* db, int rc) {
  const char* text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return Error{rc & 0xff, text != nullptr ? text : sqlite3_errstr(rc)};
}

} // namespace

bool Error::unreadable() const {
  return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

Statement::~Statement() {
  if (stmt_ != nullptr) sqlite3_finalize(stmt_);
}

Error Statement::failure(int rc) const {
  return error_of(db_, rc);
}

int Statement::parameter_count() const {
  return sqlite3_bind_parameter_count(stmt_);
}

Result<void> Statement::bind(int index, std::int64_t value) {
  const int rc = sqlite3_bind_int64(stmt_, index, value);
  if (rc != SQLITE_OK) return std::unexpected(failure(rc));
  return {};
}

Result<void> Statement::bind(int index, std::string_view text) {
  const int rc = sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (rc != SQLITE_OK) return std::unexpected(failure(rc));
  return {};
}

Result<void> Statement::bind_null(int index) {
  const int rc = sqlite3_bind_null(stmt_, index);
  if (rc != SQLITE_OK) return std::unexpected(failure(rc));
  return {};
}

Result<void> Statement::bind_all(std::initializer_list<Param> params) {
  int index = 1;
  for (const Param& param : params) {
    Result<void> bound = std::visit(
        [&](const auto& v) -> Result<void> {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::nullptr_t>) {
            return bind_null(index);
          } else {
            return bind(index, v);
          }
        },
        param);
    if (!bound) return bound;
    ++index;
  }
  return {};
}

Result<bool> Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return std::unexpected(failure(rc));
}

Result<std::int64_t> Statement::integer(int column) const {
  const int type = sqlite3_column_type(stmt_, column);
  if (type != SQLITE_INTEGER) {
    return std::unexpected(Error{SQLITE_MISMATCH, "column " + std::to_string(column) + " is not an integer"});
  }
  return static_cast<std::int64_t>(sqlite3_column_int64(stmt_, column));
}

Result<std::string> Statement::text(int column) const {
  const int type = sqlite3_column_type(stmt_, column);
  if (type != SQLITE_TEXT) {
    return std::unexpected(Error{SQLITE_MISMATCH, "column " + std::to_string(column) + " is not text"});
  }
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  return std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

bool Statement::is_null(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

Result<Connection> Connection::open(std::string_view name, int flags) {
  if (name.find('\0') != std::string_view::npos) {
    return std::unexpected(Error{SQLITE_MISUSE, "path contains a NUL character"});
  }
  const std::string owned(name);
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(owned.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    Error error = error_of(db, rc);
    sqlite3_close_v2(db);
    return std::unexpected(std::move(error));
  }
  sqlite3_extended_result_codes(db, 0);
  return Connection(db);
}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

Connection::~Connection() {
  if (db_ != nullptr) sqlite3_close_v2(db_);
}

Result<void> Connection::exec(std::string_view sql) {
  // Statement by statement, so a failure carries this connection's message and
  // no SQL text is ever echoed back.
  const char* rest = sql.data();
  const char* end = sql.data() + sql.size();
  while (rest < end) {
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db_, rest, static_cast<int>(end - rest), &stmt, &tail);
    if (rc != SQLITE_OK) return std::unexpected(error_of(db_, rc));
    rest = tail;
    if (stmt == nullptr) continue; // white space or a comment
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
      Error error = error_of(db_, rc);
      sqlite3_finalize(stmt);
      return std::unexpected(std::move(error));
    }
    sqlite3_finalize(stmt);
  }
  return {};
}

Result<Statement> Connection::prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) return std::unexpected(error_of(db_, rc));
  if (stmt == nullptr) return std::unexpected(Error{SQLITE_MISUSE, "empty statement"});
  return Statement(db_, stmt);
}

Result<void> Connection::run(std::string_view sql, std::initializer_list<Param> params) {
  auto stmt = prepare(sql);
  if (!stmt) return std::unexpected(stmt.error());
  if (auto bound = stmt->bind_all(params); !bound) return bound;
  auto stepped = stmt->step();
  if (!stepped) return std::unexpected(stepped.error());
  return {};
}

std::int64_t Connection::changes() const {
  return sqlite3_changes64(db_);
}

std::string_view library_version() {
  return sqlite3_libversion();
}

} // namespace zel::sqlcipher
