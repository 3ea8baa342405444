#pragma once
// The install-state directory and its files: the install record, read and
// replaced whole; the lock every read-change-save holds; the path of the
// managed tool's own record; and the identity probe of a process.

#include "zel/install_state/records.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace zel::install_state {

inline constexpr std::string_view kInstallRecordFile = "integration-install-v1.json";
inline constexpr std::string_view kInstallLockFile = "integration-install.lock";

enum class PlatformKind { MacOs, Unix, Windows };

// The directory by the rule of `platform`; unset and empty values don't count.
// The override is taken as is, else a per-user data location joined with "zel".
std::optional<std::filesystem::path> platform_data_dir(PlatformKind platform,
                                                       const std::optional<std::string>& home,
                                                       const std::optional<std::string>& xdg_data_home,
                                                       const std::optional<std::string>& local_app_data,
                                                       const std::optional<std::string>& user_profile,
                                                       const std::optional<std::string>& override_dir);

// This machine's rule over the process environment: ZEL_INSTALL_STATE_DIR,
// else $XDG_DATA_HOME/zel, else ~/.local/share/zel.
std::optional<std::filesystem::path> install_state_dir();

struct IntegrationStateError {
  enum class Kind { Read, Parse, UnsupportedSchema, Write, StaleRevision, PickerClaimMismatch };
  Kind kind = Kind::Read;
  std::filesystem::path path; // Read, Parse, Write
  std::string cause;          // Read, Parse: the cause's text; Write: the message
  std::uint64_t found = 0;    // UnsupportedSchema, StaleRevision
  std::uint64_t expected = 0; // UnsupportedSchema (supported), StaleRevision

  std::string text() const;
};

struct IntegrationLockError {
  enum class Kind { Busy, Open, Lock };
  Kind kind = Kind::Busy;
  std::filesystem::path path;
  std::string cause;

  // "integration operation is busy" for Busy.
  std::string text() const;
};

inline constexpr std::string_view kBusyText = "integration operation is busy";

// The held lock: an open `integration-install.lock` with an exclusive flock.
// Letting go of it unlocks and closes the file.
class IntegrationInstallLock {
public:
  explicit IntegrationInstallLock(int fd) : fd_(fd) {}
  IntegrationInstallLock(IntegrationInstallLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  IntegrationInstallLock& operator=(IntegrationInstallLock&& other) noexcept;
  IntegrationInstallLock(const IntegrationInstallLock&) = delete;
  IntegrationInstallLock& operator=(const IntegrationInstallLock&) = delete;
  ~IntegrationInstallLock();

  void unlock();

private:
  int fd_ = -1;
};

// The record in `dir`; a missing file reads as the empty record. Read, Parse
// or UnsupportedSchema on failure.
std::expected<IntegrationInstallRecord, IntegrationStateError>
read_integration_install_record(const std::filesystem::path& dir);

// Replaces the record file whole with the record as it is (no revision bump),
// creating `dir` when missing. Write on failure; the old file then stands.
std::expected<void, IntegrationStateError>
write_integration_install_record(const std::filesystem::path& dir, const IntegrationInstallRecord& record);

// Takes the lock without waiting; Busy when any other open file holds it,
// in this process too.
std::expected<IntegrationInstallLock, IntegrationLockError>
lock_integration_install_state(const std::filesystem::path& dir);

// Unlocks at once; the file stays open until the lock is let go.
void unlock_install_state(IntegrationInstallLock& lock);

std::filesystem::path cli_install_record_path(const std::filesystem::path& dir);

struct ProcessLive {
  std::uint32_t pid = 0;
  std::int64_t start_ms = 0; // milliseconds since the Unix epoch
  bool operator==(const ProcessLive&) const = default;
};
struct ProcessDead {
  bool operator==(const ProcessDead&) const = default;
};
struct ProcessUndetermined {
  bool operator==(const ProcessUndetermined&) const = default;
};
using ProcessStartProbe = std::variant<ProcessLive, ProcessDead, ProcessUndetermined>;

// The start time of `pid` from /proc: Dead for pid 0 or no such process,
// Undetermined when /proc cannot tell.
ProcessStartProbe process_start_time(std::uint32_t pid);
// The probe for this process.
ProcessStartProbe current_process_identity();

// The start time from the texts of /proc/<pid>/stat and /proc/stat, with the
// clock's ticks per second; nothing when either text does not hold it.
std::optional<std::int64_t> start_ms_from_proc(std::string_view pid_stat, std::string_view proc_stat,
                                               long ticks_per_second);

} // namespace zel::install_state
