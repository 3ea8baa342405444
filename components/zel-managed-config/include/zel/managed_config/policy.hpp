#pragma once
// The vocabulary of managed settings: sources, values, the administrator key
// table, the error record, and one source's raw layer with its readers.

#include "zel/json/tree.hpp"

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <sys/types.h>

namespace zel::managed_config {

// Where a value came from; the order is the numeric order (0 to 7).
enum class ManagedConfigSource {
  WindowsMachinePolicy,
  MacOsManagedPreference,
  LinuxMachinePolicy,
  UserConfigurationFile,
  LocalOnPrem,
  UserPreference,
  DevelopmentEnvironment,
  CompiledCloud,
};

// "linux_machine_policy", "user_configuration_file", ...: the spelling in revisions.
std::string_view spelling(ManagedConfigSource source) noexcept;

// A Boolean or a text; JSON true/false or a string, untagged.
using ManagedValue = std::variant<bool, std::string>;

enum class UpdateRing { Stable, Beta, Nightly };
std::string_view spelling(UpdateRing ring) noexcept;
// Exactly "stable", "beta" or "nightly".
std::optional<UpdateRing> parse_update_ring(std::string_view text) noexcept;

enum class PolicyValueKind { Boolean, Url, UpdateRing };

enum class ManagedScreen {
  Home,
  Inbox,
  Rooms,
  Agents,
  Analytics,
  Sonar,
  Contacts,
  Sessions,
  Documentation,
  SettingsRuntime,
  SettingsLearn,
};

struct ScreenKey {
  std::string_view key;
  ManagedScreen screen;
};
// The eleven screens that policy can hide, in index order.
extern const std::array<ScreenKey, 11> managed_screens;

struct ManagedPolicyDefinition {
  std::string key;
  PolicyValueKind kind = PolicyValueKind::Boolean;
  std::optional<ManagedValue> default_value;
  std::vector<std::string> allowed_values;
  std::string windows_form;
  std::string macos_form;
  std::string linux_form;
  std::string consumers;
  std::string fallback;
  std::string invalid_entry;
  std::string remediation;
  std::string since;
};

// The 19 policy keys, built anew on every call.
std::vector<ManagedPolicyDefinition> build_managed_policy_table();
// Appends one Boolean row per managed screen.
void append_screen_policy_entries(std::vector<ManagedPolicyDefinition>& table);

enum class ManagedConfigErrorKind { InvalidType, InvalidValue, SourceUnreadable };

struct ManagedConfigError {
  std::string message;
  std::optional<std::string> key; // none for SourceUnreadable
  ManagedConfigErrorKind kind = ManagedConfigErrorKind::SourceUnreadable;
  ManagedConfigSource source = ManagedConfigSource::CompiledCloud;

  static ManagedConfigError invalid_type(std::string key, std::string message, ManagedConfigSource source);
  static ManagedConfigError invalid_value(std::string key, std::string message, ManagedConfigSource source);
  static ManagedConfigError unreadable(std::string message, ManagedConfigSource source);

  friend bool operator==(const ManagedConfigError&, const ManagedConfigError&) = default;
};

// One source's members, not yet checked against the key table.
struct ManagedConfigLayer {
  ManagedConfigSource source = ManagedConfigSource::CompiledCloud;
  std::map<std::string, json::Value> values;
  std::vector<ManagedConfigError> errors;
};

// Reads a flat JSON object file as a layer. A missing file is an empty layer;
// anything but a regular file, an unreadable file or text that is not one JSON
// object gives one SourceUnreadable error and no values. Never blocks on a FIFO.
ManagedConfigLayer read_managed_layer_file(const std::filesystem::path& path, ManagedConfigSource source);

// The administrator's machine policy: a layer file that only its trusted owner
// may write. The default is the build's setting (owner root); tests pass their own.
struct MachinePolicy {
  std::filesystem::path file;
  uid_t trusted_owner = 0;

  static MachinePolicy system();
};

// The machine policy as a layer of source LinuxMachinePolicy. A file that is not
// a regular file owned by the trusted owner and closed to writes by group and
// others gives one SourceUnreadable error naming the path and the rule.
ManagedConfigLayer read_linux_machine_policy(const MachinePolicy& policy);

} // namespace zel::managed_config
