#pragma once
// The flat properties of the contract's events: who may send each event, the
// envelope every event carries, each event's own snake_case values and the
// host buckets.

#include <expected>
#include <string>
#include <string_view>

#include "zel/analytics/contract.hpp"
#include "zel/analytics/sink.hpp"

namespace zel::analytics {

// "$process_person_profile", "contract_version", "surface", "emitter",
// "app_version", "platform", "arch".
Properties event_envelope_properties(AnalyticsEmitter emitter, AnalyticsSurface surface);

// Whether the sender may send the event (also answers for the refused pairs).
bool event_allowed(const ProductEvent& event, AnalyticsEmitter emitter, AnalyticsSurface surface);

struct NamedProperties {
  std::string_view name;
  Properties properties;
};
// The event's name and full property map, or the `NotAllowed` refusal.
std::expected<NamedProperties, AnalyticsError>
frontend_event_properties(const ProductEvent& event, AnalyticsEmitter emitter, AnalyticsSurface surface);

// Host buckets: computed once per process, copied afterwards.
struct HostBuckets {
  std::string host_arch, logical_cpu_bucket, memory_bucket, memory_scope;
};
// `machine` is the kernel's machine name ("x86_64", "aarch64", ...), `cpus` the
// processors available to the process (0 when unknown).
HostBuckets compute_host_buckets(std::string_view machine, long cpus);
// "host_arch", "logical_cpu_bucket", "memory_bucket", "memory_scope" of this host.
Properties host_bucket_properties();

// Snake_case property values of the front-end's enums and set-up records.
std::string_view property_value(ProductArea v);
std::string_view property_value(ParticipantKind v);
std::string_view property_value(SignInMethod v);
std::string_view property_value(InstallAction v);
std::string_view property_value(PluginInstallAction v);
std::string_view property_value(SignInOutcome v);

} // namespace zel::analytics
