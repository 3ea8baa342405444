#pragma once
// Named secrets kept outside settings files (the analytics database key): in the
// Secret Service through libsecret, or one owner-only file per secret; and the
// bootstrap lock that serialises creating the database and its key.

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>

#include "zel/platform/file_lock.hpp"

namespace zel::secure_store {

struct IoError {
  std::filesystem::path path;
  std::error_code source;
};
struct BackendError {
  std::string text;
};
struct LockTimeout {
  std::filesystem::path path;
};
struct DatabaseError {
  std::string text;
};
struct Unreadable {
  std::filesystem::path path;
};

struct SecureStoreError {
  std::variant<IoError, BackendError, LockTimeout, DatabaseError, Unreadable> kind;
  // "secure storage I/O failed at <path>: <error>" and the other display texts.
  std::string text() const;
};

template <class T> using Result = std::expected<T, SecureStoreError>;
using Bytes = std::string;

enum class KeyCustody { OsKeychain, AdminProvided, SameRootFileDegraded, Unavailable };
std::string_view custody_text(KeyCustody custody); // "os_keychain", ...

class SecretReader {
public:
  virtual ~SecretReader() = default;
  virtual std::string debug_description() const = 0;
  // Nothing when no secret of that name exists.
  virtual Result<std::optional<Bytes>> read(std::string_view name) const = 0;
};

class SecretProvider : public SecretReader {
public:
  virtual Result<void> write(std::string_view name, std::string_view value) const = 0;
  // A secret that does not exist counts as removed.
  virtual Result<void> remove(std::string_view name) const = 0;
  virtual KeyCustody custody() const = 0;
};

// Secret Service items with the attributes `target` (name "." service) and
// `user` (name) in the default collection. No bus or no service: Backend.
class KeychainSecretProvider final : public SecretProvider {
public:
  explicit KeychainSecretProvider(std::string service) : service_(std::move(service)) {}
  std::string debug_description() const override;
  Result<std::optional<Bytes>> read(std::string_view name) const override;
  Result<void> write(std::string_view name, std::string_view value) const override;
  Result<void> remove(std::string_view name) const override;
  KeyCustody custody() const override { return KeyCustody::OsKeychain; }

private:
  std::string service_;
};

// One file per secret in `dir`, named by the hex of the name's bytes. The
// directory is owner-only (0700) and every file 0600, whatever the umask.
class FileSecretProvider final : public SecretProvider {
public:
  explicit FileSecretProvider(std::filesystem::path dir) : dir_(std::move(dir)) {}
  std::string debug_description() const override;
  Result<std::optional<Bytes>> read(std::string_view name) const override;
  Result<void> write(std::string_view name, std::string_view value) const override;
  Result<void> remove(std::string_view name) const override;
  KeyCustody custody() const override { return KeyCustody::SameRootFileDegraded; }

private:
  std::filesystem::path dir_;
};

class ReadOnlyFileSecretReader final : public SecretReader {
public:
  explicit ReadOnlyFileSecretReader(std::filesystem::path dir) : dir_(std::move(dir)) {}
  std::string debug_description() const override;
  Result<std::optional<Bytes>> read(std::string_view name) const override;

private:
  std::filesystem::path dir_;
};

// The primary's answer, or on its failure (logged as a warning) the files'.
class FallbackSecretReader final : public SecretReader {
public:
  FallbackSecretReader(std::unique_ptr<SecretReader> primary,
                       std::unique_ptr<ReadOnlyFileSecretReader> fallback)
      : primary_(std::move(primary)), fallback_(std::move(fallback)) {}
  std::string debug_description() const override;
  Result<std::optional<Bytes>> read(std::string_view name) const override;

private:
  std::unique_ptr<SecretReader> primary_;
  std::unique_ptr<ReadOnlyFileSecretReader> fallback_;
};

// The file name of a secret: lowercase hex of the name's bytes.
std::string secret_file_name(std::string_view name);

// Warnings of secret storage (target "zel_secure_store"); the desktop points this at its log.
void set_secure_store_log(std::function<void(std::string_view message, std::string_view error)> log);

// Held while it lives: an exclusive flock on `dir/name` (close-on-exec, so a
// spawned process never inherits it). Tries every 10 ms for 5 s.
class BootstrapLock {
public:
  explicit BootstrapLock(platform::FileLock lock) : lock_(std::move(lock)) {}

private:
  platform::FileLock lock_;
};
Result<BootstrapLock> acquire_bootstrap_lock(const std::filesystem::path& dir, std::string_view name);

} // namespace zel::secure_store
