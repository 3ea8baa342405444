// The type descriptions the page's bindings are generated from.

#include <gtest/gtest.h>

#include "zel/ipc/conn.hpp"
#include "zel/ipc/error.hpp"
#include "zel/json/describe.hpp"

using namespace zel::json;

namespace {

bool has_attr(const std::vector<Attribute>& attrs, std::string_view key, std::string_view value) {
  for (const auto& a : attrs)
    if (a.key == key && a.value == value) return true;
  return false;
}

} // namespace

TEST(Description, IpcErrorIsAdjacentlyTaggedWithOneTextFieldPerWordedKind) {
  TypeCollection tc;
  const DataType first = describe<zel::ipc::IpcError>(tc);
  const DataType second = describe<zel::ipc::IpcError>(tc);
  EXPECT_EQ(first.path, "zel_ipc::error::IpcError");
  EXPECT_EQ(second.path, first.path);
  EXPECT_EQ(std::count(tc.order().begin(), tc.order().end(), "zel_ipc::error::IpcError"), 1);

  const NamedType& t = *tc.find("zel_ipc::error::IpcError");
  EXPECT_EQ(t.name, "IpcError");
  EXPECT_EQ(t.module_path, "zel_ipc::error");
  EXPECT_TRUE(
      t.doc.starts_with(" A command failure as the WebView sees it. Each variant maps to a distinct UI\n"
                        " affordance: `DaemonOffline` shows"));
  EXPECT_TRUE(has_attr(t.inner.attributes, "tag", "kind"));
  EXPECT_TRUE(has_attr(t.inner.attributes, "content", "message"));
  const auto& v = t.inner.variants;
  ASSERT_EQ(v.size(), 9u);
  const char* names[] = {"NotFound", "NotRunning", "DaemonOffline", "Startup", "Host",
                         "Conflict", "Upstream",   "Invalid",       "Internal"};
  for (std::size_t i = 0; i < v.size(); ++i) {
    EXPECT_EQ(v[i].name, names[i]);
    EXPECT_TRUE(v[i].attributes.empty()) << names[i];
    if (i == 0) {
      EXPECT_EQ(v[i].shape, VariantDesc::Shape::Unit);
      continue;
    }
    EXPECT_EQ(v[i].shape, VariantDesc::Shape::Unnamed) << names[i];
    ASSERT_EQ(v[i].fields.size(), 1u);
    EXPECT_EQ(v[i].fields[0].doc, "");
    EXPECT_EQ(v[i].fields[0].type.path, "String");
  }
  EXPECT_EQ(v[0].doc, " No peer matched the target.");
  EXPECT_EQ(
      v[1].doc,
      " Messaging a peer that has no live worker. The inner string is the\n"
      " already-worded message (\"peer {scope} has no running worker\") from the daemon /\n"
      " `ControlError`, so display it verbatim \xE2\x80\x94 re-prefixing here doubled it (doc 19 \xC2\xA7"
      "6.6).");
  EXPECT_EQ(v[8].doc, " Any other server-side failure.");
  EXPECT_FALSE(v[5].doc.ends_with("\n"));
}

TEST(Description, ConnStatusIsTaggedByStateWithDefaultedCapabilityFields) {
  TypeCollection tc;
  describe<zel::ipc::ConnStatus>(tc);
  const NamedType& t = *tc.find("zel_ipc::conn::ConnStatus");
  EXPECT_EQ(t.doc, " The connection status the UI renders.");
  ASSERT_EQ(t.inner.attributes.size(), 1u);
  EXPECT_TRUE(has_attr(t.inner.attributes, "tag", "state"));
  const auto& v = t.inner.variants;
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0].name, "Offline");
  EXPECT_EQ(v[0].doc, " No daemon reachable; the UI shows the \"start daemon\" panel.");
  EXPECT_EQ(v[1].name, "Connecting");
  EXPECT_EQ(v[2].name, "Online");
  EXPECT_EQ(v[2].doc, " Connected to a daemon reporting this version and capability level.");
  ASSERT_EQ(v[2].fields.size(), 3u);
  EXPECT_EQ(v[2].fields[0].key, "version");
  EXPECT_EQ(v[2].fields[0].doc, "");
  EXPECT_TRUE(v[2].fields[0].attributes.empty());
  EXPECT_EQ(v[2].fields[1].key, "wire");
  EXPECT_EQ(v[2].fields[1].type.primitive, Primitive::U32);
  EXPECT_EQ(v[2].fields[1].doc, " `0` means the daemon predates the wire handshake.");
  EXPECT_TRUE(has_attr(v[2].fields[1].attributes, "default", "true"));
  EXPECT_EQ(v[2].fields[2].key, "codex_disposition_tools");
  EXPECT_EQ(v[2].fields[2].type.primitive, Primitive::Bool);
  EXPECT_TRUE(has_attr(v[2].fields[2].attributes, "default", "true"));
}
