#pragma once
// The records of `integration-install-v1.json`, the install state that the
// desktop and the `zel` tool share. Paths are held as their UTF-8 text; one
// that is not valid UTF-8 cannot be encoded.

#include "zel/json/codec.hpp"

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zel::install_state {

// Declared in map-key order: the providers are written in this order.
enum class ProviderKey { Claude, Copilot, Codex };
enum class ProviderDesiredState { Undecided, Enabled, Disabled };

struct PickerClaim {
  std::string claim_id;
  std::string launch_nonce;
  std::uint32_t pid = 0;
  std::int64_t process_start_ms = 0;
  std::vector<ProviderKey> detected_providers;
  bool operator==(const PickerClaim&) const = default;
};

struct FirstScanUnscanned {
  bool operator==(const FirstScanUnscanned&) const = default;
};
struct FirstScanPendingChoice {
  PickerClaim claim;
  bool operator==(const FirstScanPendingChoice&) const = default;
};
struct FirstScanComplete {
  bool operator==(const FirstScanComplete&) const = default;
};
struct FirstScanState : std::variant<FirstScanUnscanned, FirstScanPendingChoice, FirstScanComplete> {
  using variant::variant;
};

enum class ManagedFileType { Regular };

struct ManagedFile {
  std::string relative_path;
  ManagedFileType file_type = ManagedFileType::Regular;
  std::string sha256;
  bool operator==(const ManagedFile&) const = default;
};

struct ProviderReceipt {
  std::string installed_version;
  std::optional<std::string> installation_home;
  std::vector<ManagedFile> files;
  bool operator==(const ProviderReceipt&) const = default;
};

struct OwnershipUnmanagedLegacy {
  bool operator==(const OwnershipUnmanagedLegacy&) const = default;
};
struct OwnershipManaged {
  ProviderReceipt receipt;
  bool operator==(const OwnershipManaged&) const = default;
};
struct ProviderOwnership : std::variant<OwnershipUnmanagedLegacy, OwnershipManaged> {
  using variant::variant;
};

struct ProviderRecord {
  ProviderDesiredState desired = ProviderDesiredState::Undecided;
  std::optional<ProviderOwnership> ownership;
  bool operator==(const ProviderRecord&) const = default;
};

enum class CliTransactionStage { Prepared, AnchorWritten, TargetWritten, Verified, Committed };
enum class ArtifactBackupKind { Missing, Regular, Symlink };

struct ArtifactBackup {
  std::string path;
  ArtifactBackupKind kind = ArtifactBackupKind::Missing;
  std::optional<std::string> sha256;
  std::optional<std::string> symlink_target;
  std::optional<std::uint32_t> unix_mode;
  bool operator==(const ArtifactBackup&) const = default;
};

struct CliTransactionJournal {
  CliTransactionStage stage = CliTransactionStage::Prepared;
  std::string transaction_dir;
  ArtifactBackup anchor;
  ArtifactBackup target;
  std::optional<std::string> previous_cli_record;
  bool operator==(const CliTransactionJournal&) const = default;
};

struct DisplacedCliTarget {
  ArtifactBackup backup;
  std::optional<std::string> installed_sha256;
  std::optional<std::string> installed_symlink_target;
  bool operator==(const DisplacedCliTarget&) const = default;
};

inline constexpr std::uint32_t SUPPORTED_INSTALL_SCHEMA = 1;

// A new record (and what a missing file reads as): schema 1, revision 0.
struct IntegrationInstallRecord {
  std::uint32_t schema_version = SUPPORTED_INSTALL_SCHEMA;
  std::uint64_t install_record_revision = 0;
  FirstScanState first_scan = FirstScanUnscanned{};
  std::map<ProviderKey, ProviderRecord> providers;
  std::optional<CliTransactionJournal> cli_journal;
  std::optional<DisplacedCliTarget> displaced_cli_target;
  bool operator==(const IntegrationInstallRecord&) const = default;
};

// "claude", "copilot", "codex".
std::string_view provider_key_name(ProviderKey key);

// The record's pretty JSON text; fails with "path contains invalid UTF-8
// characters" when a path in it is not valid UTF-8.
std::expected<std::string, std::string>
encode_integration_install_record(const IntegrationInstallRecord& record);

// Reads the whole file content as one record (blanks around it allowed).
std::expected<IntegrationInstallRecord, json::Error> parse_integration_install_record(std::string_view text);

} // namespace zel::install_state

ZEL_JSON_DECLARE(zel::install_state::ProviderKey)
ZEL_JSON_DECLARE(zel::install_state::ProviderDesiredState)
ZEL_JSON_DECLARE(zel::install_state::PickerClaim)
ZEL_JSON_DECLARE(zel::install_state::FirstScanState)
ZEL_JSON_DECLARE(zel::install_state::ManagedFileType)
ZEL_JSON_DECLARE(zel::install_state::ManagedFile)
ZEL_JSON_DECLARE(zel::install_state::ProviderReceipt)
ZEL_JSON_DECLARE(zel::install_state::ProviderOwnership)
ZEL_JSON_DECLARE(zel::install_state::ProviderRecord)
ZEL_JSON_DECLARE(zel::install_state::CliTransactionStage)
ZEL_JSON_DECLARE(zel::install_state::ArtifactBackupKind)
ZEL_JSON_DECLARE(zel::install_state::ArtifactBackup)
ZEL_JSON_DECLARE(zel::install_state::CliTransactionJournal)
ZEL_JSON_DECLARE(zel::install_state::DisplacedCliTarget)
ZEL_JSON_DECLARE(zel::install_state::IntegrationInstallRecord)
