// Type descriptions of usage, dashboard and artifact records, as the
// front-end bindings receive them.

#include <gtest/gtest.h>

#include "zel/domain/artifact.hpp"
#include "zel/domain/stats.hpp"
#include "zel/domain/usage.hpp"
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

bool described_as(const json::FieldDesc& f, Primitive p) {
  return f.type.form == DataType::Form::Primitive && f.type.primitive == p &&
         has(f.attributes, "type_override");
}

TEST(UsageStatsArtifactDescriptions, UsageRecordsAreCamelCaseWithCountersAsNumbers) {
  TypeCollection tc;
  json::describe<UsageReport>(tc);
  json::describe<UsageSessionsReport>(tc);

  for (const char* path :
       {"zel_domain::usage::ModelCost", "zel_domain::usage::UsageRow", "zel_domain::usage::BillingBlock",
        "zel_domain::usage::SessionCost", "zel_domain::usage::AgentCost"}) {
    const auto& t = named(tc, path);
    EXPECT_TRUE(has(t.inner.attributes, "rename_all_serialize", "camelCase")) << path;
    EXPECT_TRUE(has(t.inner.attributes, "rename_all_deserialize", "camelCase")) << path;
    EXPECT_TRUE(described_as(field(t, "input_tokens"), Primitive::F64)) << path;
  }
  const auto& model = named(tc, "zel_domain::usage::ModelCost");
  EXPECT_TRUE(has(field(model, "provider").attributes, "skip_serializing_if", "String::is_empty"));
  EXPECT_EQ(field(model, "cost").doc, " USD.");

  const auto& block = named(tc, "zel_domain::usage::BillingBlock");
  for (const auto& f : block.inner.fields)
    EXPECT_FALSE(has(f.attributes, "default")) << f.key;
  const auto& end = field(block, "actual_end_ms");
  ASSERT_EQ(end.type.form, DataType::Form::Nullable);
  EXPECT_EQ(end.type.items.at(0).primitive, Primitive::F64);
  EXPECT_TRUE(is_ref(field(block, "burn_rate").type.items.at(0), "zel_domain::usage::UsageBurnRate"));

  const auto& session = named(tc, "zel_domain::usage::SessionCost");
  EXPECT_TRUE(has(field(session, "attribution").attributes, "skip_serializing_if", "Option::is_none"));
  const auto& attribution = named(tc, "zel_domain::usage::UsageAttribution");
  EXPECT_TRUE(is_ref(field(attribution, "agent_id").type, "zel_domain::ids::IdentityId"));
  EXPECT_TRUE(has(field(attribution, "chat_ids").attributes, "skip_serializing_if", "Vec::is_empty"));
  const auto& agent = named(tc, "zel_domain::usage::AgentCost");
  EXPECT_EQ(field(agent, "session_count").type.primitive, Primitive::U32);
  EXPECT_TRUE(field(agent, "session_count").attributes.empty());
  EXPECT_EQ(field(agent, "peer_id").doc, " `None` = the \"unattributed local usage\" bucket.");
}

TEST(UsageStatsArtifactDescriptions, DashboardCountsAreNarrowedForTheBindings) {
  TypeCollection tc;
  EXPECT_TRUE(is_ref(json::describe<DashboardSnapshot>(tc), "zel_domain::stats::DashboardSnapshot"));

  const auto& snap = named(tc, "zel_domain::stats::DashboardSnapshot");
  ASSERT_EQ(snap.inner.fields.size(), 16u);
  EXPECT_TRUE(snap.inner.attributes.empty());
  EXPECT_TRUE(described_as(field(snap, "executions"), Primitive::I32));
  EXPECT_TRUE(described_as(field(snap, "human_sent"), Primitive::F64));
  EXPECT_TRUE(field(snap, "response_latency").attributes.empty());
  EXPECT_EQ(field(snap, "response_latency").type.form, DataType::Form::Nullable);

  const auto& heatmap = named(tc, "zel_domain::stats::Heatmap");
  const auto& cells = field(heatmap, "cells");
  EXPECT_TRUE(has(cells.attributes, "type_override"));
  ASSERT_EQ(cells.type.generics.size(), 1u);
  const DataType& row = cells.type.generics[0].second;
  ASSERT_EQ(row.generics.size(), 1u);
  EXPECT_EQ(row.generics[0].second.primitive, Primitive::I32);
  EXPECT_TRUE(has(field(named(tc, "zel_domain::stats::AgentStatRow"), "agent_id").attributes, "default"));
  const auto& key = field(named(tc, "zel_domain::stats::NamedCount"), "key");
  ASSERT_EQ(key.type.form, DataType::Form::Nullable);
  EXPECT_TRUE(is_ref(key.type.items.at(0), "zel_domain::ids::IdentityId"));

  const auto& range = named(tc, "zel_domain::stats::TimeRange");
  ASSERT_EQ(range.inner.variants.size(), 7u);
  EXPECT_EQ(range.inner.variants[2].name, "D7");
  EXPECT_TRUE(has(range.inner.variants[2].attributes, "rename", "7d"));
  EXPECT_TRUE(range.inner.attributes.empty());
}

TEST(UsageStatsArtifactDescriptions, ArtifactsLocalityAndSources) {
  TypeCollection tc;
  json::describe<Artifact>(tc);
  json::describe<RoomLocality>(tc);
  json::describe<ArtifactSource>(tc);

  const auto& artifact = named(tc, "zel_domain::artifact::Artifact");
  const auto& chat = field(artifact, "chat_id");
  ASSERT_EQ(chat.type.form, DataType::Form::Nullable);
  EXPECT_TRUE(is_ref(chat.type.items.at(0), "zel_domain::ids::ChatId"));
  EXPECT_TRUE(chat.attributes.empty());
  EXPECT_TRUE(described_as(field(artifact, "bytes"), Primitive::F64));
  EXPECT_TRUE(has(field(artifact, "has_thumb").attributes, "default"));

  const auto& locality = named(tc, "zel_domain::artifact::RoomLocality");
  EXPECT_NE(field(locality, "remote").doc.find("(\"stored on this Mac; @x can't open it\")"),
            std::string::npos);

  const auto& source = named(tc, "zel_domain::artifact::ArtifactSource");
  EXPECT_TRUE(has(source.inner.attributes, "tag", "kind"));
  EXPECT_TRUE(has(source.inner.attributes, "content", "value"));
  ASSERT_EQ(source.inner.variants.size(), 2u);
  EXPECT_EQ(source.inner.variants[1].doc,
            " An existing local file the daemon copies in (drag-drop / dialog / CLI).");
}

} // namespace
} // namespace zel::domain
