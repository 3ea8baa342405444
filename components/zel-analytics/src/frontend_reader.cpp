#include "zel/analytics/frontend_reader.hpp"

#include <functional>
#include <span>
#include <vector>

namespace zel::analytics {

namespace {

using json::Value;
using Error = std::string;
using Fail = std::optional<Error>; // nothing: read

// "`a`", "`a` or `b`", "one of `a`, `b`, `c`".
std::string name_list(std::span<const std::string_view> names) {
  if (names.size() == 1) return "`" + std::string(names[0]) + "`";
  if (names.size() == 2) return "`" + std::string(names[0]) + "` or `" + std::string(names[1]) + "`";
  std::string out = "one of ";
  for (std::size_t i = 0; i < names.size(); ++i)
    out += (i ? ", `" : "`") + std::string(names[i]) + "`";
  return out;
}

// A unit enum from a string or a one-member object whose value is null or {}.
template <class E> Fail read_unit(const Value& v, std::span<const std::string_view> names, E& out) {
  const std::string* name = nullptr;
  const Value* payload = nullptr;
  if (v.is_string()) {
    name = &v.as_string();
  } else if (v.is_object()) {
    if (v.members().size() != 1) return "invalid value: map, expected map with a single key";
    name = &v.members().front().first;
    payload = &v.members().front().second;
  } else {
    return "invalid type: " + v.found_text() + ", expected string or map";
  }
  std::size_t i = 0;
  while (i < names.size() && names[i] != *name)
    ++i;
  if (i == names.size()) return "unknown variant `" + *name + "`, expected " + name_list(names);
  if (payload && !payload->is_null() && !(payload->is_object() && payload->members().empty()))
    return "invalid type: " + payload->found_text() + ", expected unit";
  out = static_cast<E>(i);
  return std::nullopt;
}

struct VariantSpec {
  std::string_view name;                // camelCase tag
  std::vector<std::string_view> fields; // in declaration order
};

// Reads the variant's name; positions only where `allow_index`.
Fail read_tag(const Value& v, std::span<const VariantSpec> variants, bool allow_index, std::size_t& out) {
  if (v.is_string()) {
    for (std::size_t i = 0; i < variants.size(); ++i)
      if (variants[i].name == v.as_string()) {
        out = i;
        return std::nullopt;
      }
    std::vector<std::string_view> names;
    for (const auto& variant : variants)
      names.push_back(variant.name);
    return "unknown variant `" + v.as_string() + "`, expected " + name_list(names);
  }
  if (allow_index && v.kind() == json::Kind::Unsigned) {
    if (v.as_unsigned() < variants.size()) {
      out = static_cast<std::size_t>(v.as_unsigned());
      return std::nullopt;
    }
    return "invalid value: integer `" + std::to_string(v.as_unsigned()) +
           "`, expected variant index 0 <= i < " + std::to_string(variants.size());
  }
  return "invalid type: " + v.found_text() + ", expected variant identifier";
}

using FieldReader = std::function<Fail(std::size_t variant, std::size_t field, const Value& value)>;

// A record tagged by "kind" (object or array form), its fields read by `read_field`.
Fail read_tagged(const Value& v, std::string_view type_name, std::span<const VariantSpec> variants,
                 bool allow_index, std::size_t& variant, const FieldReader& read_field) {
  if (v.is_object()) {
    const Value* tag = v.find("kind");
    if (!tag) return "missing field `kind`";
    if (auto bad = read_tag(*tag, variants, allow_index, variant)) return bad;
    const VariantSpec& spec = variants[variant];
    std::vector<bool> seen(spec.fields.size(), false);
    for (const auto& [key, value] : v.members()) {
      if (key == "kind") continue;
      std::size_t f = 0;
      while (f < spec.fields.size() && spec.fields[f] != key)
        ++f;
      if (f == spec.fields.size()) {
        if (spec.fields.empty()) return "unknown field `" + key + "`, there are no fields";
        return "unknown field `" + key + "`, expected " + name_list(spec.fields);
      }
      if (auto bad = read_field(variant, f, value)) return bad;
      seen[f] = true;
    }
    for (std::size_t f = 0; f < spec.fields.size(); ++f)
      if (!seen[f]) return "missing field `" + std::string(spec.fields[f]) + "`";
    return std::nullopt;
  }
  if (v.is_array()) {
    const auto& items = v.items();
    if (items.empty()) return "missing field `kind`";
    if (auto bad = read_tag(items.front(), variants, allow_index, variant)) return bad;
    const VariantSpec& spec = variants[variant];
    const std::size_t given = items.size() - 1;
    for (std::size_t f = 0; f < spec.fields.size() && f < given; ++f)
      if (auto bad = read_field(variant, f, items[f + 1])) return bad;
    const std::size_t want = spec.fields.size();
    const std::string elements = want == 1 ? " element" : " elements";
    if (given < want)
      return "invalid length " + std::to_string(given) + ", expected struct variant " +
             std::string(type_name) + "::" +
             std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(spec.name[0])))) +
             std::string(spec.name.substr(1)) + " with " + std::to_string(want) + elements;
    if (given > want)
      return "invalid length " + std::to_string(given) + ", expected " + std::to_string(want) + elements +
             " in sequence";
    return std::nullopt;
  }
  return "invalid type: " + v.found_text() + ", expected internally tagged enum " + std::string(type_name);
}

constexpr std::string_view kDaemonReasons[] = {"offline"};
constexpr std::string_view kCliReasons[] = {"missing", "foreign", "dangling", "needsPath"};
constexpr std::string_view kPluginReasons[] = {"missing", "outdated", "hostMissing", "sourceUnavailable"};
constexpr std::string_view kMethods[] = {"browser", "apiKey"};
constexpr std::string_view kInstallActions[] = {"install", "repair"};
constexpr std::string_view kPluginActions[] = {"install", "update"};
constexpr std::string_view kOutcomes[] = {"success", "failed", "cancelled"};
constexpr std::string_view kCliSuccess[] = {"linked", "copied", "alreadyOurs", "repaired"};
constexpr std::string_view kCliUserAction[] = {"conflict", "needsPathEntry"};
constexpr std::string_view kCliFailure[] = {"transportFailed"};
constexpr std::string_view kPluginSuccess[] = {"done"};
constexpr std::string_view kPluginFailure[] = {"resolveFailed", "installFailed", "transportFailed"};
constexpr std::string_view kAreas[] = {"overview", "inbox", "rooms",    "analytics", "sessions",
                                       "agents",   "sonar", "contacts", "settings"};
constexpr std::string_view kParticipants[] = {"user", "agent"};
constexpr std::string_view kArtifacts[] = {"file"};
constexpr std::string_view kSources[] = {"ui"};
constexpr std::string_view kErrorAreas[] = {"app", "settings", "agents", "accounts"};
constexpr std::string_view kErrorClasses[] = {"error",          "typeError",   "rangeError",
                                              "referenceError", "syntaxError", "unknown"};
constexpr std::string_view kMechanisms[] = {"windowError", "unhandledRejection"};

// An install result: {"kind": ..., "detail": ...} or [kind, detail]; `store`
// gets the variant and the detail's position.
Fail read_result(const Value& v, std::string_view type_name, std::span<const std::string_view> kinds,
                 std::span<const std::span<const std::string_view>> details,
                 const std::function<void(std::size_t, std::size_t)>& store) {
  const Value* kind = nullptr;
  const Value* detail = nullptr;
  if (v.is_object()) {
    for (const auto& [key, value] : v.members()) {
      if (key == "kind")
        kind = &value;
      else if (key == "detail")
        detail = &value;
      else
        return "unknown field `" + key + "`, expected `kind` or `detail`";
    }
    if (!kind) return "missing field `kind`";
  } else if (v.is_array()) {
    if (v.items().empty())
      return "invalid length 0, expected adjacently tagged enum " + std::string(type_name);
    kind = &v.items()[0];
    if (v.items().size() > 2)
      return "invalid length " + std::to_string(v.items().size()) + ", expected 2 elements in sequence";
    if (v.items().size() == 2) detail = &v.items()[1];
  } else {
    return "invalid type: " + v.found_text() + ", expected adjacently tagged enum " + std::string(type_name);
  }
  std::vector<VariantSpec> specs;
  for (auto k : kinds)
    specs.push_back({k, {}});
  std::size_t variant = 0;
  if (auto bad = read_tag(*kind, specs, true, variant)) return bad;
  if (!detail) return "missing field `detail`";
  std::size_t index = 0;
  if (auto bad = read_unit(*detail, details[variant], index)) return bad;
  store(variant, index);
  return std::nullopt;
}

} // namespace

std::expected<SetupState, std::string> read_setup_state(const Value& value) {
  static const VariantSpec variants[] = {{"daemonUnavailable", {"reason"}},
                                         {"signInRequired", {}},
                                         {"cliActionRequired", {"reason"}},
                                         {"pluginActionRequired", {"reason"}},
                                         {"ready", {}}};
  DaemonUnavailableReason daemon{};
  CliActionReason cli{};
  PluginActionReason plugin{};
  std::size_t variant = 0;
  auto bad = read_tagged(value, "SetupState", variants, true, variant,
                         [&](std::size_t v, std::size_t, const Value& field) -> Fail {
                           if (v == 0) return read_unit(field, kDaemonReasons, daemon);
                           if (v == 2) return read_unit(field, kCliReasons, cli);
                           return read_unit(field, kPluginReasons, plugin);
                         });
  if (bad) return std::unexpected(*bad);
  switch (variant) {
  case 0:
    return setup_state::DaemonUnavailable{daemon};
  case 1:
    return setup_state::SignInRequired{};
  case 2:
    return setup_state::CliActionRequired{cli};
  case 3:
    return setup_state::PluginActionRequired{plugin};
  default:
    return setup_state::Ready{};
  }
}

std::expected<SetupStep, std::string> read_setup_step(const Value& value) {
  static const VariantSpec variants[] = {
      {"signIn", {"method"}}, {"cliInstall", {"action"}}, {"claudePluginInstall", {"action"}}};
  SignInMethod method{};
  InstallAction action{};
  PluginInstallAction plugin{};
  std::size_t variant = 0;
  auto bad = read_tagged(value, "SetupStep", variants, true, variant,
                         [&](std::size_t v, std::size_t, const Value& field) -> Fail {
                           if (v == 0) return read_unit(field, kMethods, method);
                           if (v == 1) return read_unit(field, kInstallActions, action);
                           return read_unit(field, kPluginActions, plugin);
                         });
  if (bad) return std::unexpected(*bad);
  if (variant == 0) return setup_step::SignIn{method};
  if (variant == 1) return setup_step::CliInstall{action};
  return setup_step::ClaudePluginInstall{plugin};
}

std::expected<SetupStepCompletion, std::string> read_setup_step_completion(const Value& value) {
  static const VariantSpec variants[] = {{"signIn", {"method", "outcome"}},
                                         {"cliInstall", {"action", "result"}},
                                         {"claudePluginInstall", {"action", "result"}}};
  static constexpr std::string_view cli_kinds[] = {"success", "needsUserAction", "failed"};
  static constexpr std::span<const std::string_view> cli_details[] = {kCliSuccess, kCliUserAction,
                                                                      kCliFailure};
  static constexpr std::string_view plugin_kinds[] = {"success", "failed"};
  static constexpr std::span<const std::string_view> plugin_details[] = {kPluginSuccess, kPluginFailure};
  step_completion::SignIn sign_in;
  step_completion::CliInstall cli;
  step_completion::ClaudePluginInstall plugin;
  std::size_t variant = 0;
  auto bad = read_tagged(
      value, "SetupStepCompletion", variants, true, variant,
      [&](std::size_t v, std::size_t f, const Value& field) -> Fail {
        if (v == 0)
          return f == 0 ? read_unit(field, kMethods, sign_in.method)
                        : read_unit(field, kOutcomes, sign_in.outcome);
        if (v == 1) {
          if (f == 0) return read_unit(field, kInstallActions, cli.action);
          return read_result(
              field, "CliInstallResult", cli_kinds, cli_details, [&](std::size_t k, std::size_t d) {
                if (k == 0)
                  cli.result = cli_result::Success{static_cast<CliSuccessDetail>(d)};
                else if (k == 1)
                  cli.result = cli_result::NeedsUserAction{static_cast<CliUserActionDetail>(d)};
                else
                  cli.result = cli_result::Failed{static_cast<CliFailureDetail>(d)};
              });
        }
        if (f == 0) return read_unit(field, kPluginActions, plugin.action);
        return read_result(field, "PluginInstallResult", plugin_kinds, plugin_details,
                           [&](std::size_t k, std::size_t d) {
                             if (k == 0)
                               plugin.result = plugin_result::Success{static_cast<PluginSuccessDetail>(d)};
                             else
                               plugin.result = plugin_result::Failed{static_cast<PluginFailureDetail>(d)};
                           });
      });
  if (bad) return std::unexpected(*bad);
  if (variant == 0) return sign_in;
  if (variant == 1) return cli;
  return plugin;
}

std::expected<FrontendAnalyticsEvent, std::string> read_frontend_analytics_event(const Value& value) {
  static const VariantSpec variants[] = {{"setupStateObserved", {"state"}},
                                         {"setupStepStarted", {"step"}},
                                         {"setupStepCompleted", {"step"}},
                                         {"productAreaOpened", {"area"}},
                                         {"participantAddedToRoom", {"participant"}},
                                         {"artifactShared", {"artifact", "source"}}};
  std::optional<SetupState> state;
  std::optional<SetupStep> step;
  std::optional<SetupStepCompletion> completion;
  ProductArea area{};
  ParticipantKind participant{};
  SharedArtifactKind artifact{};
  SharedArtifactSource source{};
  std::size_t variant = 0;
  auto bad = read_tagged(value, "FrontendAnalyticsEvent", variants, false, variant,
                         [&](std::size_t v, std::size_t f, const Value& field) -> Fail {
                           switch (v) {
                           case 0: {
                             auto r = read_setup_state(field);
                             if (!r) return r.error();
                             state = *r;
                             return std::nullopt;
                           }
                           case 1: {
                             auto r = read_setup_step(field);
                             if (!r) return r.error();
                             step = *r;
                             return std::nullopt;
                           }
                           case 2: {
                             auto r = read_setup_step_completion(field);
                             if (!r) return r.error();
                             completion = *r;
                             return std::nullopt;
                           }
                           case 3:
                             return read_unit(field, kAreas, area);
                           case 4:
                             return read_unit(field, kParticipants, participant);
                           default:
                             return f == 0 ? read_unit(field, kArtifacts, artifact)
                                           : read_unit(field, kSources, source);
                           }
                         });
  if (bad) return std::unexpected(*bad);
  switch (variant) {
  case 0:
    return frontend_event::SetupStateObserved{*state};
  case 1:
    return frontend_event::SetupStepStarted{*step};
  case 2:
    return frontend_event::SetupStepCompleted{*completion};
  case 3:
    return frontend_event::ProductAreaOpened{area};
  case 4:
    return frontend_event::ParticipantAddedToRoom{participant};
  default:
    return frontend_event::ArtifactShared{artifact, source};
  }
}

std::expected<FrontendErrorReport, std::string> read_frontend_error_report(const Value& value) {
  static const VariantSpec variants[] = {{"reactRenderCrash", {"area", "class"}},
                                         {"javascriptUnhandled", {"mechanism", "class"}}};
  frontend_report::ReactRenderCrash crash;
  frontend_report::JavascriptUnhandled unhandled;
  std::size_t variant = 0;
  auto bad = read_tagged(value, "FrontendErrorReport", variants, false, variant,
                         [&](std::size_t v, std::size_t f, const Value& field) -> Fail {
                           if (v == 0)
                             return f == 0 ? read_unit(field, kErrorAreas, crash.area)
                                           : read_unit(field, kErrorClasses, crash.error_class);
                           return f == 0 ? read_unit(field, kMechanisms, unhandled.mechanism)
                                         : read_unit(field, kErrorClasses, unhandled.error_class);
                         });
  if (bad) return std::unexpected(*bad);
  if (variant == 0) return crash;
  return unhandled;
}

} // namespace zel::analytics
