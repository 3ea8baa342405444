#include "zel/analytics/identity.hpp"

#include <cerrno>
#include <chrono>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

#include "file_io.hpp"
#include "zel/platform/file_lock.hpp"
#include "zel/platform/replace_file.hpp"
#include "zel/platform/utf8.hpp"

namespace zel::analytics {

namespace fs = std::filesystem;
using platform::Uuid;

namespace {

AnalyticsIdentityError io(fs::path path, std::string cause) {
  return {AnalyticsIdentityError::Kind::Io, std::move(path), std::move(cause), {}};
}
AnalyticsIdentityError io(fs::path path, std::error_code ec) {
  auto error = io(std::move(path), os_error_text(ec));
  error.code = ec;
  return error;
}
constexpr std::string_view kNotUtf8 = "stream did not contain valid UTF-8";

constexpr std::string_view kNoIdentity = "invalid analytics installation UUID";

} // namespace

std::string AnalyticsIdentityError::text() const {
  switch (kind) {
  case Kind::ConfigDirMissing:
    return "ZEL_CONFIG_DIR is not set";
  case Kind::Io:
    return "analytics identity I/O failed at " + path.string() + ": " + cause;
  case Kind::InProgress:
    return "analytics identity creation or rotation is already in progress at " + path.string();
  case Kind::Poisoned:
    return "analytics identity state lock was poisoned";
  }
  return {};
}

std::optional<Uuid> parse_installation_id(std::string_view text) {
  std::size_t line_end = text.find('\n');
  const std::string_view first = platform::trim_unicode_space(text.substr(0, line_end));
  auto id = Uuid::parse(first);
  if (!id) return std::nullopt;
  while (line_end != std::string_view::npos) {
    const std::size_t start = line_end + 1;
    line_end = text.find('\n', start);
    if (!platform::trim_unicode_space(
             text.substr(start, line_end == std::string_view::npos ? line_end : line_end - start))
             .empty())
      return std::nullopt;
  }
  return id;
}

std::expected<Uuid, AnalyticsIdentityError> read_installation_id(const fs::path& path) {
  auto bytes = read_whole_file(path);
  if (!bytes) return std::unexpected(io(path, bytes.error()));
  if (!platform::is_utf8(*bytes)) return std::unexpected(io(path, std::string(kNotUtf8)));
  auto id = parse_installation_id(*bytes);
  if (!id) return std::unexpected(io(path, std::string(kNoIdentity)));
  return *id;
}

std::expected<Uuid, AnalyticsIdentityError> create_installation_id(const fs::path& config_dir) {
  const Uuid id = Uuid::random_v4();
  const fs::path target = config_dir / kInstallationIdFile;
  auto temp = write_temp_file(config_dir, id.text() + "\n");
  if (!temp) {
    const fs::path where =
        temp.error().step == TempWriteFailure::Step::Create ? config_dir : temp.error().path;
    return std::unexpected(io(where, temp.error().code));
  }
  if (auto ec = platform::move_file_no_replace(temp->path, target)) {
    ::unlink(temp->path.c_str());
    ::close(temp->fd);
    if (ec == std::errc::file_exists) return read_installation_id(target);
    return std::unexpected(io(target, ec));
  }
  const bool synced = ::fsync(temp->fd) == 0;
  const std::error_code sync_error(synced ? 0 : errno, std::system_category());
  ::close(temp->fd);
  if (!synced) return std::unexpected(io(target, sync_error));
  return id;
}

std::expected<Uuid, AnalyticsIdentityError> load_or_create_installation_id(const fs::path& config_dir) {
  const fs::path path = config_dir / kInstallationIdFile;
  auto bytes = read_whole_file(path);
  if (!bytes) {
    if (bytes.error() == std::errc::no_such_file_or_directory) return create_installation_id(config_dir);
    return std::unexpected(io(path, bytes.error()));
  }
  if (!platform::is_utf8(*bytes)) return std::unexpected(io(path, std::string(kNotUtf8)));
  if (auto id = parse_installation_id(*bytes)) return *id;
  if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    return std::unexpected(io(path, std::error_code(errno, std::system_category())));
  return create_installation_id(config_dir);
}

Uuid InstallationIdentity::load() const {
  if (auto id = read_installation_id(config_dir_ / kInstallationIdFile)) {
    std::unique_lock lock(lock_);
    cached_ = *id;
    return *id;
  }
  std::shared_lock lock(lock_);
  return cached_;
}

std::expected<std::shared_ptr<InstallationIdentity>, AnalyticsIdentityError>
open_installation_identity(const fs::path& config_dir) {
  std::error_code ec;
  fs::create_directories(config_dir, ec);
  if (ec) return std::unexpected(io(config_dir, ec));
  const fs::path lock_path = config_dir / kInstallationIdLockFile;
  if (auto lock_file = platform::open_lock_file(lock_path); !lock_file)
    return std::unexpected(io(lock_path, lock_file.error()));

  const fs::path path = config_dir / kInstallationIdFile;
  std::expected<Uuid, AnalyticsIdentityError> id = read_installation_id(path);
  if (!id) {
    if (id.error().code == std::errc::no_such_file_or_directory) {
      id = create_installation_id(config_dir);
    } else {
      auto lock = platform::lock_file(lock_path, std::chrono::milliseconds(1), std::chrono::milliseconds(50));
      if (!lock) {
        if (lock.error().kind == platform::FileLockError::Kind::Timeout)
          return std::unexpected(
              AnalyticsIdentityError{AnalyticsIdentityError::Kind::InProgress, lock_path, {}, {}});
        return std::unexpected(io(lock_path, lock.error().code));
      }
      id = load_or_create_installation_id(config_dir);
    }
  }
  if (!id) return std::unexpected(id.error());
  return std::make_shared<InstallationIdentity>(config_dir, *id);
}

} // namespace zel::analytics
