#pragma once
// Description overrides shared by the record files of this component. 64-bit
// integers reach the front-end bindings as numbers (f64), not as bigints.

#include "zel/json/describe.hpp"

namespace zel::domain::described {

inline json::DataType number(json::TypeCollection&) { return json::DataType::prim(json::Primitive::F64); }
inline json::DataType nullable_number(json::TypeCollection&) {
  return json::DataType::nullable(json::DataType::prim(json::Primitive::F64));
}

}  // namespace zel::domain::described
