#include "zel/secure_store/analytics_key.hpp"

#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "log.hpp"
#include "zel/platform/hex.hpp"
#include "zel/platform/sha256.hpp"
#include "zel/platform/utf8.hpp"

namespace zel::secure_store {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view keychain_service = "com.quarnel.zel.analytics";
constexpr std::string_view custody_warning =
    "analytics keychain unavailable; using same-root 0600 file custody";

bool is_key_shape(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text) {
    const bool digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!digit) return false;
  }
  return true;
}

// Fills `out` from the kernel's random source; the errno of a failure.
int random_bytes(std::uint8_t* out, std::size_t count) {
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n = ::getrandom(out + got, count - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    got += static_cast<std::size_t>(n);
  }
  return 0;
}

std::string probe_name() {
  static std::atomic<std::uint64_t> counter{0};
  std::array<std::uint8_t, 16> bytes{};
  if (random_bytes(bytes.data(), bytes.size()) == 0) return "__zel_analytics_probe__:" + platform::hex(bytes);
  return "__zel_analytics_probe__:" + std::to_string(::getpid()) + ":" + std::to_string(counter.fetch_add(1));
}

fs::path key_folder(const fs::path& config_dir) {
  return config_dir / "analytics-secrets";
}

bool keychain_selected() {
  const char* value = std::getenv("ZEL_SECRET_STORE");
  return value != nullptr && std::strcmp(value, "keychain") == 0;
}

SecureStoreError backend(std::string text) {
  return {BackendError{std::move(text)}};
}

} // namespace

Result<std::unique_ptr<SecretProvider>> resolve_key_custody(const fs::path& config_dir) {
  if (!keychain_selected()) return std::make_unique<FileSecretProvider>(key_folder(config_dir));
  auto keychain = std::make_unique<KeychainSecretProvider>(std::string(keychain_service));
  const std::string probe = probe_name();
  if (keychain->write(probe, "ok")) {
    auto read = keychain->read(probe);
    const bool passed = read && read->has_value() && **read == "ok";
    if (auto removed = keychain->remove(probe); !removed) return std::unexpected(removed.error());
    if (passed) return keychain;
  }
  log_warning(custody_warning, "");
  return std::make_unique<FileSecretProvider>(key_folder(config_dir));
}

std::unique_ptr<SecretReader> analytics_key_reader(const fs::path& config_dir) {
  auto files = std::make_unique<ReadOnlyFileSecretReader>(key_folder(config_dir));
  if (!keychain_selected()) return files;
  return std::make_unique<FallbackSecretReader>(
      std::make_unique<KeychainSecretProvider>(std::string(keychain_service)), std::move(files));
}

std::string analytics_key_name(const fs::path& config_dir) {
  std::error_code ec;
  fs::path canonical = fs::canonical(config_dir, ec);
  if (ec) canonical = config_dir;
  const auto digest = platform::sha256(canonical.string());
  return "analytics:database-key:" + platform::hex(digest);
}

Result<std::optional<std::string>> load_database_key(const SecretReader& source, std::string_view name) {
  if (const char* admin = std::getenv("ZEL_ANALYTICS_KEY_HEX")) {
    const std::string_view value(admin);
    if (platform::is_utf8(value)) {
      if (!is_key_shape(value)) {
        return std::unexpected(
            backend("ZEL_ANALYTICS_KEY_HEX must contain exactly 64 hexadecimal characters"));
      }
      return std::string(value);
    }
  }
  auto stored = source.read(name);
  if (!stored) return std::unexpected(stored.error());
  if (!stored->has_value()) return std::nullopt;
  const std::string& bytes = **stored;
  if (!platform::is_utf8(bytes)) return std::unexpected(backend("stored key is not UTF-8 hex"));
  if (!is_key_shape(bytes)) return std::unexpected(backend("stored encryption key has an invalid shape"));
  return bytes;
}

Result<std::string> load_or_create_key(const SecretProvider& custody, std::string_view name) {
  auto found = load_database_key(custody, name);
  if (!found) return std::unexpected(found.error());
  if (found->has_value()) return std::move(**found);
  std::array<std::uint8_t, 32> bytes{};
  if (const int error = random_bytes(bytes.data(), bytes.size())) {
    return std::unexpected(
        backend("key generation failed: " + std::error_code(error, std::generic_category()).message()));
  }
  std::string key = platform::hex(bytes);
  if (auto written = custody.write(name, key); !written) return std::unexpected(written.error());
  return key;
}

KeyCustody key_protection(const SecretProvider& custody) {
  return std::getenv("ZEL_ANALYTICS_KEY_HEX") != nullptr ? KeyCustody::AdminProvided : custody.custody();
}

} // namespace zel::secure_store
