#include "zel/analytics/control.hpp"

#include <chrono>
#include <limits>
#include <mutex>

#include <unistd.h>

#include "file_io.hpp"
#include "zel/json/tree.hpp"
#include "zel/json/writer.hpp"
#include "zel/platform/replace_file.hpp"

namespace zel::analytics {

namespace fs = std::filesystem;
using platform::Uuid;

namespace {

AnalyticsControlError control_io(fs::path path, std::error_code ec) {
  return {AnalyticsControlError::Kind::Io, std::move(path), os_error_text(ec), ec};
}
AnalyticsControlError control_invalid(fs::path path, std::string cause) {
  return {AnalyticsControlError::Kind::Invalid, std::move(path), std::move(cause), {}};
}

constexpr std::string_view kKeys[] = {"schemaVersion",     "productAnalyticsEnabled", "setupReadyGeneration",
                                      "setupReadyEventId", "setupReadyOccurredAtMs",  "setupReadyAccepted"};

std::expected<bool, std::string> read_bool(const json::Content& v) {
  if (!v.is_bool()) return std::unexpected("invalid type: " + v.found_text() + ", expected a boolean");
  return v.as_bool();
}

std::expected<std::optional<Uuid>, std::string> read_uuid(const json::Content& v) {
  if (v.is_null()) return std::nullopt;
  if (!v.is_string()) return std::unexpected("invalid type: " + v.found_text() + ", expected a UUID string");
  auto id = Uuid::parse(v.as_string());
  if (!id) return std::unexpected("UUID parsing failed: invalid UUID text \"" + v.as_string() + "\"");
  return id;
}

} // namespace

std::string AnalyticsControlError::text() const {
  switch (kind) {
  case Kind::Io:
    return "analytics control I/O failed at " + path.string() + ": " + cause;
  case Kind::Invalid:
    return "analytics control file is invalid at " + path.string() + ": " + cause;
  case Kind::LockTimeout:
    return "analytics control lock timed out at " + path.string();
  case Kind::Poisoned:
    return "analytics control state lock was poisoned";
  }
  return {};
}

std::int64_t now_unix_ms() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  return ms < 0 ? 0 : static_cast<std::int64_t>(ms);
}

std::string control_state_text(const AnalyticsControlState& state) {
  std::string out;
  json::Writer w(out, json::Writer::Style::Pretty);
  const auto uuid = [&](const std::optional<Uuid>& id) {
    if (id)
      w.string(id->text());
    else
      w.null();
  };
  w.begin_object();
  w.key(kKeys[0]);
  w.unsigned_integer(state.schema_version);
  w.key(kKeys[1]);
  w.boolean(state.product_analytics_enabled);
  w.key(kKeys[2]);
  uuid(state.setup_ready_generation);
  w.key(kKeys[3]);
  uuid(state.setup_ready_event_id);
  w.key(kKeys[4]);
  if (state.setup_ready_occurred_at_ms)
    w.integer(*state.setup_ready_occurred_at_ms);
  else
    w.null();
  w.key(kKeys[5]);
  w.boolean(state.setup_ready_accepted);
  w.end_object();
  out += '\n';
  return out;
}

std::expected<AnalyticsControlState, std::string> parse_control_state(std::string_view text) {
  json::Content doc;
  json::Error error;
  if (!json::parse_content(text, doc, error)) return std::unexpected(error.text());
  if (!doc.is_object())
    return std::unexpected("invalid type: " + doc.found_text() + ", expected struct AnalyticsControlState");
  AnalyticsControlState state;
  bool seen[6] = {};
  for (const auto& [key, value] : doc.members()) {
    std::size_t index = 0;
    while (index < 6 && kKeys[index] != key)
      ++index;
    if (index == 6)
      return std::unexpected(
          "unknown field `" + key +
          "`, expected one of `schemaVersion`, `productAnalyticsEnabled`, `setupReadyGeneration`, "
          "`setupReadyEventId`, `setupReadyOccurredAtMs`, `setupReadyAccepted`");
    if (seen[index]) return std::unexpected("duplicate field `" + key + "`");
    seen[index] = true;
    switch (index) {
    case 0:
      if (value.kind() != json::Kind::Unsigned)
        return std::unexpected("invalid type: " + value.found_text() + ", expected u16");
      if (value.as_unsigned() > 65535)
        return std::unexpected("invalid value: integer `" + std::to_string(value.as_unsigned()) +
                               "`, expected u16");
      state.schema_version = static_cast<std::uint16_t>(value.as_unsigned());
      break;
    case 1:
    case 5: {
      auto b = read_bool(value);
      if (!b) return std::unexpected(b.error());
      (index == 1 ? state.product_analytics_enabled : state.setup_ready_accepted) = *b;
      break;
    }
    case 2:
    case 3: {
      auto id = read_uuid(value);
      if (!id) return std::unexpected(id.error());
      (index == 2 ? state.setup_ready_generation : state.setup_ready_event_id) = *id;
      break;
    }
    case 4:
      if (value.is_null()) break;
      if (value.kind() == json::Kind::Signed)
        state.setup_ready_occurred_at_ms = value.as_signed();
      else if (value.kind() == json::Kind::Unsigned &&
               value.as_unsigned() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        state.setup_ready_occurred_at_ms = static_cast<std::int64_t>(value.as_unsigned());
      else if (value.kind() == json::Kind::Unsigned)
        return std::unexpected("invalid value: integer `" + std::to_string(value.as_unsigned()) +
                               "`, expected i64");
      else
        return std::unexpected("invalid type: " + value.found_text() + ", expected i64");
      break;
    }
  }
  if (!seen[0]) return std::unexpected(std::string("missing field `schemaVersion`"));
  if (!seen[1]) return std::unexpected(std::string("missing field `productAnalyticsEnabled`"));
  return state;
}

std::expected<platform::FileLock, AnalyticsControlError> lock_analytics_control(const fs::path& config_dir) {
  const fs::path path = config_dir / kControlLockFile;
  auto lock = platform::lock_file(path, std::chrono::milliseconds(5), std::chrono::seconds(2));
  if (lock) return std::move(*lock);
  if (lock.error().kind == platform::FileLockError::Kind::Timeout)
    return std::unexpected(AnalyticsControlError{AnalyticsControlError::Kind::LockTimeout, path, {}, {}});
  return std::unexpected(control_io(path, lock.error().code));
}

std::expected<AnalyticsControlState, AnalyticsControlError> read_control_state(const fs::path& path) {
  auto bytes = read_whole_file(path);
  if (!bytes) return std::unexpected(control_io(path, bytes.error()));
  auto state = parse_control_state(*bytes);
  if (!state) return std::unexpected(control_invalid(path, state.error()));
  if (state->schema_version != 1)
    return std::unexpected(control_invalid(path, "unsupported analytics control schema version"));
  return *state;
}

std::expected<void, AnalyticsControlError> write_control_state(const fs::path& config_dir,
                                                               const AnalyticsControlState& state) {
  const fs::path target = config_dir / kControlFile;
  auto temp = write_temp_file(config_dir, control_state_text(state));
  if (!temp) {
    const fs::path where =
        temp.error().step == TempWriteFailure::Step::Create ? config_dir : temp.error().path;
    return std::unexpected(control_io(where, temp.error().code));
  }
  if (::rename(temp->path.c_str(), target.c_str()) != 0) {
    const std::error_code ec(errno, std::system_category());
    ::unlink(temp->path.c_str());
    ::close(temp->fd);
    return std::unexpected(control_io(target, ec));
  }
  const bool synced = ::fsync(temp->fd) == 0;
  const std::error_code ec(synced ? 0 : errno, std::system_category());
  ::close(temp->fd);
  if (!synced) return std::unexpected(control_io(target, ec));
  return {};
}

AnalyticsControlState AnalyticsPolicy::cached() const {
  std::shared_lock lock(lock_);
  return cached_;
}

void AnalyticsPolicy::store_cached(const AnalyticsControlState& state) {
  std::unique_lock lock(lock_);
  cached_ = state;
}

std::expected<AnalyticsControlState, AnalyticsControlError> AnalyticsPolicy::load() {
  auto state = read_control_state(config_dir_ / kControlFile);
  if (state) store_cached(*state);
  return state;
}

// The record as read under the control lock; a missing file is read once more
// and then, for a consent change only, replaced by the default record.
std::expected<AnalyticsControlState, AnalyticsControlError>
AnalyticsPolicy::read_locked(bool default_on_missing, bool enabled) {
  auto state = read_control_state(config_dir_ / kControlFile);
  if (state || !state.error().not_found()) return state;
  auto again = load();
  if (again) return again;
  if (!default_on_missing) return again;
  AnalyticsControlState fresh;
  fresh.product_analytics_enabled = enabled;
  return fresh;
}

std::expected<void, AnalyticsControlError> AnalyticsPolicy::set_product_analytics_enabled(bool enabled) {
  AnalyticsControlState written;
  {
    auto lock = lock_analytics_control(config_dir_);
    if (!lock) return std::unexpected(lock.error());
    auto state = read_locked(true, enabled);
    if (!state) return std::unexpected(state.error());
    state->product_analytics_enabled = enabled;
    if (auto w = write_control_state(config_dir_, *state); !w) return w;
    written = *state;
  }
  store_cached(written);
  std::unique_lock consent(consent_->lock);
  consent_->flag = enabled;
  return {};
}

std::expected<std::optional<SetupReadyReservation>, AnalyticsControlError>
AnalyticsPolicy::reserve_setup_ready(const Uuid& generation) {
  std::optional<SetupReadyReservation> answer;
  AnalyticsControlState record;
  {
    auto lock = lock_analytics_control(config_dir_);
    if (!lock) return std::unexpected(lock.error());
    auto state = read_locked(false, false);
    if (!state) return std::unexpected(state.error());
    record = *state;
    const bool same = record.setup_ready_generation == generation;
    if (same && record.setup_ready_accepted) {
      // Already sent for this generation: nothing to write.
    } else {
      if (same && record.setup_ready_event_id && record.setup_ready_occurred_at_ms) {
        answer = SetupReadyReservation{*record.setup_ready_event_id, *record.setup_ready_occurred_at_ms};
      } else {
        const std::int64_t now = now_unix_ms();
        answer = SetupReadyReservation{Uuid::time_ordered_v7(now), now};
      }
      record.setup_ready_generation = generation;
      record.setup_ready_event_id = answer->event_id;
      record.setup_ready_occurred_at_ms = answer->occurred_at_ms;
      record.setup_ready_accepted = false;
      if (auto w = write_control_state(config_dir_, record); !w) return std::unexpected(w.error());
    }
  }
  store_cached(record);
  return answer;
}

std::expected<bool, AnalyticsControlError> AnalyticsPolicy::accept_setup_ready(const Uuid& generation,
                                                                               const Uuid& event_id) {
  bool accepted = false;
  AnalyticsControlState record;
  {
    auto lock = lock_analytics_control(config_dir_);
    if (!lock) return std::unexpected(lock.error());
    auto state = read_locked(false, false);
    if (!state) return std::unexpected(state.error());
    record = *state;
    if (record.setup_ready_generation == generation && record.setup_ready_event_id == event_id &&
        !record.setup_ready_accepted) {
      record.setup_ready_accepted = true;
      if (auto w = write_control_state(config_dir_, record); !w) return std::unexpected(w.error());
      accepted = true;
    }
  }
  store_cached(record);
  return accepted;
}

std::expected<std::shared_ptr<AnalyticsPolicy>, AnalyticsControlError>
open_analytics_policy(const fs::path& config_dir, bool default_consent) {
  std::error_code ec;
  fs::create_directories(config_dir, ec);
  if (ec) return std::unexpected(control_io(config_dir, ec));
  AnalyticsControlState record;
  {
    auto lock = lock_analytics_control(config_dir);
    if (!lock) return std::unexpected(lock.error());
    auto state = read_control_state(config_dir / kControlFile);
    if (state) {
      record = *state;
    } else if (state.error().not_found()) {
      record.product_analytics_enabled = default_consent;
      if (auto w = write_control_state(config_dir, record); !w) return std::unexpected(w.error());
    } else {
      return std::unexpected(state.error());
    }
  }
  auto consent =
      std::make_shared<AnalyticsConsent>(config_dir / kControlFile, record.product_analytics_enabled);
  return std::make_shared<AnalyticsPolicy>(config_dir, std::move(consent), record);
}

} // namespace zel::analytics
