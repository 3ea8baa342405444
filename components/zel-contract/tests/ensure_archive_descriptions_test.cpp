// Type descriptions of the ensure and archive options.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "zel/contract/archive_opts.hpp"
#include "zel/contract/ensure_opts.hpp"
#include "zel/json/describe.hpp"
#include "zel/testing/description_lookup.hpp"

namespace zel::contract {
namespace {

using json::Attribute;
using json::DataType;
using json::FieldDesc;
using json::NamedType;
using json::Primitive;
using json::TypeCollection;

using zel::testing::field;
using zel::testing::has;
using zel::testing::is_ref;
using zel::testing::named;

TEST(ContractRecordDescriptions, EnsureAndArchiveOptions) {
  TypeCollection tc;
  EXPECT_TRUE(is_ref(json::describe<EnsureOpts>(tc), "zel_contract::EnsureOpts"));
  json::describe<ArchiveOpts>(tc);

  const auto& ensure = named(tc, "zel_contract::EnsureOpts");
  EXPECT_EQ(ensure.doc, " Parameters for [`Control::ensure_peer`]. `scope` defaults to a hash of `cwd`;\n"
                        " `host` defaults to `generic`.");
  ASSERT_EQ(ensure.inner.fields.size(), 27u);
  int defaulted = 0;
  for (const auto& f : ensure.inner.fields) {
    defaulted += has(f.attributes, "default");
    EXPECT_LE(f.attributes.size(), 1u) << f.key;
  }
  EXPECT_EQ(defaulted, 16);
  EXPECT_EQ(field(ensure, "host_pid").type.primitive, Primitive::I32);
  EXPECT_TRUE(field(ensure, "host_pid").attributes.empty());
  EXPECT_TRUE(is_ref(field(ensure, "runtime_thread").type, "zel_domain::host_session::HostThreadSettings"));
  const auto& sandbox = field(ensure, "runtime_sandbox").type;
  ASSERT_EQ(sandbox.form, DataType::Form::Nullable);
  EXPECT_TRUE(is_ref(sandbox.items.at(0), "zel_domain::host_session::HostSandboxSpawn"));
  EXPECT_EQ(field(ensure, "host_session").doc,
            " `attach` only: the stable host-session id (`--host-session`). Empty defaults\n"
            " to `\"default\"`. Re-attaching the same id swaps its PID (a handoff).");

  const auto& archive = named(tc, "zel_contract::ArchiveOpts");
  ASSERT_EQ(archive.inner.fields.size(), 3u);
  EXPECT_TRUE(is_ref(field(archive, "reason").type, "zel_domain::archive::ArchiveReason"));
  EXPECT_TRUE(field(archive, "reason").attributes.empty());
  EXPECT_TRUE(has(field(archive, "force").attributes, "default"));
}

} // namespace
} // namespace zel::contract
