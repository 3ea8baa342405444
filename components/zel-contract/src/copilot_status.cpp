#include "zel/contract/copilot_status.hpp"

#include "zel/domain/text_enum.hpp"
#include "zel/json/define.hpp"

using namespace zel::json;
using namespace zel::contract::copilot;

ZEL_JSON_DEFINE(CopilotCliStatus,
                record<Self>("CopilotCliStatus", "zel_contract::copilot")
                    .doc("Local GitHub Copilot CLI availability as reported by `zel copilot status --json`.")
                    .fields(field("installed", &Self::installed), field("remedy", &Self::remedy).defaulted()))

ZEL_JSON_DEFINE(CopilotExperimentalStatus,
                record<Self>("CopilotExperimentalStatus", "zel_contract::copilot")
                    .doc("Whether Copilot CLI will load local extensions from its JSONC settings file.")
                    .fields(field("enabled", &Self::enabled), field("path", &Self::path).defaulted(),
                            field("error", &Self::error).defaulted(),
                            field("remedy", &Self::remedy).defaulted()))

ZEL_JSON_DEFINE(CopilotAssetStatus,
                record<Self>("CopilotAssetStatus", "zel_contract::copilot")
                    .doc("Installed-file state for Zel's Copilot extension or `/zel` skill.")
                    .fields(field("installed", &Self::installed), field("path", &Self::path).defaulted(),
                            field("version", &Self::version).defaulted(),
                            field("expected_version", &Self::expected_version).defaulted(),
                            field("stale", &Self::stale), field("remedy", &Self::remedy).defaulted()))

ZEL_JSON_DEFINE(CopilotBridgeState,
                zel::domain::text_only(
                    unit_enum<Self>("CopilotBridgeState", "zel_contract::copilot")
                        .doc("Status values for the CLI/desktop setup report. This wraps live bridge states\n"
                             "plus local preflight failures such as an unreachable daemon.")
                        .rename_all(Rename::SnakeCase)
                        .other_as(Self::Unknown)
                        .variants(variant(Self::Disconnected, "Disconnected"),
                                  variant(Self::ConnectedIdle, "ConnectedIdle"),
                                  variant(Self::ConnectedPending, "ConnectedPending"),
                                  variant(Self::Error, "Error"),
                                  variant(Self::DaemonUnavailable, "DaemonUnavailable"),
                                  variant(Self::Unknown, "Unknown"))))

ZEL_JSON_DEFINE(CopilotBindingMatch,
                record<Self>("CopilotBindingMatch", "zel_contract::copilot")
                    .doc("Zel peer/session binding that currently points at a Copilot SDK session.")
                    .fields(field("profile", &Self::profile), field("scope", &Self::scope),
                            field("handle", &Self::handle), field("host_session", &Self::host_session),
                            field("room", &Self::room), field("provider", &Self::provider),
                            field("binding", &Self::binding), field("presence", &Self::presence),
                            field("running", &Self::running), field("state", &Self::state),
                            field("warning", &Self::warning)))

ZEL_JSON_DEFINE(CopilotBindingReport,
                tagged_enum<Self>("CopilotBindingReport", "zel_contract::copilot")
                    .doc("Binding lookup result for a Copilot SDK session.")
                    .untagged()
                    .variants(newtype_variant<CopilotBindingSingle>("Single", &CopilotBindingSingle::match),
                              struct_variant<CopilotBindingAmbiguous>(
                                  "Ambiguous", field("ambiguous", &CopilotBindingAmbiguous::ambiguous),
                                  field("matches", &CopilotBindingAmbiguous::matches))))

ZEL_JSON_DEFINE(
    CopilotBridgeReport,
    record<Self>("CopilotBridgeReport", "zel_contract::copilot")
        .doc("Bridge state as reported by the CLI/desktop status surface.")
        .fields(field("ok", &Self::ok), field("provider", &Self::provider).defaulted(),
                field("session_id", &Self::session_id).defaulted(),
                field("state", &Self::state).defaulted(+[] { return CopilotBridgeState::Unknown; }),
                field("generation", &Self::generation).defaulted().describe_as(as_f64),
                field("pending_deliveries", &Self::pending_deliveries).defaulted().describe_as(as_f64),
                field("last_error", &Self::last_error).defaulted(),
                field("detail", &Self::detail).defaulted(), field("error", &Self::error).defaulted(),
                field("remedy", &Self::remedy).defaulted(), field("binding", &Self::binding).defaulted()))

ZEL_JSON_DEFINE(
    CopilotStatusReport,
    record<Self>("CopilotStatusReport", "zel_contract::copilot")
        .doc("Full JSON report emitted by `zel copilot status --json` and consumed by the desktop.")
        .fields(field("copilot_cli", &Self::copilot_cli),
                field("experimental", &Self::experimental).defaulted(), field("extension", &Self::extension),
                field("skill", &Self::skill), field("bridge", &Self::bridge)))
