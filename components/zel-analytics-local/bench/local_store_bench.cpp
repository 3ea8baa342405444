// Figures of the encrypted local analytics store: one append encrypted and on
// an unkeyed database in the same run, append latency with 10k and 100k stored
// rows, and the verifying open of a store near 100 MiB.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "zel/analytics_local/bootstrap.hpp"
#include "zel/analytics_local/store.hpp"

namespace fs = std::filesystem;
using namespace zel::analytics_local;
using Clock = std::chrono::steady_clock;

namespace {

StoredEvent event(int n, std::size_t padding = 0) {
  StoredEvent e;
  char id[37];
  std::snprintf(id, sizeof id, "0190a8f4-0000-7000-8000-%012d", n);
  e.event_id = id;
  e.occurred_at_ms = 1'765'000'000'000 + n;
  e.installation_id = "3f1c7e52-8a4b-4c1d-9e2f-6a7b8c9d0e1f";
  e.name = "product_area_opened";
  e.surface = "full";
  e.emitter = "desktop";
  e.properties_json =
      R"({"$process_person_profile":false,"app_version":"0.4.0","arch":"x86_64","area":"agents","contract_version":1,)"
      R"("emitter":"desktop","platform":"linux","surface":"full","pad":")" +
      std::string(padding, 'p') + "\"}";
  return e;
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Rows laid down in one transaction, bypassing the per-append retention scan.
void bulk_fill(zel::sqlcipher::Connection& db, int from, int count, std::size_t padding) {
  (void)db.exec("BEGIN");
  for (int i = from; i < from + count; ++i) {
    const StoredEvent e = event(i, padding);
    (void)db.run("INSERT INTO analytics_events (event_id, occurred_at_ms, recorded_at_ms, installation_id, "
                 "event_name, surface, "
                 "emitter, schema_version, properties_json, payload_bytes) VALUES (?1, ?2, ?2, ?3, ?4, ?5, "
                 "?6, 1, ?7, ?8)",
                 {std::string_view(e.event_id), e.occurred_at_ms, std::string_view(e.installation_id),
                  std::string_view(e.name), std::string_view(e.surface), std::string_view(e.emitter),
                  std::string_view(e.properties_json), static_cast<std::int64_t>(payload_bytes(e))});
  }
  (void)db.exec("COMMIT");
}

double mean_append_ms(LocalAnalyticsStore& store, int first, int count) {
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i)
    (void)store.append(event(first + i));
  return ms_since(start) / count;
}

} // namespace

int main() {
  ::unsetenv("ZEL_ANALYTICS_KEY_HEX");
  ::unsetenv("ZEL_SECRET_STORE");
  std::string tmpl = (fs::temp_directory_path() / "zel-local-store-bench-XXXXXX").string();
  const fs::path root = ::mkdtemp(tmpl.data());
  const int rounds = 2000;

  // Encrypted and unkeyed, same statements, same run, fresh databases.
  double encrypted_ms = 0, plain_ms = 0;
  {
    auto store = open_store_with_recovery(root / "encrypted").value();
    encrypted_ms = mean_append_ms(store, 0, rounds);
  }
  {
    auto db = zel::sqlcipher::Connection::open((root / "plain.db").string(),
                                               zel::sqlcipher::open_flags::read_write |
                                                   zel::sqlcipher::open_flags::create)
                  .value();
    (void)db.exec(
        "PRAGMA auto_vacuum = INCREMENTAL; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
    (void)apply_schema(db);
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i)
      (void)append_row(db, event(i));
    plain_ms = ms_since(start) / rounds;
  }
  std::printf("append, %d events: encrypted %.3f ms, unkeyed %.3f ms, ratio %.2f\n", rounds, encrypted_ms,
              plain_ms, encrypted_ms / plain_ms);

  // Latency with many rows stored.
  {
    auto store = open_store_with_recovery(root / "rows").value();
    store.with_connection([](zel::sqlcipher::Connection& db) { bulk_fill(db, 1'000'000, 10'000, 0); });
    std::printf("append latency at 10k rows: %.3f ms\n", mean_append_ms(store, 0, 200));
    store.with_connection([](zel::sqlcipher::Connection& db) { bulk_fill(db, 2'000'000, 90'000, 0); });
    std::printf("append latency at 100k rows: %.3f ms\n", mean_append_ms(store, 500, 200));
  }

  // The verifying open of a store near 100 MiB.
  {
    const fs::path dir = root / "large";
    {
      auto store = open_store_with_recovery(dir).value();
      store.with_connection([](zel::sqlcipher::Connection& db) { bulk_fill(db, 0, 100'000, 750); });
    }
    std::uintmax_t size = fs::file_size(dir / "product-analytics.db");
    const auto start = Clock::now();
    auto store = open_store_with_recovery(dir);
    const double open_ms = ms_since(start);
    std::printf("verifying open of %.1f MiB (%s): %.0f ms\n", static_cast<double>(size) / (1024.0 * 1024.0),
                store ? "ok" : store.error().text().c_str(), open_ms);
  }
  fs::remove_all(root);
  return 0;
}
