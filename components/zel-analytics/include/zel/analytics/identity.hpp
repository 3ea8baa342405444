#pragma once
// The installation identity: one random UUID per configuration directory in
// "analytics-installation-id", created once and never overwritten by a
// creation, replaced only when it holds readable text that is no identity.

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <system_error>

#include "zel/platform/uuid.hpp"

namespace zel::analytics {

struct AnalyticsIdentityError {
  enum class Kind { ConfigDirMissing, Io, InProgress, Poisoned };
  Kind kind = Kind::Io;
  std::filesystem::path path;
  std::string cause;    // the operating-system or content error's text (Io)
  std::error_code code; // the operating-system error (Io), empty for a content error
  // "analytics identity I/O failed at <path>: <cause>", ...
  std::string text() const;
};

inline constexpr std::string_view kInstallationIdFile = "analytics-installation-id";
inline constexpr std::string_view kInstallationIdLockFile = "analytics-installation-id.lock";

// The first line, trimmed of white space, must be one UUID and every further
// line blank; nothing when the text holds no identity.
std::optional<platform::Uuid> parse_installation_id(std::string_view text);
// Reads the file; takes no lock, creates and repairs nothing.
std::expected<platform::Uuid, AnalyticsIdentityError> read_installation_id(const std::filesystem::path& path);
// A new identity file unless another process made one first; the identity it then holds.
std::expected<platform::Uuid, AnalyticsIdentityError>
create_installation_id(const std::filesystem::path& config_dir);
// With the identity lock held: the identity, creating the file or replacing text that holds none.
std::expected<platform::Uuid, AnalyticsIdentityError>
load_or_create_installation_id(const std::filesystem::path& config_dir);

// The open identity of one configuration directory, shared by all threads.
class InstallationIdentity {
public:
  InstallationIdentity(std::filesystem::path config_dir, platform::Uuid cached)
      : config_dir_(std::move(config_dir)), cached_(cached) {}
  const std::filesystem::path& config_dir() const { return config_dir_; }
  // The file read again (refreshing the cached copy), or the cached copy when that fails.
  platform::Uuid load() const;

private:
  std::filesystem::path config_dir_;
  mutable std::shared_mutex lock_;
  mutable platform::Uuid cached_;
};

// Start-up: creates the directory and the lock file, then reads, creates or
// (under the lock) repairs the identity.
std::expected<std::shared_ptr<InstallationIdentity>, AnalyticsIdentityError>
open_installation_identity(const std::filesystem::path& config_dir);

} // namespace zel::analytics
