#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

#include "log.hpp"
#include "zel/platform/file_lock.hpp"
#include "zel/platform/hex.hpp"
#include "zel/platform/read_file.hpp"
#include "zel/platform/replace_file.hpp"
#include "zel/secure_store/secure_store.hpp"

namespace zel::secure_store {

namespace fs = std::filesystem;

namespace {

std::error_code last_error() {
  return {errno, std::generic_category()};
}

SecureStoreError io(fs::path path, std::error_code source) {
  return {IoError{std::move(path), source}};
}

// Creates `dir` and any missing parents owner-only; directories that exist keep their mode.
std::error_code create_private_dirs(const fs::path& dir) {
  if (dir.empty()) return {};
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0)
    return S_ISDIR(st.st_mode) ? std::error_code{} : std::make_error_code(std::errc::not_a_directory);
  if (dir.has_parent_path() && dir.parent_path() != dir) {
    if (auto ec = create_private_dirs(dir.parent_path())) return ec;
  }
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return last_error();
  return {};
}

Result<std::optional<Bytes>> read_secret_file(const fs::path& dir, std::string_view name) {
  const fs::path path = dir / secret_file_name(name);
  auto bytes = platform::read_whole_file(path);
  if (!bytes) {
    if (bytes.error() == std::errc::no_such_file_or_directory) return std::nullopt;
    return std::unexpected(io(path, bytes.error()));
  }
  return std::move(*bytes);
}

std::mutex log_mutex;
std::function<void(std::string_view, std::string_view)> log_hook;

} // namespace

std::string secret_file_name(std::string_view name) {
  return platform::hex(name);
}

std::string FileSecretProvider::debug_description() const {
  return "FileSecretProvider { dir: \"" + dir_.string() + "\" }";
}

Result<std::optional<Bytes>> FileSecretProvider::read(std::string_view name) const {
  return read_secret_file(dir_, name);
}

Result<void> FileSecretProvider::write(std::string_view name, std::string_view value) const {
  const fs::path path = dir_ / secret_file_name(name);
  const fs::path parent = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (auto ec = create_private_dirs(parent)) return std::unexpected(io(parent, ec));
  auto replaced = zel::platform::replace_file_contents(path, value, ".tmp", "", 0600);
  if (!replaced) {
    using Step = zel::platform::ReplaceFailure::Step;
    const auto& failure = replaced.error();
    const fs::path& where = failure.step == Step::Create                                ? parent
                            : failure.step == Step::Write || failure.step == Step::Sync ? failure.temp_path
                                                                                        : path;
    return std::unexpected(io(where, failure.code));
  }
  return {};
}

Result<void> FileSecretProvider::remove(std::string_view name) const {
  const fs::path path = dir_ / secret_file_name(name);
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return std::unexpected(io(path, last_error()));
  return {};
}

std::string ReadOnlyFileSecretReader::debug_description() const {
  return "ReadOnlyFileSecretReader { dir: \"" + dir_.string() + "\" }";
}

Result<std::optional<Bytes>> ReadOnlyFileSecretReader::read(std::string_view name) const {
  return read_secret_file(dir_, name);
}

std::string FallbackSecretReader::debug_description() const {
  return "FallbackSecretReader { primary: " + primary_->debug_description() +
         ", fallback: " + fallback_->debug_description() + " }";
}

Result<std::optional<Bytes>> FallbackSecretReader::read(std::string_view name) const {
  auto primary = primary_->read(name);
  if (primary) return primary;
  log_warning("analytics keychain unavailable; using same-root 0600 file custody", primary.error().text());
  return fallback_->read(name);
}

void log_warning(std::string_view message, std::string_view error) {
  std::function<void(std::string_view, std::string_view)> hook;
  {
    std::lock_guard lock(log_mutex);
    hook = log_hook;
  }
  if (hook) hook(message, error);
}

void set_secure_store_log(std::function<void(std::string_view, std::string_view)> log) {
  std::lock_guard lock(log_mutex);
  log_hook = std::move(log);
}

Result<BootstrapLock> acquire_bootstrap_lock(const fs::path& dir, std::string_view name) {
  if (auto ec = create_private_dirs(dir)) return std::unexpected(io(dir, ec));
  const fs::path path = dir / std::string(name);
  auto lock = platform::lock_file(path, std::chrono::milliseconds(10), std::chrono::seconds(5), false, 0600);
  if (lock) return BootstrapLock(std::move(*lock));
  if (lock.error().kind == platform::FileLockError::Kind::Timeout)
    return std::unexpected(SecureStoreError{LockTimeout{path}});
  return std::unexpected(io(path, lock.error().code));
}

std::string_view custody_text(KeyCustody custody) {
  switch (custody) {
  case KeyCustody::OsKeychain:
    return "os_keychain";
  case KeyCustody::AdminProvided:
    return "admin_provided";
  case KeyCustody::SameRootFileDegraded:
    return "same_root_file_degraded";
  case KeyCustody::Unavailable:
    return "unavailable";
  }
  return "unavailable";
}

std::string SecureStoreError::text() const {
  return std::visit(
      [](const auto& e) -> std::string {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, IoError>) {
          return "secure storage I/O failed at " + e.path.string() + ": " + e.source.message();
        } else if constexpr (std::is_same_v<E, BackendError>) {
          return "secure storage backend failed: " + e.text;
        } else if constexpr (std::is_same_v<E, LockTimeout>) {
          return "secure storage bootstrap lock timed out at " + e.path.string();
        } else if constexpr (std::is_same_v<E, DatabaseError>) {
          return "encrypted database failed: " + e.text;
        } else {
          return "encrypted database is unreadable (wrong key or corrupt file) at " + e.path.string();
        }
      },
      kind);
}

} // namespace zel::secure_store
