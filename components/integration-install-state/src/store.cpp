#include "zel/install_state/store.hpp"

#include "zel/platform/env.hpp"
#include "zel/platform/replace_file.hpp"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fcntl.h>
#include <fmt/format.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>

namespace zel::install_state {

namespace fs = std::filesystem;

namespace {

using zel::platform::env_text;

std::optional<std::string> counted(const std::optional<std::string>& value) {
  if (value && !value->empty()) return value;
  return std::nullopt;
}

std::string errno_text(int e) {
  return std::error_code(e, std::system_category()).message();
}

IntegrationStateError write_error(const fs::path& path, std::string message) {
  return {IntegrationStateError::Kind::Write, path, std::move(message), 0, 0};
}

// The temporary-file facility's text: the system's message and the path it concerns.
std::string replace_failure_text(const platform::ReplaceFailure& failure, const fs::path& dir) {
  using Step = platform::ReplaceFailure::Step;
  if (failure.step == Step::Create) {
    if (failure.code == platform::ReplaceErrc::TooManyTempFiles)
      return fmt::format("{} at path {}", failure.code.message(), dir.string());
    return fmt::format("{} at path {}", failure.code.message(), dir.string());
  }
  if (failure.step == Step::Write || failure.step == Step::Sync)
    return fmt::format("{} at path {}", failure.code.message(), failure.temp_path.string());
  return failure.code.message();
}

} // namespace

std::optional<fs::path> platform_data_dir(PlatformKind platform, const std::optional<std::string>& home,
                                          const std::optional<std::string>& xdg_data_home,
                                          const std::optional<std::string>& local_app_data,
                                          const std::optional<std::string>& user_profile,
                                          const std::optional<std::string>& override_dir) {
  if (auto dir = counted(override_dir)) return fs::path(*dir);
  switch (platform) {
  case PlatformKind::Windows:
    if (auto base = counted(local_app_data)) return fs::path(*base) / "zel";
    if (auto base = counted(user_profile)) return fs::path(*base) / "zel";
    return std::nullopt;
  case PlatformKind::Unix:
    if (auto base = counted(xdg_data_home)) return fs::path(*base) / "zel";
    if (auto base = counted(home)) return fs::path(*base) / ".local/share" / "zel";
    return std::nullopt;
  case PlatformKind::MacOs:
    if (auto base = counted(home)) return fs::path(*base) / "Library/Application Support/zel";
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<fs::path> install_state_dir() {
  return platform_data_dir(PlatformKind::Unix, env_text("HOME"), env_text("XDG_DATA_HOME"),
                           env_text("LOCALAPPDATA"), env_text("USERPROFILE"),
                           env_text("ZEL_INSTALL_STATE_DIR"));
}

std::string IntegrationStateError::text() const {
  switch (kind) {
  case Kind::Read:
    return fmt::format("reading {}: {}", path.string(), cause);
  case Kind::Parse:
    return fmt::format("parsing {}: {}", path.string(), cause);
  case Kind::UnsupportedSchema:
    return fmt::format("unsupported integration install schema {}; this build supports {}", found, expected);
  case Kind::Write:
    return fmt::format("writing {}: {}", path.string(), cause);
  case Kind::StaleRevision:
    return fmt::format("stale integration install revision: expected {}, found {}", expected, found);
  case Kind::PickerClaimMismatch:
    return "picker claim no longer belongs to this launch";
  }
  return {};
}

std::string IntegrationLockError::text() const {
  switch (kind) {
  case Kind::Busy:
    return std::string(kBusyText);
  case Kind::Open:
    return fmt::format("opening integration lock {}: {}", path.string(), cause);
  case Kind::Lock:
    return fmt::format("locking integration state {}: {}", path.string(), cause);
  }
  return {};
}

IntegrationInstallLock& IntegrationInstallLock::operator=(IntegrationInstallLock&& other) noexcept {
  if (this != &other) {
    this->~IntegrationInstallLock();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

IntegrationInstallLock::~IntegrationInstallLock() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

void IntegrationInstallLock::unlock() {
  if (fd_ >= 0) ::flock(fd_, LOCK_UN);
}

std::expected<IntegrationInstallRecord, IntegrationStateError>
read_integration_install_record(const fs::path& dir) {
  const fs::path path = dir / kInstallRecordFile;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return IntegrationInstallRecord{};
    return std::unexpected(
        IntegrationStateError{IntegrationStateError::Kind::Read, path, errno_text(errno), 0, 0});
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int e = errno;
      ::close(fd);
      return std::unexpected(
          IntegrationStateError{IntegrationStateError::Kind::Read, path, errno_text(e), 0, 0});
    }
    break;
  }
  ::close(fd);

  auto record = parse_integration_install_record(bytes);
  if (!record)
    return std::unexpected(
        IntegrationStateError{IntegrationStateError::Kind::Parse, path, record.error().text(), 0, 0});
  if (record->schema_version > SUPPORTED_INSTALL_SCHEMA) {
    return std::unexpected(IntegrationStateError{IntegrationStateError::Kind::UnsupportedSchema,
                                                 {},
                                                 {},
                                                 record->schema_version,
                                                 SUPPORTED_INSTALL_SCHEMA});
  }
  return std::move(*record);
}

std::expected<void, IntegrationStateError>
write_integration_install_record(const fs::path& dir, const IntegrationInstallRecord& record) {
  const fs::path path = dir / kInstallRecordFile;
  const fs::path parent = path.parent_path();
  if (parent.empty()) return std::unexpected(write_error(path, "record path has no parent"));
  std::error_code ec;
  fs::create_directories(parent, ec);
  if (ec) return std::unexpected(write_error(path, ec.message()));
  auto text = encode_integration_install_record(record);
  if (!text) return std::unexpected(write_error(path, text.error()));
  auto replaced = platform::replace_file_contents(path, *text, ".tmp", "");
  if (!replaced) return std::unexpected(write_error(path, replace_failure_text(replaced.error(), parent)));
  return {};
}

std::expected<IntegrationInstallLock, IntegrationLockError>
lock_integration_install_state(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return std::unexpected(IntegrationLockError{IntegrationLockError::Kind::Open, dir, ec.message()});
  const fs::path path = dir / kInstallLockFile;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0)
    return std::unexpected(IntegrationLockError{IntegrationLockError::Kind::Open, path, errno_text(errno)});
  // flock belongs to the open file, so a second open in this process conflicts too.
  int locked;
  while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (locked != 0) {
    int e = errno;
    ::close(fd);
    if (e == EWOULDBLOCK)
      return std::unexpected(IntegrationLockError{IntegrationLockError::Kind::Busy, {}, {}});
    return std::unexpected(IntegrationLockError{IntegrationLockError::Kind::Lock, path, errno_text(e)});
  }
  return IntegrationInstallLock(fd);
}

void unlock_install_state(IntegrationInstallLock& lock) {
  lock.unlock();
}

fs::path cli_install_record_path(const fs::path& dir) {
  return dir / "cli-install.json";
}

std::optional<std::int64_t> start_ms_from_proc(std::string_view pid_stat, std::string_view proc_stat,
                                               long ticks_per_second) {
  if (ticks_per_second <= 0) return std::nullopt;
  // The command name may hold spaces and parentheses: fields count from the last ')'.
  auto close = pid_stat.rfind(')');
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view rest = pid_stat.substr(close + 1);
  // After ')' come field 3 (state) onwards; the start time is field 22.
  std::uint64_t start_ticks = 0;
  int field = 2;
  std::size_t i = 0;
  bool found = false;
  while (i < rest.size()) {
    while (i < rest.size() && rest[i] == ' ')
      ++i;
    std::size_t end = rest.find(' ', i);
    if (end == std::string_view::npos) end = rest.size();
    if (i == end) break;
    if (++field == 22) {
      auto token = rest.substr(i, end - i);
      auto [p, err] = std::from_chars(token.data(), token.data() + token.size(), start_ticks);
      found = err == std::errc{} && p == token.data() + token.size();
      break;
    }
    i = end;
  }
  if (!found) return std::nullopt;

  std::int64_t boot_seconds = -1;
  std::size_t line_start = 0;
  while (line_start < proc_stat.size()) {
    std::size_t line_end = proc_stat.find('\n', line_start);
    if (line_end == std::string_view::npos) line_end = proc_stat.size();
    std::string_view line = proc_stat.substr(line_start, line_end - line_start);
    if (line.starts_with("btime ")) {
      auto value = line.substr(6);
      auto [p, err] = std::from_chars(value.data(), value.data() + value.size(), boot_seconds);
      if (err != std::errc{}) return std::nullopt;
      break;
    }
    line_start = line_end + 1;
  }
  if (boot_seconds < 0) return std::nullopt;
  auto start_ms =
      static_cast<std::int64_t>(start_ticks * 1000 / static_cast<std::uint64_t>(ticks_per_second));
  return boot_seconds * 1000 + start_ms;
}

ProcessStartProbe process_start_time(std::uint32_t pid) {
  if (pid == 0) return ProcessDead{};
  auto read_file = [](const fs::path& path) -> std::optional<std::string> {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  const fs::path proc_dir = fs::path("/proc") / std::to_string(pid);
  auto stat = read_file(proc_dir / "stat");
  if (!stat) {
    std::error_code ec;
    if (!fs::exists(proc_dir, ec) && !ec) return ProcessDead{};
    return ProcessUndetermined{};
  }
  auto boot = read_file("/proc/stat");
  if (!boot) return ProcessUndetermined{};
  auto start = start_ms_from_proc(*stat, *boot, ::sysconf(_SC_CLK_TCK));
  if (!start) return ProcessUndetermined{};
  return ProcessLive{pid, *start};
}

ProcessStartProbe current_process_identity() {
  return process_start_time(static_cast<std::uint32_t>(::getpid()));
}

} // namespace zel::install_state
