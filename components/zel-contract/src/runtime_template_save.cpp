#include "zel/contract/runtime_template_save.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;
using zel::contract::RuntimeTemplateSessionApplyState;

ZEL_JSON_DEFINE(RuntimeTemplateSessionApplyState,
                unit_enum<RuntimeTemplateSessionApplyState>("RuntimeTemplateSessionApplyState",
                                                            "zel_contract")
                    .rename_all(Rename::SnakeCase)
                    .variants(variant(RuntimeTemplateSessionApplyState::Updated, "Updated")
                                  .doc("Config was updated; no live process needed a restart."),
                              variant(RuntimeTemplateSessionApplyState::Restarted, "Restarted")
                                  .doc("Config was updated and the concrete runtime restarted successfully."),
                              variant(RuntimeTemplateSessionApplyState::RestartFailed, "RestartFailed")
                                  .doc("Config was persisted but the subsequent process restart failed.")))

ZEL_JSON_DEFINE(zel::contract::RuntimeTemplateSessionOutcome,
                record<Self>("RuntimeTemplateSessionOutcome", "zel_contract")
                    .fields(field("host_session", &Self::host_session), field("room", &Self::room),
                            field("state", &Self::state),
                            field("message", &Self::message)
                                .doc("Empty on success; a stable user-facing diagnostic on restart failure.")
                                .defaulted()))

ZEL_JSON_DEFINE(zel::contract::RuntimeTemplateSaveResult,
                record<Self>("RuntimeTemplateSaveResult", "zel_contract")
                    .fields(field("status", &Self::status),
                            field("sessions", &Self::sessions)
                                .doc("Populated only for `apply_and_restart`, one entry per derived session.")
                                .defaulted()))
