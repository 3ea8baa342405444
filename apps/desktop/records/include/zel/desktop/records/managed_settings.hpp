#pragma once
// The managed-settings view the page shows: every policy key's effective value,
// where it comes from and whether the user may change it. Only ever written.

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "zel/json/codec.hpp"
#include "zel/managed_config/policy.hpp"

namespace zel::desktop::managed_settings {

// The sources of a managed value: the settings library's own, under the name
// the page knows them by.
using ManagedSettingsSource = managed_config::ManagedConfigSource;

namespace setting_value {
struct Boolean {
  bool value = false;
  bool operator==(const Boolean&) const = default;
};
struct String {
  std::string value;
  bool operator==(const String&) const = default;
};
} // namespace setting_value

// A truth value or a text, written bare.
struct ManagedSettingsValue : std::variant<setting_value::Boolean, setting_value::String> {
  using variant::variant;
};

struct ManagedSettingView {
  ManagedSettingsValue effective_value;
  ManagedSettingsSource source = ManagedSettingsSource::CompiledCloud;
  bool locked = false;
  bool operator==(const ManagedSettingView&) const = default;
};

using ManagedSettingErrorViewKind = managed_config::ManagedConfigErrorKind;

struct ManagedSettingErrorView {
  std::optional<std::string> key; // null when the problem concerns a whole source
  ManagedSettingsSource source = ManagedSettingsSource::CompiledCloud;
  ManagedSettingErrorViewKind kind = ManagedSettingErrorViewKind::SourceUnreadable;
  std::string message;
  bool operator==(const ManagedSettingErrorView&) const = default;
};

struct ManagedSettingsStatusView {
  std::string fingerprint; // the compact JSON of `values`
  std::map<std::string, ManagedSettingView> values;
  std::vector<ManagedSettingErrorView> errors;
  std::vector<std::string> unknown_keys;
  bool operator==(const ManagedSettingsStatusView&) const = default;
};

} // namespace zel::desktop::managed_settings

ZEL_JSON_DECLARE(zel::desktop::managed_settings::ManagedSettingsSource)
ZEL_JSON_DECLARE(zel::desktop::managed_settings::ManagedSettingsValue)
ZEL_JSON_DECLARE(zel::desktop::managed_settings::ManagedSettingView)
ZEL_JSON_DECLARE(zel::desktop::managed_settings::ManagedSettingErrorViewKind)
ZEL_JSON_DECLARE(zel::desktop::managed_settings::ManagedSettingErrorView)
ZEL_JSON_DECLARE(zel::desktop::managed_settings::ManagedSettingsStatusView)
