// Type descriptions of work lanes, room boards and room plans, as the
// front-end bindings receive them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "zel/domain/plan.hpp"
#include "zel/domain/roomboard.hpp"
#include "zel/domain/work_lane.hpp"
#include "zel/json/describe.hpp"
#include "zel/testing/description_lookup.hpp"

namespace zel::domain {
namespace {

using json::DataType;
using json::Primitive;
using json::TypeCollection;

using zel::testing::field;
using zel::testing::has;
using zel::testing::is_ref;
using zel::testing::named;

bool is_number_override(const json::FieldDesc& f) {
  return f.type.form == DataType::Form::Primitive && f.type.primitive == Primitive::F64 &&
         has(f.attributes, "type_override");
}

TEST(WorkBoardPlanDescriptions, LanesAndTheirSource) {
  TypeCollection tc;
  EXPECT_TRUE(is_ref(json::describe<RoomWorkLane>(tc), "zel_domain::workitem::RoomWorkLane"));
  json::describe<WorkItemList>(tc);
  json::describe<TaskChange>(tc);

  const auto& lane = named(tc, "zel_domain::workitem::RoomWorkLane");
  EXPECT_EQ(std::count(lane.doc.begin(), lane.doc.end(), '\n'), 3);
  EXPECT_NE(lane.doc.find("\n\n"), std::string::npos) << "the empty line stays empty";
  EXPECT_TRUE(is_ref(field(lane, "peer_id").type, "zel_domain::ids::PeerKey"));
  const auto& source = field(lane, "source");
  ASSERT_EQ(source.type.form, DataType::Form::Nullable);
  EXPECT_TRUE(is_ref(source.type.items.at(0), "zel_domain::workitem::EffectiveTaskSource"));
  EXPECT_TRUE(has(source.attributes, "default"));
  EXPECT_TRUE(has(source.attributes, "skip_serializing_if", "Option::is_none"));
  EXPECT_EQ(named(tc, "zel_domain::workitem::WorkItemList").inner.fields.size(), 2u);

  const auto& src = named(tc, "zel_domain::workitem::EffectiveTaskSource");
  EXPECT_TRUE(has(src.inner.attributes, "tag", "kind"));
  EXPECT_TRUE(has(src.inner.attributes, "rename_all_serialize", "snake_case"));
  ASSERT_EQ(src.inner.variants.size(), 2u);
  EXPECT_EQ(src.inner.variants[1].name, "ZelAuthoritative");
  ASSERT_EQ(src.inner.variants[1].fields.size(), 1u);
  EXPECT_TRUE(is_ref(src.inner.variants[1].fields[0].type, "zel_domain::workitem::TaskWriteAdapter"));
  EXPECT_EQ(src.inner.variants[0].fields[0].doc, " Producer: \"claudecode\" | \"codex\" | \"cli\" | …");

  const auto& change = named(tc, "zel_domain::workitem::TaskChange");
  EXPECT_TRUE(is_number_override(field(change, "ts")));
  EXPECT_FALSE(has(field(change, "ts").attributes, "default"));
  EXPECT_TRUE(field(change, "to").doc.empty());
  EXPECT_EQ(field(change, "field").doc,
            " `\"\"` = status transition; else `\"subject\" | \"detail\" | \"owner\" |\n"
            " \"components\"`.");
}

TEST(WorkBoardPlanDescriptions, BoardTasksAssignmentsAndCreators) {
  TypeCollection tc;
  json::describe<RoomBoard>(tc);

  const auto& board = named(tc, "zel_domain::roomboard::RoomBoard");
  EXPECT_TRUE(is_number_override(field(board, "next_seq")));
  const auto& task = named(tc, "zel_domain::roomboard::RoomTask");
  ASSERT_EQ(task.inner.fields.size(), 12u);
  EXPECT_TRUE(has(field(task, "component_node_ids").attributes, "skip_serializing_if", "Vec::is_empty"));
  EXPECT_TRUE(
      has(field(task, "component_refs_declared").attributes, "skip_serializing_if", "std::ops::Not::not"));
  EXPECT_TRUE(is_ref(field(task, "overall").type, "zel_domain::workitem::WorkStatus"));
  EXPECT_TRUE(field(task, "assignments").attributes.empty());
  const auto& creator = field(task, "created_by");
  ASSERT_EQ(creator.type.form, DataType::Form::Nullable);
  EXPECT_TRUE(is_ref(creator.type.items.at(0), "zel_domain::roomboard::TaskCreator"));
  EXPECT_TRUE(is_number_override(field(task, "completed_at")));

  const auto& assignment = named(tc, "zel_domain::roomboard::TaskAssignment");
  EXPECT_TRUE(is_ref(field(assignment, "agent_id").type, "zel_domain::ids::IdentityId"));
  EXPECT_TRUE(has(field(assignment, "agent_id").attributes, "default"));
  EXPECT_EQ(
      std::count(field(assignment, "agent_id").doc.begin(), field(assignment, "agent_id").doc.end(), '\n'),
      3);
  const auto& kind = named(tc, "zel_domain::roomboard::CreatorKind");
  EXPECT_TRUE(has(kind.inner.attributes, "rename_all_serialize", "lowercase"));
  EXPECT_TRUE(has(kind.inner.attributes, "rename_all_deserialize", "lowercase"));
}

TEST(WorkBoardPlanDescriptions, RoomPlanIsDescribedAsWrittenNotAsRead) {
  TypeCollection tc;
  EXPECT_TRUE(is_ref(json::describe<RoomPlan>(tc), "zel_domain::plan::RoomPlan"));
  EXPECT_EQ(tc.find("zel_domain::plan::RoomPlanWire"), nullptr);
  EXPECT_EQ(tc.find("zel_domain::plan::PlanSourceWire"), nullptr);

  const auto& plan = named(tc, "zel_domain::plan::RoomPlan");
  ASSERT_EQ(plan.inner.fields.size(), 9u);
  EXPECT_TRUE(field(plan, "chat_id").attributes.empty());
  EXPECT_TRUE(field(plan, "source").attributes.empty());
  EXPECT_TRUE(field(plan, "cache").attributes.empty());
  EXPECT_TRUE(is_ref(field(plan, "live_source_state").type, "zel_domain::plan::LiveSourceState"));
  EXPECT_TRUE(has(field(plan, "doc_rev").attributes, "default"));
  EXPECT_EQ(field(plan, "doc_rev").type.primitive, Primitive::U32);
  EXPECT_EQ(std::count(field(plan, "doc_rev").doc.begin(), field(plan, "doc_rev").doc.end(), '\n'), 9);
  EXPECT_TRUE(is_number_override(field(plan, "updated_at")));

  const auto& source = named(tc, "zel_domain::plan::PlanSource");
  EXPECT_TRUE(is_ref(field(source, "kind").type, "zel_domain::plan::PlanSourceKind"));
  EXPECT_TRUE(has(field(source, "kind").attributes, "default"));
  const auto& overlay = named(tc, "zel_domain::plan::NodeOverlay");
  EXPECT_EQ(field(overlay, "states").type.form, DataType::Form::Map);
  const auto& content = named(tc, "zel_domain::plan::PlanContent");
  EXPECT_TRUE(is_number_override(field(content, "bytes")));
  EXPECT_FALSE(has(field(content, "bytes").attributes, "default"));
  const auto& status = named(tc, "zel_domain::plan::NodeStatus");
  EXPECT_EQ(status.inner.variants.at(3).doc, " Explicitly parked (distinct from \"never annotated\").");
}

} // namespace
} // namespace zel::domain
