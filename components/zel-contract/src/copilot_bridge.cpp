#include "zel/contract/copilot_bridge.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;
using zel::contract::CopilotBridgeLiveState;

// The bridge records are only read from daemon replies; none is described.

ZEL_JSON_DEFINE(CopilotBridgeLiveState,
                unit_enum<CopilotBridgeLiveState>("CopilotBridgeLiveState", "zel_contract")
                    .rename_all(Rename::SnakeCase)
                    .variants(variant(CopilotBridgeLiveState::Unknown, "Unknown"),
                              variant(CopilotBridgeLiveState::Disconnected, "Disconnected"),
                              variant(CopilotBridgeLiveState::ConnectedIdle, "ConnectedIdle"),
                              variant(CopilotBridgeLiveState::ConnectedPending, "ConnectedPending"),
                              variant(CopilotBridgeLiveState::Error, "Error")))

ZEL_JSON_DEFINE(zel::contract::CopilotBridgeStatus,
                record<Self>("CopilotBridgeStatus", "zel_contract")
                    .fields(field("provider", &Self::provider), field("session_id", &Self::session_id),
                            field("state", &Self::state), field("generation", &Self::generation),
                            field("pending_deliveries", &Self::pending_deliveries),
                            field("last_error", &Self::last_error).defaulted(),
                            field("detail", &Self::detail).defaulted(),
                            field("remedy", &Self::remedy).defaulted()))

ZEL_JSON_DEFINE(zel::contract::CopilotBridgeRegistered,
                record<Self>("CopilotBridgeRegistered", "zel_contract")
                    .fields(field("provider", &Self::provider), field("session_id", &Self::session_id),
                            field("generation", &Self::generation),
                            field("bridge_token", &Self::bridge_token), field("status", &Self::status)))

ZEL_JSON_DEFINE(zel::contract::CopilotBridgeReportAck,
                record<Self>("CopilotBridgeReportAck", "zel_contract")
                    .fields(field("accepted", &Self::accepted), field("message", &Self::message).defaulted()))

ZEL_JSON_DEFINE(zel::contract::CopilotBridgeDelivery,
                record<Self>("CopilotBridgeDelivery", "zel_contract")
                    .fields(field("delivery_id", &Self::delivery_id), field("message_id", &Self::message_id),
                            field("room_id", &Self::room_id), field("prompt", &Self::prompt)))

ZEL_JSON_DEFINE(zel::contract::CopilotBridgeDeliveries,
                record<Self>("CopilotBridgeDeliveries", "zel_contract")
                    .fields(field("generation", &Self::generation), field("items", &Self::items)))

ZEL_JSON_DEFINE(zel::contract::CopilotBridgePermissionDecision,
                record<Self>("CopilotBridgePermissionDecision", "zel_contract")
                    .fields(field("handled", &Self::handled).defaulted(), field("decision", &Self::decision)))

ZEL_JSON_DEFINE(zel::contract::CopilotBridgeQuestionResponse,
                record<Self>("CopilotBridgeQuestionResponse", "zel_contract")
                    .fields(field("handled", &Self::handled).defaulted(),
                            field("answer", &Self::answer).defaulted(),
                            field("was_freeform", &Self::was_freeform).defaulted(),
                            field("message", &Self::message).defaulted()))
