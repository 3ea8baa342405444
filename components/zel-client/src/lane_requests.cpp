#include "zel/client/lane_requests.hpp"

#include "wire_records.hpp"
#include "zel/json/define.hpp"

using namespace zel::json;

using zel::client::detail::kWireModule;
using zel::client::detail::no_ids;

ZEL_JSON_DEFINE(zel::client::LaneTaskContext,
                record<Self>("LaneTaskContext", kWireModule)
                    .doc("Who asks for a lane-task read or write.")
                    .fields(field("target", &Self::target),
                            field("runtime_session_id", &Self::runtime_session_id),
                            field("room", &Self::room).skip_if_none(), field("adapter", &Self::adapter),
                            field("caller_host_pid", &Self::caller_host_pid).skip_if_none()))

ZEL_JSON_DEFINE(zel::client::LaneTaskCreate,
                record<Self>("LaneTaskCreate", kWireModule)
                    .doc("A new task of a lane.")
                    .fields(field("subject", &Self::subject), field("description", &Self::description),
                            field("active_form", &Self::active_form).skip_if_none(),
                            field("component_node_ids", &Self::component_node_ids)
                                .defaulted()
                                .skip_if(no_ids, "Vec::is_empty"),
                            field("idempotency_key", &Self::idempotency_key).skip_if_none()))

ZEL_JSON_DEFINE(zel::client::LaneTaskUpdate,
                record<Self>("LaneTaskUpdate", kWireModule)
                    .doc("A change of one task of a lane.")
                    .fields(field("update", &Self::update),
                            field("component_node_ids", &Self::component_node_ids).skip_if_none(),
                            field("idempotency_key", &Self::idempotency_key).skip_if_none()))

ZEL_JSON_DEFINE(zel::client::LaneTaskFilter,
                record<Self>("LaneTaskFilter", kWireModule)
                    .doc("One page of a lane's task list.")
                    .fields(field("cursor", &Self::cursor), field("limit", &Self::limit)))
