#include "zel/contract/lane_task.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

// Lane-task results are read from the daemon's bare reply bodies only; they
// have no type description of their own.

ZEL_JSON_DEFINE(zel::contract::TaskListPage, record<Self>("TaskListPage", "zel_contract")
                                                 .fields(field("tasks", &Self::tasks),
                                                         field("next_cursor", &Self::next_cursor).defaulted(),
                                                         field("generation", &Self::generation)))

ZEL_JSON_DEFINE(zel::contract::LaneTaskWriteResp,
                record<Self>("LaneTaskWriteResp", "zel_contract")
                    .fields(field("task", &Self::task), field("replayed", &Self::replayed),
                            field("result_generation", &Self::result_generation),
                            field("generation", &Self::generation)))

ZEL_JSON_DEFINE(zel::contract::LaneTaskOpResult,
                record<Self>("LaneTaskOpResult", "zel_contract")
                    .fields(field("index", &Self::index), field("client_ref", &Self::client_ref).defaulted(),
                            field("task_id", &Self::task_id), field("outcome", &Self::outcome)))

ZEL_JSON_DEFINE(zel::contract::TaskApplyResp,
                record<Self>("TaskApplyResp", "zel_contract")
                    .fields(field("results", &Self::results), field("replayed", &Self::replayed),
                            field("result_generation", &Self::result_generation),
                            field("generation", &Self::generation)))
