#include "zel/client/bridge_requests.hpp"

#include "wire_records.hpp"
#include "zel/json/define.hpp"

using namespace zel::json;

using zel::client::detail::kWireModule;

ZEL_JSON_DEFINE(zel::client::CopilotBridgeCapabilities,
                record<Self>("CopilotBridgeCapabilities", kWireModule)
                    .doc("What the bridge can do with a delivered prompt.")
                    .fields(field("send", &Self::send), field("send_and_wait", &Self::send_and_wait)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgeRegistration,
                record<Self>("CopilotBridgeRegistration", kWireModule)
                    .doc("A Copilot session announcing its bridge to the daemon.")
                    .fields(field("provider", &Self::provider), field("session_id", &Self::session_id),
                            field("extension_pid", &Self::extension_pid), field("cwd", &Self::cwd),
                            field("extension_version", &Self::extension_version),
                            field("capabilities", &Self::capabilities)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgeSessionRef,
                record<Self>("CopilotBridgeSessionRef", kWireModule)
                    .doc("Names one bridge session.")
                    .fields(field("provider", &Self::provider), field("session_id", &Self::session_id)))

ZEL_JSON_DEFINE(
    zel::client::CopilotBridgePoll,
    record<Self>("CopilotBridgePoll", kWireModule)
        .doc("Asks for the deliveries waiting for the bridge.")
        .fields(field("provider", &Self::provider), field("session_id", &Self::session_id),
                field("generation", &Self::generation), field("bridge_token", &Self::bridge_token),
                field("timeout_ms", &Self::timeout_ms).doc("How long the daemon may hold the poll.")))

ZEL_JSON_DEFINE(zel::client::CopilotBridgeInjectedReport,
                record<Self>("CopilotBridgeInjectedReport", kWireModule)
                    .doc("A delivery the bridge put into the Copilot session.")
                    .fields(field("provider", &Self::provider), field("session_id", &Self::session_id),
                            field("generation", &Self::generation),
                            field("bridge_token", &Self::bridge_token),
                            field("delivery_id", &Self::delivery_id),
                            field("copilot_message_id", &Self::copilot_message_id)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgeFailedReport,
                record<Self>("CopilotBridgeFailedReport", kWireModule)
                    .doc("A delivery the bridge could not put into the Copilot session.")
                    .fields(field("provider", &Self::provider), field("session_id", &Self::session_id),
                            field("generation", &Self::generation),
                            field("bridge_token", &Self::bridge_token),
                            field("delivery_id", &Self::delivery_id), field("error", &Self::error)))

ZEL_JSON_DEFINE(zel::client::CopilotTodoRow,
                record<Self>("CopilotTodoRow", kWireModule)
                    .doc("One todo of the Copilot session.")
                    .fields(field("id", &Self::id), field("title", &Self::title),
                            field("description", &Self::description), field("status", &Self::status)))

ZEL_JSON_DEFINE(zel::client::CopilotTodoDependency,
                record<Self>("CopilotTodoDependency", kWireModule)
                    .doc("One todo waiting for another.")
                    .fields(field("todo_id", &Self::todo_id).rename("todoId"),
                            field("depends_on", &Self::depends_on).rename("dependsOn")))

ZEL_JSON_DEFINE(zel::client::CopilotBridgeTodosSnapshot,
                record<Self>("CopilotBridgeTodosSnapshot", kWireModule)
                    .doc("The Copilot session's whole todo list.")
                    .fields(field("provider", &Self::provider), field("session_id", &Self::session_id),
                            field("generation", &Self::generation),
                            field("bridge_token", &Self::bridge_token), field("rows", &Self::rows),
                            field("dependencies", &Self::dependencies)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgePermissionRequest,
                record<Self>("CopilotBridgePermissionRequest", kWireModule)
                    .doc("A permission request of the Copilot session, waiting for a decision.")
                    .fields(field("provider", &Self::provider), field("session_id", &Self::session_id),
                            field("generation", &Self::generation),
                            field("bridge_token", &Self::bridge_token),
                            field("request_id", &Self::request_id), field("action", &Self::action),
                            field("description", &Self::description),
                            field("metadata_json", &Self::metadata_json)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgeQuestionRequest,
                record<Self>("CopilotBridgeQuestionRequest", kWireModule)
                    .doc("A question of the Copilot session, waiting for an answer.")
                    .fields(field("provider", &Self::provider), field("session_id", &Self::session_id),
                            field("generation", &Self::generation),
                            field("bridge_token", &Self::bridge_token),
                            field("request_id", &Self::request_id), field("question", &Self::question),
                            field("choices", &Self::choices), field("allow_freeform", &Self::allow_freeform)))

ZEL_JSON_DEFINE(zel::client::CopilotBridgeActivityReport,
                record<Self>("CopilotBridgeActivityReport", kWireModule)
                    .doc("What the Copilot session did, as one activity report.")
                    .fields(field("provider", &Self::provider), field("session_id", &Self::session_id),
                            field("generation", &Self::generation),
                            field("bridge_token", &Self::bridge_token), field("report", &Self::report)))
