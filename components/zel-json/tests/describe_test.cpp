#include <gtest/gtest.h>

#include "proof_records.hpp"
#include "zel/json/describe.hpp"

namespace zel::json {
namespace {

const FieldDesc& field_named(const NamedType& t, std::string_view key) {
  for (const auto& f : t.inner.fields)
    if (f.key == key) return f;
  throw std::runtime_error("no field");
}

bool has_attr(const std::vector<Attribute>& attrs, std::string_view key, std::string_view value) {
  for (const auto& a : attrs)
    if (a.key == key && a.value == value) return true;
  return false;
}

TEST(Describe, NamedDefinitionWithDocLinesAndFieldsInOrder) {
  TypeCollection tc;
  DataType ref = describe<proof::Target>(tc);
  EXPECT_EQ(ref.form, DataType::Form::Reference);
  EXPECT_EQ(ref.path, "zel_contract::Target");
  EXPECT_EQ(ref.mode, RefMode::ByName);
  const NamedType* t = tc.find("zel_contract::Target");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->name, "Target");
  EXPECT_EQ(t->module_path, "zel_contract");
  EXPECT_EQ(t->doc, " Addresses a peer: by `handle` if set (`--as owner/handle`; leading `@`\n"
                    " tolerated), else `(profile, scope)`.");
  ASSERT_EQ(t->inner.fields.size(), 3u);
  EXPECT_EQ(t->inner.fields[0].key, "profile");
  EXPECT_EQ(t->inner.fields[0].doc, " Account profile.");
  EXPECT_TRUE(t->inner.fields[0].attributes.empty());
  EXPECT_EQ(t->inner.fields[2].key, "handle");
}

TEST(Describe, DocLinesKeepEmptyLinesEmpty) {
  EXPECT_EQ(doc_lines("one\n\ntwo"), " one\n\n two");
  EXPECT_EQ(doc_lines(""), "");
}

TEST(Describe, EachTypeRegisteredOnceAndReferencesFollowed) {
  TypeCollection tc;
  describe<proof::EnsureOpts>(tc);
  describe<proof::EnsureOpts>(tc);
  std::vector<std::string> order = tc.order();
  EXPECT_EQ(std::count(order.begin(), order.end(), "zel_contract::EnsureOpts"), 1);
  EXPECT_NE(tc.find("zel_domain::host_session::HostThreadSettings"), nullptr);
  EXPECT_NE(tc.find("zel_domain::host_session::HostSandboxSpawn"), nullptr);
  const NamedType& e = *tc.find("zel_contract::EnsureOpts");
  ASSERT_EQ(e.inner.fields.size(), 27u);
  int defaulted = 0;
  for (const auto& f : e.inner.fields)
    defaulted += has_attr(f.attributes, "default", "true");
  EXPECT_EQ(defaulted, 16);
  const FieldDesc& args = field_named(e, "runtime_spawn_args");
  EXPECT_EQ(args.type.form, DataType::Form::Reference);
  EXPECT_EQ(args.type.path, "List");
  ASSERT_EQ(args.type.generics.size(), 1u);
  EXPECT_EQ(args.type.generics[0].first, "T");
  EXPECT_EQ(args.type.generics[0].second.path, "String");
  EXPECT_EQ(field_named(e, "host_pid").type.primitive, Primitive::I32);
  const FieldDesc& sandbox = field_named(e, "runtime_sandbox");
  EXPECT_EQ(sandbox.type.form, DataType::Form::Nullable);
  EXPECT_EQ(sandbox.type.items[0].path, "zel_domain::host_session::HostSandboxSpawn");
}

TEST(Describe, AttributesByRole) {
  TypeCollection tc;
  describe<proof::Sample>(tc);
  const NamedType& s = *tc.find("zel_proof::Sample");
  EXPECT_TRUE(has_attr(s.inner.attributes, "rename_all_serialize", "camelCase"));
  EXPECT_TRUE(has_attr(s.inner.attributes, "rename_all_deserialize", "camelCase"));
  const FieldDesc& rev = field_named(s, "revision");
  EXPECT_EQ(rev.type.primitive, Primitive::F64);
  EXPECT_TRUE(has_attr(rev.attributes, "type_override", "true"));
  EXPECT_TRUE(has_attr(field_named(s, "note").attributes, "skip_serializing_if", "Option::is_none"));

  describe<proof::EventKind>(tc);
  const NamedType& k = *tc.find("zel_domain::event::EventKind");
  EXPECT_TRUE(has_attr(k.inner.attributes, "tag", "kind"));
  ASSERT_EQ(k.inner.variants.size(), 3u);
  EXPECT_EQ(k.inner.variants[1].name, "PeerRemoved");
  EXPECT_EQ(k.inner.variants[1].shape, VariantDesc::Shape::Unit);
  EXPECT_EQ(k.inner.variants[1].doc, " The peer is gone.");
  EXPECT_EQ(k.inner.variants[2].shape, VariantDesc::Shape::Named);
  EXPECT_EQ(k.inner.variants[2].fields.size(), 3u);

  describe<proof::ArtifactSource>(tc);
  const NamedType& a = *tc.find("zel_domain::artifact::ArtifactSource");
  EXPECT_TRUE(has_attr(a.inner.attributes, "content", "value"));
  EXPECT_EQ(a.inner.variants[0].shape, VariantDesc::Shape::Unnamed);
}

TEST(Describe, RecursiveTypeTerminates) {
  TypeCollection tc;
  describe<proof::Node>(tc);
  EXPECT_NE(tc.find("zel_proof::Node"), nullptr);
  std::string text = describe_text(tc, "zel_proof::Node", false);
  EXPECT_NE(text.find("\"root\":\"zel_proof::Node\""), std::string::npos);
}

TEST(Describe, ResultAndInlineReferencesCarryGenerics) {
  TypeCollection tc;
  DataType r = tc.result_of(describe<proof::Target>(tc), tc.text());
  EXPECT_EQ(r.path, "Result");
  EXPECT_EQ(r.mode, RefMode::ByName);
  ASSERT_EQ(r.generics.size(), 2u);
  EXPECT_EQ(r.generics[0].first, "T");
  EXPECT_EQ(r.generics[1].first, "E");
  // The named definition keeps its generic fields whatever the first arguments were.
  const NamedType* result = tc.find("Result");
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(result->inner.form, DataType::Form::Struct);
  ASSERT_EQ(result->inner.fields.size(), 2u);
  EXPECT_EQ(result->inner.fields[0].key, "ok");
  EXPECT_EQ(result->inner.fields[0].type.path, "T");
  EXPECT_EQ(result->inner.fields[1].key, "err");
  EXPECT_EQ(result->inner.fields[1].type.path, "E");
  DataType l = tc.list_of(DataType::prim(Primitive::U32));
  ASSERT_EQ(l.items.size(), 1u); // inline definition: a list of u32
  EXPECT_EQ(l.items[0].form, DataType::Form::List);
  EXPECT_EQ(l.items[0].items[0].primitive, Primitive::U32);
}

} // namespace
} // namespace zel::json
