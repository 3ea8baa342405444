// Lane-task operations built in code, as the daemon client writes them.

#include <gtest/gtest.h>

#include <vector>

#include "zel/contract/lane_task.hpp"

namespace zel::contract {
namespace {

TEST(LaneTaskOps, BatchKeepsOrderAndWritesOnlyWhatChanges) {
  TaskCreate create;
  create.subject = "Write tests";
  TaskUpdate update;
  update.task_id = "t2";
  update.status = domain::WorkStatus::InProgress;
  update.owner.emplace(); // cleared
  update.link = TaskLink{domain::ChatId{"c1"}, "#7"};
  const std::vector<TaskOp> ops{TaskOpCreate{create}, TaskOpUpdate{update}, TaskOpDelete{"t3"}};
  EXPECT_EQ(json::to_compact_text(ops),
            R"([{"op":"create","subject":"Write tests","description":""},)"
            R"({"op":"update","task_id":"t2","status":"in_progress","owner":null,)"
            R"("link":{"chat_id":"c1","room_task_uid":"#7"}},{"op":"delete","task_id":"t3"}])");

  TaskUpdate only_task;
  only_task.task_id = "t4";
  only_task.component_refs.emplace(); // the whole new list: empty
  EXPECT_EQ(json::to_compact_text(only_task), R"({"task_id":"t4","component_refs":[]})");
}

} // namespace
} // namespace zel::contract
