#include "zel/desktop/records/managed_settings.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;
using namespace zel::desktop::managed_settings;

ZEL_JSON_DEFINE(ManagedSettingsSource,
                unit_enum<Self>("ManagedSettingsSource", "zel_desktop::managed_settings")
                    .rename_all(Rename::CamelCase)
                    .variants(variant(Self::WindowsMachinePolicy, "WindowsMachinePolicy"),
                              variant(Self::MacOsManagedPreference, "MacOsManagedPreference"),
                              variant(Self::LinuxMachinePolicy, "LinuxMachinePolicy"),
                              variant(Self::UserConfigurationFile, "UserConfigurationFile"),
                              variant(Self::LocalOnPrem, "LocalOnPrem"),
                              variant(Self::UserPreference, "UserPreference"),
                              variant(Self::DevelopmentEnvironment, "DevelopmentEnvironment"),
                              variant(Self::CompiledCloud, "CompiledCloud")))

ZEL_JSON_DEFINE(
    ManagedSettingsValue,
    tagged_enum<Self>("ManagedSettingsValue", "zel_desktop::managed_settings")
        .untagged()
        .variants(newtype_variant<setting_value::Boolean>("Boolean", &setting_value::Boolean::value),
                  newtype_variant<setting_value::String>("String", &setting_value::String::value)))

ZEL_JSON_DEFINE(ManagedSettingView,
                record<Self>("ManagedSettingView", "zel_desktop::managed_settings")
                    .rename_all(Rename::CamelCase)
                    .fields(field("effective_value", &Self::effective_value), field("source", &Self::source),
                            field("locked", &Self::locked)))

ZEL_JSON_DEFINE(ManagedSettingErrorViewKind,
                unit_enum<Self>("ManagedSettingErrorViewKind", "zel_desktop::managed_settings")
                    .rename_all(Rename::CamelCase)
                    .variants(variant(Self::InvalidType, "InvalidType"),
                              variant(Self::InvalidValue, "InvalidValue"),
                              variant(Self::SourceUnreadable, "SourceUnreadable")))

ZEL_JSON_DEFINE(ManagedSettingErrorView,
                record<Self>("ManagedSettingErrorView", "zel_desktop::managed_settings")
                    .rename_all(Rename::CamelCase)
                    .fields(field("key", &Self::key), field("source", &Self::source),
                            field("kind", &Self::kind), field("message", &Self::message)))

ZEL_JSON_DEFINE(ManagedSettingsStatusView,
                record<Self>("ManagedSettingsStatusView", "zel_desktop::managed_settings")
                    .rename_all(Rename::CamelCase)
                    .fields(field("fingerprint", &Self::fingerprint), field("values", &Self::values),
                            field("errors", &Self::errors), field("unknown_keys", &Self::unknown_keys)))
