#pragma once

// Lookups into a type collection for description tests: each records a test
// failure when the thing looked for is not there, and returns an empty value.

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "zel/json/describe.hpp"

namespace zel::testing {

inline const json::NamedType& named(const json::TypeCollection& tc, std::string_view path) {
  const json::NamedType* n = tc.find(path);
  EXPECT_NE(n, nullptr) << path;
  static const json::NamedType none;
  return n ? *n : none;
}

inline const json::FieldDesc& field(const json::NamedType& t, std::string_view key) {
  const auto& fs = t.inner.fields;
  auto it = std::find_if(fs.begin(), fs.end(), [&](const json::FieldDesc& f) { return f.key == key; });
  EXPECT_NE(it, fs.end()) << key;
  static const json::FieldDesc none;
  return it == fs.end() ? none : *it;
}

inline bool has(const std::vector<json::Attribute>& attrs, std::string_view key,
                std::string_view value = "true") {
  return std::any_of(attrs.begin(), attrs.end(),
                     [&](const json::Attribute& a) { return a.key == key && a.value == value; });
}

inline bool is_ref(const json::DataType& t, std::string_view path) {
  return t.form == json::DataType::Form::Reference && t.path == path;
}

} // namespace zel::testing
