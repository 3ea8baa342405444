#include "zel/desktop/desktop_update/marker.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>

#include "zel/desktop/base/atomic_file.hpp"
#include "zel/json/tree.hpp"
#include "zel/json/writer.hpp"

namespace zel::desktop_update {

namespace fs = std::filesystem;

namespace {

using json::Content;
using json::Kind;

constexpr std::array<std::string_view, 4> kRecoveryNames = {"none", "restartUnsupervisedDaemon",
                                                            "restoreService", "reloadAppOwnedService"};
constexpr std::array<std::string_view, 5> kPhaseNames = {
    "snapshot", "serviceSuspensionPending", "handoffComplete", "applyStarted", "postApplyFailed"};
constexpr std::array<std::string_view, 4> kSupervisorNames = {"None", "AppOwned", "Foreign", "Unknown"};
constexpr std::array<std::string_view, 4> kLegacyPhaseNames = {"snapshot", "handoffComplete", "applyStarted",
                                                               "postApplyFailed"};
constexpr std::array<std::string_view, 3> kRingNames = {"stable", "beta", "nightly"};
constexpr std::array<std::string_view, 2> kSurfaceNames = {"public", "full"};

template <std::size_t N> std::string one_of(const std::array<std::string_view, N>& names) {
  std::string out;
  for (std::size_t i = 0; i < N; ++i) {
    if (i) out += i + 1 == N ? " or " : ", ";
    out += "`" + std::string(names[i]) + "`";
  }
  return out;
}

// A name given as a string, or as an object whose one member is the name with null.
template <std::size_t N>
std::expected<std::size_t, std::string> read_name(const Content& value,
                                                  const std::array<std::string_view, N>& names) {
  const std::string* text = nullptr;
  if (value.is_string()) {
    text = &value.as_string();
  } else if (value.is_object()) {
    if (value.members().size() != 1)
      return std::unexpected(std::string("invalid length, expected exactly one variant"));
    if (!value.members()[0].second.is_null())
      return std::unexpected("invalid type: " + value.members()[0].second.found_text() +
                             ", expected unit variant");
    text = &value.members()[0].first;
  } else {
    return std::unexpected("invalid type: " + value.found_text() + ", expected string or map");
  }
  for (std::size_t i = 0; i < N; ++i)
    if (*text == names[i]) return i;
  return std::unexpected("unknown variant `" + *text + "`, expected one of " + one_of(names));
}

std::expected<std::uint64_t, std::string> read_u64(const Content& value, std::string_view field) {
  if (value.kind() != Kind::Unsigned)
    return std::unexpected("invalid type: " + value.found_text() + ", expected u64 for `" +
                           std::string(field) + "`");
  return value.as_unsigned();
}

std::expected<std::string, std::string> read_text(const Content& value, std::string_view field) {
  if (!value.is_string())
    return std::unexpected("invalid type: " + value.found_text() + ", expected a string for `" +
                           std::string(field) + "`");
  return value.as_string();
}

std::expected<bool, std::string> read_bool(const Content& value, std::string_view field) {
  if (!value.is_bool())
    return std::unexpected("invalid type: " + value.found_text() + ", expected a boolean for `" +
                           std::string(field) + "`");
  return value.as_bool();
}

// The members of an object by name: each allowed once, unknown ones refused
// unless `ignore_unknown`.
template <std::size_t N>
std::expected<std::array<const Content*, N>, std::string>
members_of(const Content& object, std::string_view what, const std::array<std::string_view, N>& keys,
           bool ignore_unknown) {
  if (!object.is_object())
    return std::unexpected("invalid type: " + object.found_text() + ", expected " + std::string(what));
  std::array<const Content*, N> found{};
  for (const auto& [key, value] : object.members()) {
    std::size_t i = 0;
    while (i < N && keys[i] != key)
      ++i;
    if (i == N) {
      if (ignore_unknown) continue;
      return std::unexpected("unknown field `" + key + "`");
    }
    if (found[i]) return std::unexpected("duplicate field `" + key + "`");
    found[i] = &value;
  }
  return found;
}

std::expected<TransactionState, std::string> read_state(const Content& object) {
  // The variant first: "serviceSuspensionPending" carries nothing, so every
  // other member of it is ignored, a repeated `recovery` included.
  static constexpr std::array<std::string_view, 1> kTag = {"state"};
  auto tag = members_of(object, "struct TransactionState", kTag, true);
  if (!tag) return std::unexpected(tag.error());
  if (!(*tag)[0]) return std::unexpected(std::string("missing field `state`"));
  if (!(*tag)[0]->is_string())
    return std::unexpected("invalid type: " + (*tag)[0]->found_text() + ", expected variant identifier");
  auto phase = read_name(*(*tag)[0], kPhaseNames);
  if (!phase) return std::unexpected(phase.error());
  TransactionState state{static_cast<TransactionPhase>(*phase), RecoveryAction::None};
  if (state.phase == TransactionPhase::ServiceSuspensionPending) return state;
  static constexpr std::array<std::string_view, 2> kKeys = {"state", "recovery"};
  auto members = members_of(object, "struct TransactionState", kKeys, true);
  if (!members) return std::unexpected(members.error());
  if (!(*members)[1]) return std::unexpected(std::string("missing field `recovery`"));
  auto recovery = read_name(*(*members)[1], kRecoveryNames);
  if (!recovery) return std::unexpected(recovery.error());
  state.stored = static_cast<RecoveryAction>(*recovery);
  return state;
}

std::expected<UpdateTransaction, std::string> read_current(const Content& value) {
  static constexpr std::array<std::string_view, 6> kKeys = {"schema_version", "target_version", "surface",
                                                            "ring",           "state",          "created_at"};
  auto m = members_of(value, "struct UpdateTransaction", kKeys, false);
  if (!m) return std::unexpected(m.error());
  for (std::size_t i = 1; i < kKeys.size(); ++i)
    if (!(*m)[i]) return std::unexpected("missing field `" + std::string(kKeys[i]) + "`");
  UpdateTransaction record;
  if ((*m)[0]) {
    auto schema = read_u64(*(*m)[0], "schema_version");
    if (!schema) return std::unexpected(schema.error());
    record.schema_version = static_cast<std::uint32_t>(*schema);
  }
  auto target = read_text(*(*m)[1], "target_version");
  if (!target) return std::unexpected(target.error());
  auto surface = read_name(*(*m)[2], kSurfaceNames);
  if (!surface) return std::unexpected(surface.error());
  auto ring = read_name(*(*m)[3], kRingNames);
  if (!ring) return std::unexpected(ring.error());
  auto state = read_state(*(*m)[4]);
  if (!state) return std::unexpected(state.error());
  auto created = read_u64(*(*m)[5], "created_at");
  if (!created) return std::unexpected(created.error());
  record.target_version = std::move(*target);
  record.surface = static_cast<DesktopUpdateSurface>(*surface);
  record.ring = static_cast<DesktopUpdateRing>(*ring);
  record.state = *state;
  record.created_at = *created;
  return record;
}

std::expected<UpdateTransaction, std::string> read_legacy(const Content& value) {
  static constexpr std::array<std::string_view, 8> kKeys = {
      "target_version",        "surface",   "ring", "phase", "supervisor", "daemon_was_running",
      "service_was_suspended", "created_at"};
  auto m = members_of(value, "struct LegacyTransaction", kKeys, false);
  if (!m) return std::unexpected(m.error());
  for (std::size_t i = 0; i < kKeys.size(); ++i)
    if (!(*m)[i]) return std::unexpected("missing field `" + std::string(kKeys[i]) + "`");
  auto target = read_text(*(*m)[0], "target_version");
  if (!target) return std::unexpected(target.error());
  auto surface = read_name(*(*m)[1], kSurfaceNames);
  if (!surface) return std::unexpected(surface.error());
  auto ring = read_name(*(*m)[2], kRingNames);
  if (!ring) return std::unexpected(ring.error());
  auto phase = read_name(*(*m)[3], kLegacyPhaseNames);
  if (!phase) return std::unexpected(phase.error());
  auto supervisor = read_name(*(*m)[4], kSupervisorNames);
  if (!supervisor) return std::unexpected(supervisor.error());
  auto was_running = read_bool(*(*m)[5], "daemon_was_running");
  if (!was_running) return std::unexpected(was_running.error());
  auto suspended = read_bool(*(*m)[6], "service_was_suspended");
  if (!suspended) return std::unexpected(suspended.error());
  auto created = read_u64(*(*m)[7], "created_at");
  if (!created) return std::unexpected(created.error());

  static constexpr std::array<TransactionPhase, 4> kPhases = {
      TransactionPhase::Snapshot, TransactionPhase::HandoffComplete, TransactionPhase::ApplyStarted,
      TransactionPhase::PostApplyFailed};
  UpdateTransaction record{.schema_version = 1,
                           .target_version = std::move(*target),
                           .surface = static_cast<DesktopUpdateSurface>(*surface),
                           .ring = static_cast<DesktopUpdateRing>(*ring),
                           .state = {},
                           .created_at = *created};
  const auto sup = static_cast<SupervisorClass>(*supervisor);
  if (*suspended) {
    record.state = *phase == 0
                       ? TransactionState{TransactionPhase::ServiceSuspensionPending, RecoveryAction::None}
                       : TransactionState{kPhases[*phase], RecoveryAction::RestoreService};
  } else {
    RecoveryAction recovery = RecoveryAction::None;
    if (sup == SupervisorClass::AppOwned)
      recovery = RecoveryAction::ReloadAppOwnedService;
    else if (sup == SupervisorClass::None && *was_running)
      recovery = RecoveryAction::RestartUnsupervisedDaemon;
    record.state = {kPhases[*phase], recovery};
  }
  return record;
}

} // namespace

std::string_view recovery_name(RecoveryAction action) {
  return kRecoveryNames[static_cast<std::size_t>(action)];
}
std::string_view phase_name(TransactionPhase phase) {
  return kPhaseNames[static_cast<std::size_t>(phase)];
}
std::string_view supervisor_name(SupervisorClass supervisor) {
  return kSupervisorNames[static_cast<std::size_t>(supervisor)];
}

std::string marker_error_text(const TransactionMarkerError& error) {
  if (const auto* unreadable = std::get_if<MarkerUnreadable>(&error))
    return "updater transaction marker is unreadable: " + unreadable->message;
  if (const auto* corrupt = std::get_if<MarkerCorrupt>(&error))
    return "updater transaction marker is corrupt: " + corrupt->message;
  const auto& schema = std::get<MarkerUnsupportedSchema>(error);
  return "updater transaction schema " + std::to_string(schema.found) + " is not supported (expected " +
         std::to_string(schema.expected) + ")";
}

UpdateTransaction new_update_transaction(std::string target_version, DesktopUpdateSurface surface,
                                         DesktopUpdateRing ring, RecoveryAction recovery) {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
  return UpdateTransaction{.schema_version = 1,
                           .target_version = std::move(target_version),
                           .surface = surface,
                           .ring = ring,
                           .state = {TransactionPhase::Snapshot, recovery},
                           .created_at = millis < 0 ? 0 : static_cast<std::uint64_t>(millis)};
}

std::string marker_document(const UpdateTransaction& record) {
  std::string out;
  json::Writer w(out, json::Writer::Style::Pretty);
  w.begin_object();
  w.key("schema_version");
  w.unsigned_integer(record.schema_version);
  w.key("target_version");
  w.string(record.target_version);
  w.key("surface");
  w.string(wire_name(record.surface));
  w.key("ring");
  w.string(wire_name(record.ring));
  w.key("state");
  w.begin_object();
  w.key("state");
  w.string(phase_name(record.state.phase));
  if (record.state.phase != TransactionPhase::ServiceSuspensionPending) {
    w.key("recovery");
    w.string(recovery_name(record.state.stored));
  }
  w.end_object();
  w.key("created_at");
  w.unsigned_integer(record.created_at);
  w.end_object();
  return out;
}

std::expected<void, MarkerWriteError> write_update_transaction_marker(const fs::path& config_dir,
                                                                      const UpdateTransaction& record) {
  auto written = desktop::replace_file_atomically(
      config_dir / kMarkerFileName,
      [&]() -> std::expected<std::string, std::string> { return marker_document(record); });
  if (written) return {};
  return std::unexpected(MarkerWriteError{
      written.error().kind == desktop::ReplaceError::Kind::CommittedNotDurable, written.error().message});
}

std::expected<UpdateTransaction, TransactionMarkerError> parse_update_transaction(std::string_view text) {
  Content value;
  json::Error error;
  if (!json::parse_content(text, value, error)) return std::unexpected(MarkerCorrupt{error.text()});
  const Content* schema = nullptr;
  if (value.is_object())
    for (const auto& [key, member] : value.members())
      if (key == "schema_version") schema = &member;
  if (schema) {
    if (schema->kind() != Kind::Unsigned)
      return std::unexpected(MarkerCorrupt{"schema_version must be an unsigned integer"});
    if (schema->as_unsigned() != 1) return std::unexpected(MarkerUnsupportedSchema{1, schema->as_unsigned()});
    auto record = read_current(value);
    if (!record) return std::unexpected(MarkerCorrupt{record.error()});
    return *record;
  }
  if (auto record = read_current(value)) return *record;
  auto legacy = read_legacy(value);
  if (!legacy) return std::unexpected(MarkerCorrupt{legacy.error()});
  return *legacy;
}

std::expected<std::optional<UpdateTransaction>, TransactionMarkerError>
read_update_transaction_file(const fs::path& config_dir) {
  const fs::path path = config_dir / kMarkerFileName;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) return std::nullopt;
  std::string text;
  int err = fd < 0 ? errno : 0;
  if (fd >= 0) {
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0)
        text.append(buffer, static_cast<std::size_t>(n));
      else if (n == 0)
        break;
      else if (errno != EINTR) {
        err = errno;
        break;
      }
    }
    ::close(fd);
  }
  if (err)
    return std::unexpected(
        MarkerUnreadable{desktop::os_error_text(std::error_code(err, std::generic_category()))});
  auto record = parse_update_transaction(text);
  if (!record) return std::unexpected(record.error());
  return std::optional(std::move(*record));
}

std::expected<void, std::string> advance_update_transaction(UpdateTransaction& record,
                                                            const fs::path& config_dir,
                                                            std::initializer_list<TransactionPhase> allowed,
                                                            TransactionPhase next, RecoveryAction recovery) {
  bool permitted = false;
  for (auto phase : allowed)
    permitted = permitted || phase == record.state.phase;
  if (!permitted)
    return std::unexpected(
        "invalid updater transaction transition: " + std::string(phase_name(record.state.phase)) + " -> " +
        std::string(phase_name(next)));
  UpdateTransaction moved = record;
  moved.schema_version = 1;
  moved.state = {next, next == TransactionPhase::ServiceSuspensionPending ? RecoveryAction::None : recovery};
  auto written = write_update_transaction_marker(config_dir, moved);
  if (!written && !written.error().committed) return std::unexpected(written.error().text);
  record = std::move(moved);
  if (!written)
    return std::unexpected(written.error().text + "; replacement committed but is not confirmed durable");
  return {};
}

std::expected<void, std::string> advance_to_apply_started(UpdateTransaction& record,
                                                          const fs::path& config_dir) {
  return advance_update_transaction(record, config_dir, {TransactionPhase::HandoffComplete},
                                    TransactionPhase::ApplyStarted, record.state.recovery());
}

std::expected<void, std::string> clear_update_transaction_marker(const fs::path& config_dir) {
  std::error_code ec;
  fs::remove(config_dir / kMarkerFileName, ec);
  if (ec) return std::unexpected("could not clear updater transaction marker: " + desktop::os_error_text(ec));
  return {};
}

} // namespace zel::desktop_update
