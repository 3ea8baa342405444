#pragma once
// Compact text of a type description, for comparing it with expected lines.

#include <string>
#include <vector>

#include "zel/json/describe.hpp"

namespace zel::test {

using namespace zel::json;

inline std::string type_text(const DataType& t) {
  switch (t.form) {
  case DataType::Form::Primitive:
    return std::string(primitive_name(t.primitive));
  case DataType::Form::Nullable:
    return "Option<" + type_text(t.items.at(0)) + ">";
  case DataType::Form::List:
    return "[" + type_text(t.items.at(0)) + "]";
  case DataType::Form::Map:
    return "Map<" + type_text(t.items.at(0)) + ", " + type_text(t.items.at(1)) + ">";
  case DataType::Form::Reference: {
    if (t.path == "String") return "String";
    std::string s = t.path == "List" ? "List" : "@" + t.path;
    if (!t.generics.empty()) {
      s += "<";
      for (std::size_t i = 0; i < t.generics.size(); ++i)
        s += (i ? ", " : "") + type_text(t.generics[i].second);
      s += ">";
    }
    return s;
  }
  default:
    return "?";
  }
}

inline std::string attrs_text(const std::vector<Attribute>& attrs) {
  std::string s;
  for (const auto& a : attrs)
    s += " " + a.key + (a.value == "true" ? "" : "=" + a.value);
  return s;
}

// One line per field ("key: type attrs") or variant ("Name"), then the container attributes.
inline std::vector<std::string> shape(const NamedType& n) {
  std::vector<std::string> out;
  for (const auto& f : n.inner.fields)
    out.push_back(f.key + ": " + type_text(f.type) + attrs_text(f.attributes));
  for (const auto& v : n.inner.variants) {
    std::string line = v.name;
    for (const auto& f : v.fields)
      line += (f.key.empty() ? " (" : " {" + f.key + ": ") + type_text(f.type) + (f.key.empty() ? ")" : "}");
    out.push_back(line + attrs_text(v.attributes));
  }
  if (!n.inner.attributes.empty()) out.push_back("#" + attrs_text(n.inner.attributes));
  return out;
}

inline std::string field_doc(const NamedType& n, const std::string& key) {
  for (const auto& f : n.inner.fields)
    if (f.key == key) return f.doc;
  for (const auto& v : n.inner.variants)
    if (v.name == key) return v.doc;
  return "<no such field>";
}

template <class T> inline const NamedType& described(TypeCollection& tc, const std::string& path) {
  DataType ref = describe<T>(tc);
  EXPECT_EQ(ref.form, DataType::Form::Reference);
  EXPECT_EQ(ref.path, path);
  const NamedType* n = tc.find(path);
  EXPECT_NE(n, nullptr) << path;
  static const NamedType none;
  return n ? *n : none;
}

using Lines = std::vector<std::string>;

} // namespace zel::test
