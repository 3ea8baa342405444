#pragma once
// Descriptions of 64-bit integer fields that the bindings show as plain numbers
// (the JSON keeps the integer).

#include "zel/json/describe.hpp"

namespace zel::domain::detail {

inline json::DataType number(json::TypeCollection&) { return json::DataType::prim(json::Primitive::F64); }

inline json::DataType nullable_number(json::TypeCollection&) {
  return json::DataType::nullable(json::DataType::prim(json::Primitive::F64));
}

}  // namespace zel::domain::detail
