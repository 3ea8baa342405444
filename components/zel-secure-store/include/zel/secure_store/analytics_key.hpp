#pragma once
// The analytics database key of one configuration directory: given by the
// administrator in ZEL_ANALYTICS_KEY_HEX, or kept by a custody (the Secret
// Service after a write-and-read probe when ZEL_SECRET_STORE is "keychain",
// otherwise owner-only files in `analytics-secrets`), created once when missing.
// The key text (64 hex digits) never reaches a log line or an error.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "zel/secure_store/secure_store.hpp"

namespace zel::secure_store {

// The custody of the key, chosen anew at every call (the probe runs each time).
Result<std::unique_ptr<SecretProvider>> resolve_key_custody(const std::filesystem::path& config_dir);

// A read-only source for the key; never probes and never fails.
std::unique_ptr<SecretReader> analytics_key_reader(const std::filesystem::path& config_dir);

// "analytics:database-key:" + hex SHA-256 of the canonical directory path.
std::string analytics_key_name(const std::filesystem::path& config_dir);

// The administrator's key when ZEL_ANALYTICS_KEY_HEX is set, else the source's.
Result<std::optional<std::string>> load_database_key(const SecretReader& source, std::string_view name);

// As load_database_key, creating and storing a random key when none exists.
Result<std::string> load_or_create_key(const SecretProvider& custody, std::string_view name);

// How the key of a store opened now is held: AdminProvided while
// ZEL_ANALYTICS_KEY_HEX is present, else the custody's own.
KeyCustody key_protection(const SecretProvider& custody);

} // namespace zel::secure_store
