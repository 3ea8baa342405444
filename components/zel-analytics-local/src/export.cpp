#include "zel/analytics_local/export.hpp"

#include <unistd.h>

#include <cerrno>

#include "zel/analytics_local/recovery.hpp"
#include "zel/json/codec.hpp"
#include "zel/json/writer.hpp"
#include "zel/platform/replace_file.hpp"

namespace zel::analytics_local {

namespace fs = std::filesystem;
namespace sql = zel::sqlcipher;

namespace {

fs::path parent_or_dot(const fs::path& path) {
  const fs::path parent = path.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

// Whether `path` is `base` or lies below it, by whole components.
bool within(const fs::path& path, const fs::path& base) {
  auto p = path.begin();
  for (auto b = base.begin(); b != base.end(); ++b, ++p) {
    if (b->empty()) continue; // a trailing separator
    if (p == path.end() || *p != *b) return false;
  }
  return true;
}

// Writes through an 8 KiB buffer to the temporary file.
class LineFile {
public:
  explicit LineFile(int fd) : fd_(fd) {}
  std::error_code put(std::string_view bytes) {
    buffer_.append(bytes);
    return buffer_.size() >= 8192 ? flush() : std::error_code{};
  }
  std::error_code flush() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
      const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return {errno, std::generic_category()};
      done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
    return {};
  }

private:
  int fd_;
  std::string buffer_;
};

// Closes and (until released) deletes the temporary file.
struct TempGuard {
  platform::TempFile file;
  bool keep = false;
  ~TempGuard() {
    if (file.fd >= 0) ::close(file.fd);
    if (!keep) ::unlink(file.path.c_str());
  }
};

LocalAnalyticsError db_error(const sql::Error& e) {
  return database_error(e.message);
}

Result<std::uint64_t> write_events(sql::Connection& db, LineFile& out, const fs::path& output,
                                   std::int64_t high_water, std::optional<std::int64_t> from_ms,
                                   std::optional<std::int64_t> to_ms) {
  auto stmt = db.prepare(
      "SELECT seq, event_id, occurred_at_ms, recorded_at_ms, installation_id, event_name, surface, emitter, "
      "schema_version, properties_json FROM analytics_events WHERE seq <= ?1 AND (?2 IS NULL OR "
      "occurred_at_ms >= ?2) "
      "AND (?3 IS NULL OR occurred_at_ms <= ?3) ORDER BY seq");
  if (!stmt) return std::unexpected(db_error(stmt.error()));
  const sql::Param from = from_ms ? sql::Param(*from_ms) : sql::Param(nullptr);
  const sql::Param to = to_ms ? sql::Param(*to_ms) : sql::Param(nullptr);
  if (auto bound = stmt->bind_all({high_water, from, to}); !bound)
    return std::unexpected(db_error(bound.error()));
  std::uint64_t count = 0;
  for (;;) {
    auto row = stmt->step();
    if (!row) return std::unexpected(db_error(row.error()));
    if (!*row) break;
    auto properties_text = stmt->text(9);
    if (!properties_text) return std::unexpected(db_error(properties_text.error()));
    json::Value properties;
    json::Error parse_error;
    if (!json::parse_value(*properties_text, properties, parse_error)) {
      return std::unexpected(LocalAnalyticsError{EncodingFailure{parse_error.text()}});
    }
    auto seq = stmt->integer(0);
    auto event_id = stmt->text(1);
    auto occurred = stmt->integer(2);
    auto recorded = stmt->integer(3);
    auto installation = stmt->text(4);
    auto name = stmt->text(5);
    auto surface = stmt->text(6);
    auto emitter = stmt->text(7);
    auto schema = stmt->integer(8);
    for (const sql::Error* e :
         {seq ? nullptr : &seq.error(), event_id ? nullptr : &event_id.error(),
          occurred ? nullptr : &occurred.error(), recorded ? nullptr : &recorded.error(),
          installation ? nullptr : &installation.error(), name ? nullptr : &name.error(),
          surface ? nullptr : &surface.error(), emitter ? nullptr : &emitter.error(),
          schema ? nullptr : &schema.error()}) {
      if (e != nullptr) return std::unexpected(db_error(*e));
    }
    std::string line;
    json::Writer w(line);
    w.begin_object();
    w.key("emitter");
    w.string(*emitter);
    w.key("eventId");
    w.string(*event_id);
    w.key("eventName");
    w.string(*name);
    w.key("installationId");
    w.string(*installation);
    w.key("occurredAtMs");
    w.integer(*occurred);
    w.key("properties");
    json::write_tree(w, properties);
    w.key("recordedAtMs");
    w.integer(*recorded);
    w.key("schemaVersion");
    w.integer(*schema);
    w.key("seq");
    w.integer(*seq);
    w.key("surface");
    w.string(*surface);
    w.end_object();
    if (auto ec = out.put(line)) return std::unexpected(LocalAnalyticsError{EncodingFailure{ec.message()}});
    if (auto ec = out.put("\n")) return std::unexpected(io_error(output, ec));
    ++count;
  }
  return count;
}

Result<void> write_recoveries(sql::Connection& db, LineFile& out, const fs::path& output) {
  auto stmt =
      db.prepare("SELECT recovered_at_ms, reason, quarantined_name FROM analytics_recoveries ORDER BY id");
  if (!stmt) return std::unexpected(db_error(stmt.error()));
  for (;;) {
    auto row = stmt->step();
    if (!row) return std::unexpected(db_error(row.error()));
    if (!*row) break;
    auto at = stmt->integer(0);
    auto reason = stmt->text(1);
    auto name = stmt->text(2);
    if (!at) return std::unexpected(db_error(at.error()));
    if (!reason) return std::unexpected(db_error(reason.error()));
    if (!name) return std::unexpected(db_error(name.error()));
    std::string line;
    json::Writer w(line);
    w.begin_object();
    w.key("quarantinedName");
    w.string(*name);
    w.key("reason");
    w.string(*reason);
    w.key("recordType");
    w.string("storeRecovered");
    w.key("recoveredAtMs");
    w.integer(*at);
    w.end_object();
    if (auto ec = out.put(line)) return std::unexpected(LocalAnalyticsError{EncodingFailure{ec.message()}});
    if (auto ec = out.put("\n")) return std::unexpected(io_error(output, ec));
  }
  return {};
}

} // namespace

Result<void> check_export_target(const fs::path& database, const fs::path& output) {
  std::error_code ec;
  const fs::path store_dir = parent_or_dot(database);
  const fs::path canonical_store = fs::canonical(store_dir, ec);
  if (ec) return std::unexpected(io_error(store_dir, ec));
  const fs::path output_dir = parent_or_dot(output);
  const fs::path canonical_output_dir = fs::canonical(output_dir, ec);
  if (ec) return std::unexpected(io_error(output_dir, ec));
  bool inside = within(canonical_output_dir, canonical_store);
  if (fs::exists(fs::symlink_status(output, ec))) {
    const fs::path canonical_output = fs::canonical(output, ec);
    if (ec) return std::unexpected(io_error(output, ec));
    inside = inside || within(canonical_output, canonical_store);
  }
  if (inside) return std::unexpected(LocalAnalyticsError{ExportIntoConfigDir{output, canonical_store}});
  return {};
}

Result<ExportSummary> export_local_store(LocalAnalyticsStore& store, const fs::path& output,
                                         std::optional<std::int64_t> from_ms,
                                         std::optional<std::int64_t> to_ms) {
  const fs::path dir = parent_or_dot(output);
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return std::unexpected(io_error(dir, ec));
  if (auto target = check_export_target(store.path(), output); !target)
    return std::unexpected(target.error());
  auto created = platform::create_temp_file(dir, ".tmp", "", 0666);
  if (!created) return std::unexpected(io_error(dir, created.error()));
  TempGuard temp{std::move(*created)};
  return store.with_connection([&](sql::Connection& db) -> Result<ExportSummary> {
    auto top = db.prepare("SELECT coalesce(max(seq), 0) FROM analytics_events");
    if (!top) return std::unexpected(db_error(top.error()));
    auto row = top->step();
    if (!row) return std::unexpected(db_error(row.error()));
    auto high_water = top->integer(0);
    if (!high_water) return std::unexpected(db_error(high_water.error()));
    LineFile out(temp.file.fd);
    auto count = write_events(db, out, output, *high_water, from_ms, to_ms);
    if (!count) return std::unexpected(count.error());
    if (auto recoveries = write_recoveries(db, out, output); !recoveries)
      return std::unexpected(recoveries.error());
    if (auto flushed = out.flush()) return std::unexpected(io_error(output, flushed));
    if (::fsync(temp.file.fd) != 0)
      return std::unexpected(io_error(output, {errno, std::generic_category()}));
    if (auto moved = platform::move_file_replace(temp.file.path, output))
      return std::unexpected(io_error(output, moved));
    temp.keep = true;
    if (::fsync(temp.file.fd) != 0)
      return std::unexpected(io_error(output, {errno, std::generic_category()}));
    const auto recorded_count = static_cast<std::int64_t>(std::min<std::uint64_t>(*count, INT64_MAX));
    auto recorded = db.run("INSERT INTO analytics_exports (exported_at_ms, high_water_seq, event_count, "
                           "output_name) VALUES (?1, ?2, ?3, "
                           "?4)",
                           {now_epoch_ms(), *high_water, recorded_count, std::string_view("jsonl")});
    if (!recorded) return std::unexpected(db_error(recorded.error()));
    return ExportSummary{output, *count, *high_water};
  });
}

} // namespace zel::analytics_local
