#include "zel/analytics_local/store.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "zel/analytics_local/recovery.hpp"
#include "zel/json/writer.hpp"
#include "zel/secure_store/analytics_key.hpp"
#include "zel/secure_store/encrypted_database.hpp"

namespace zel::analytics_local {

namespace fs = std::filesystem;
namespace sql = zel::sqlcipher;
namespace ss = zel::secure_store;

namespace {

constexpr std::string_view schema_batch =
    "CREATE TABLE IF NOT EXISTS analytics_events (seq INTEGER PRIMARY KEY AUTOINCREMENT, event_id TEXT NOT "
    "NULL "
    "UNIQUE, occurred_at_ms INTEGER NOT NULL, recorded_at_ms INTEGER NOT NULL, installation_id TEXT NOT "
    "NULL, "
    "event_name TEXT NOT NULL, surface TEXT NOT NULL, emitter TEXT NOT NULL, schema_version INTEGER NOT "
    "NULL, "
    "properties_json TEXT NOT NULL, payload_bytes INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS analytics_events_occurred ON analytics_events(occurred_at_ms);"
    "CREATE TABLE IF NOT EXISTS analytics_exports (id INTEGER PRIMARY KEY AUTOINCREMENT, exported_at_ms "
    "INTEGER NOT "
    "NULL, high_water_seq INTEGER NOT NULL, event_count INTEGER NOT NULL, output_name TEXT NOT NULL);"
    "UPDATE analytics_exports SET output_name = 'jsonl' WHERE output_name <> 'jsonl';"
    "CREATE TABLE IF NOT EXISTS analytics_forwarders (name TEXT PRIMARY KEY, last_seq INTEGER NOT NULL "
    "DEFAULT 0, "
    "updated_at_ms INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS analytics_runtime_counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL "
    "DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS analytics_recoveries (id INTEGER PRIMARY KEY AUTOINCREMENT, recovered_at_ms "
    "INTEGER "
    "NOT NULL, reason TEXT NOT NULL, quarantined_name TEXT NOT NULL);"
    "PRAGMA user_version = 1;";

constexpr std::string_view verification_queries[] = {
    "SELECT seq, event_id, occurred_at_ms, recorded_at_ms, installation_id, event_name, surface, emitter, "
    "schema_version, properties_json, payload_bytes FROM analytics_events",
    "SELECT seq FROM analytics_events INDEXED BY analytics_events_occurred WHERE occurred_at_ms >= "
    "-9223372036854775808 ORDER BY occurred_at_ms",
    "SELECT event_id FROM analytics_events INDEXED BY sqlite_autoindex_analytics_events_1 WHERE event_id >= "
    "'' ORDER "
    "BY event_id",
    "SELECT id, exported_at_ms, high_water_seq, event_count, output_name FROM analytics_exports",
    "SELECT name, value FROM analytics_runtime_counters",
    "SELECT name FROM analytics_runtime_counters INDEXED BY sqlite_autoindex_analytics_runtime_counters_1 "
    "WHERE name "
    ">= '' ORDER BY name",
    "SELECT id, recovered_at_ms, reason, quarantined_name FROM analytics_recoveries",
    "SELECT name, seq FROM sqlite_sequence WHERE name IN ('analytics_events', 'analytics_exports', "
    "'analytics_recoveries')",
};

constexpr std::string_view insert_event = "INSERT OR IGNORE INTO analytics_events (event_id, occurred_at_ms, "
                                          "recorded_at_ms, installation_id, event_name, "
                                          "surface, emitter, schema_version, properties_json, payload_bytes) "
                                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)";
constexpr std::string_view delete_by_age = "DELETE FROM analytics_events WHERE recorded_at_ms < ?1";
constexpr std::string_view delete_by_size =
    "DELETE FROM analytics_events WHERE seq IN (SELECT seq FROM (SELECT seq, sum(payload_bytes) OVER (ORDER "
    "BY seq "
    "DESC) AS retained_bytes FROM analytics_events) WHERE retained_bytes > ?1)";
constexpr std::string_view upsert_counter = "INSERT INTO analytics_runtime_counters(name, value) VALUES(?1, "
                                            "?2) ON CONFLICT(name) DO UPDATE SET value = value "
                                            "+ excluded.value";

// Rule of the store: a damaged file or wrong key is Unreadable, the rest Database.
LocalAnalyticsError classify(const fs::path& db, const sql::Error& error) {
  if (error.unreadable()) return {UnreadableDatabase{db}};
  return database_error(error.message);
}

LocalAnalyticsError wrap(ss::SecureStoreError error) {
  return {SecureStoreFailure{std::move(error)}};
}

std::uint64_t size_of_file(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

std::uint64_t non_negative(std::int64_t v) {
  return v < 0 ? 0 : static_cast<std::uint64_t>(v);
}

sql::Result<std::uint64_t> read_counter(sql::Connection& db, std::string_view name) {
  auto stmt = db.prepare("SELECT value FROM analytics_runtime_counters WHERE name = ?1");
  if (!stmt) return std::unexpected(stmt.error());
  if (auto bound = stmt->bind(1, name); !bound) return std::unexpected(bound.error());
  auto row = stmt->step();
  if (!row) return std::unexpected(row.error());
  if (!*row) return 0;
  auto value = stmt->integer(0);
  if (!value) return std::unexpected(value.error());
  return non_negative(*value);
}

// Records the quarantines of the journal once each and removes the journal.
Result<void> record_recoveries(const fs::path& dir, std::mutex& mutex, sql::Connection& db) {
  auto read = read_recovery_journal(dir);
  if (!read) return std::unexpected(read.error());
  if (!read->has_value()) return {};
  PendingRecoveryJournal journal = std::move(**read);
  if (auto adopted = adopt_legacy_markers(journal, dir); !adopted) return std::unexpected(adopted.error());
  for (const auto& entry : journal.recoveries) {
    if (entry.phase == RecoveryPhase::Quarantining) {
      return std::unexpected(database_error("local analytics recovery has not quarantined every store file"));
    }
  }
  for (const auto& entry : journal.recoveries) {
    std::lock_guard lock(mutex);
    auto done = db.run("INSERT INTO analytics_recoveries (recovered_at_ms, reason, quarantined_name) SELECT "
                       "?1, ?2, ?3 WHERE NOT "
                       "EXISTS (SELECT 1 FROM analytics_recoveries WHERE quarantined_name = ?3)",
                       {entry.marker.recovered_at_ms, std::string_view(entry.marker.reason),
                        std::string_view(entry.marker.quarantined_name)});
    if (!done) return std::unexpected(database_error(done.error().message));
  }
  const fs::path journal_path = dir / journal_file_name;
  if (::unlink(journal_path.c_str()) != 0 && errno != ENOENT) {
    return std::unexpected(io_error(journal_path, {errno, std::generic_category()}));
  }
  return {};
}

} // namespace

std::uint64_t payload_bytes(const StoredEvent& event) {
  std::string out;
  json::Writer w(out);
  w.begin_object();
  w.key("event_id");
  w.string(event.event_id);
  w.key("occurred_at_ms");
  w.integer(event.occurred_at_ms);
  w.key("installation_id");
  w.string(event.installation_id);
  w.key("name");
  w.string(event.name);
  w.key("surface");
  w.string(event.surface);
  w.key("emitter");
  w.string(event.emitter);
  w.key("contract_version");
  w.unsigned_integer(event.contract_version);
  w.end_object();
  // `,"properties":` + the object, inside the closing brace.
  return out.size() + 14 + event.properties_json.size();
}

sql::Result<void> verify_store_contents(sql::Connection& db) {
  for (auto query : verification_queries) {
    auto stmt = db.prepare(query);
    if (!stmt) return std::unexpected(stmt.error());
    for (;;) {
      auto row = stmt->step();
      if (!row) return std::unexpected(row.error());
      if (!*row) break;
    }
  }
  return {};
}

LocalAnalyticsStore::LocalAnalyticsStore(fs::path path, sql::Connection connection, StoreLock lock,
                                         ss::KeyCustody protection)
    : path_(std::move(path)), store_lock_(std::move(lock)), mutex_(std::make_unique<std::mutex>()),
      connection_(std::make_unique<sql::Connection>(std::move(connection))), key_protection_(protection) {}

LocalAnalyticsStore::LocalAnalyticsStore(LocalAnalyticsStore&&) noexcept = default;
LocalAnalyticsStore::~LocalAnalyticsStore() = default;

Result<LocalAnalyticsStore> LocalAnalyticsStore::open(const fs::path& dir, StoreLock store_lock) {
  const fs::path db_path = dir / store_file_name;
  auto custody = ss::resolve_key_custody(dir);
  if (!custody) return std::unexpected(wrap(custody.error()));
  const ss::KeyCustody protection = ss::key_protection(**custody);
  const std::string name = ss::analytics_key_name(dir);
  std::string key;
  struct stat st {};
  if (::stat(db_path.c_str(), &st) != 0) {
    auto created = ss::load_or_create_key(**custody, name);
    if (!created) return std::unexpected(wrap(created.error()));
    key = std::move(*created);
  } else {
    auto found = ss::load_database_key(**custody, name);
    if (!found) return std::unexpected(wrap(found.error()));
    if (!found->has_value()) return std::unexpected(LocalAnalyticsError{KeyUnavailable{db_path}});
    key = std::move(**found);
  }
  auto connection = ss::open_encrypted_connection(db_path, key);
  std::fill(key.begin(), key.end(), '\0');
  if (!connection) {
    if (std::holds_alternative<ss::Unreadable>(connection.error().kind)) {
      return std::unexpected(LocalAnalyticsError{UnreadableDatabase{db_path}});
    }
    return std::unexpected(wrap(connection.error()));
  }
  if (auto schema = apply_schema(*connection); !schema)
    return std::unexpected(classify(db_path, schema.error()));
  if (auto verified = verify_store_contents(*connection); !verified) {
    return std::unexpected(classify(db_path, verified.error()));
  }
  LocalAnalyticsStore store(db_path, std::move(*connection), std::move(store_lock), protection);
  if (auto recorded = record_recoveries(dir, *store.mutex_, *store.connection_); !recorded) {
    return std::unexpected(recorded.error());
  }
  return store;
}

Result<void> verify_store_readable(const fs::path& dir) {
  const fs::path db_path = dir / store_file_name;
  auto reader = ss::analytics_key_reader(dir);
  auto found = ss::load_database_key(*reader, ss::analytics_key_name(dir));
  if (!found) return std::unexpected(wrap(found.error()));
  if (!found->has_value()) return std::unexpected(LocalAnalyticsError{KeyUnavailable{db_path}});
  auto connection = ss::open_read_only_connection(db_path, **found);
  std::fill((*found)->begin(), (*found)->end(), '\0');
  if (!connection) {
    if (const auto* unreadable = std::get_if<ss::Unreadable>(&connection.error().kind)) {
      return std::unexpected(LocalAnalyticsError{UnreadableDatabase{unreadable->path}});
    }
    return std::unexpected(wrap(connection.error()));
  }
  if (auto verified = verify_store_contents(*connection); !verified) {
    return std::unexpected(classify(db_path, verified.error()));
  }
  return {};
}

Result<void> LocalAnalyticsStore::append(const StoredEvent& event) {
  std::lock_guard lock(*mutex_);
  return append_row(*connection_, event);
}

sql::Result<void> apply_schema(sql::Connection& db) {
  return db.exec(schema_batch);
}

Result<void> append_row(sql::Connection& db, const StoredEvent& event) {
  const auto bytes = static_cast<std::int64_t>(payload_bytes(event));
  const std::int64_t recorded_at = now_epoch_ms();
  auto inserted = db.run(insert_event, {std::string_view(event.event_id), event.occurred_at_ms, recorded_at,
                                        std::string_view(event.installation_id), std::string_view(event.name),
                                        std::string_view(event.surface), std::string_view(event.emitter),
                                        std::int64_t{event.contract_version},
                                        std::string_view(event.properties_json), bytes});
  if (!inserted) return std::unexpected(database_error(inserted.error().message));
  if (auto aged = db.run(delete_by_age, {recorded_at - retention_age_ms}); !aged) {
    return std::unexpected(database_error(aged.error().message));
  }
  if (auto sized = db.run(delete_by_size, {static_cast<std::int64_t>(max_logical_bytes)}); !sized) {
    return std::unexpected(database_error(sized.error().message));
  }
  return {};
}

void LocalAnalyticsStore::add_counters(PendingCounters& pending) {
  const std::uint64_t dropped = pending.dropped.exchange(0);
  const std::uint64_t errors = pending.write_errors.exchange(0);
  if (dropped == 0 && errors == 0) return;
  sql::Result<void> done;
  {
    std::lock_guard lock(*mutex_);
    auto& db = *connection_;
    done = db.exec("BEGIN DEFERRED");
    const std::pair<std::string_view, std::uint64_t> counts[] = {{"dropped_events", dropped},
                                                                 {"write_errors", errors}};
    for (const auto& [name, count] : counts) {
      if (!done || count == 0) continue;
      const auto limited = static_cast<std::int64_t>(std::min<std::uint64_t>(count, INT64_MAX));
      done = db.run(upsert_counter, {name, limited});
    }
    if (done) done = db.exec("COMMIT");
    if (!done) (void)db.exec("ROLLBACK");
  }
  if (done) return;
  pending.dropped.fetch_add(dropped);
  const std::uint64_t back = errors == UINT64_MAX ? errors : errors + 1;
  pending.write_errors.fetch_add(back);
  log_line({false, "local analytics counters could not be persisted", {{"error", done.error().message}}});
}

Result<LocalStoreStatus> LocalAnalyticsStore::status() {
  LocalStoreStatus status;
  std::lock_guard lock(*mutex_);
  auto& db = *connection_;
  auto totals = db.prepare("SELECT count(*), coalesce(sum(payload_bytes), 0) FROM analytics_events");
  if (!totals) return std::unexpected(database_error(totals.error().message));
  auto row = totals->step();
  if (!row) return std::unexpected(database_error(row.error().message));
  auto count = totals->integer(0);
  auto sum = totals->integer(1);
  if (!count || !sum) return std::unexpected(database_error((count ? sum.error() : count.error()).message));
  status.event_count = non_negative(*count);
  status.logical_bytes = non_negative(*sum);
  auto dropped = read_counter(db, "dropped_events");
  if (!dropped) return std::unexpected(database_error(dropped.error().message));
  auto errors = read_counter(db, "write_errors");
  if (!errors) return std::unexpected(database_error(errors.error().message));
  status.dropped_events = *dropped;
  status.write_errors = *errors;
  auto last = db.prepare(
      "SELECT recovered_at_ms, reason, quarantined_name FROM analytics_recoveries ORDER BY id DESC LIMIT 1");
  if (!last) return std::unexpected(database_error(last.error().message));
  auto found = last->step();
  if (!found) return std::unexpected(database_error(found.error().message));
  if (*found) {
    auto at = last->integer(0);
    auto reason = last->text(1);
    auto name = last->text(2);
    if (!at) return std::unexpected(database_error(at.error().message));
    if (!reason) return std::unexpected(database_error(reason.error().message));
    if (!name) return std::unexpected(database_error(name.error().message));
    status.last_recovery = LocalAnalyticsRecoveryRow{*at, std::move(*reason), std::move(*name)};
  }
  status.physical_bytes =
      size_of_file(path_) + size_of_file(path_.string() + "-wal") + size_of_file(path_.string() + "-shm");
  status.key_protection = std::string(ss::custody_text(key_protection_));
  return status;
}

void LocalAnalyticsStore::checkpoint() {
  std::lock_guard lock(*mutex_);
  (void)connection_->exec("PRAGMA wal_checkpoint(PASSIVE);");
}

} // namespace zel::analytics_local
