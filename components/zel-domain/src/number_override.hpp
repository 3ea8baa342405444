#pragma once
// Descriptions of 64-bit integer fields that the bindings show as plain numbers
// (the JSON keeps the integer).

#include "zel/json/describe.hpp"

namespace zel::domain::detail {

inline constexpr auto* number = &json::as_f64;
inline constexpr auto* nullable_number = &json::as_nullable_f64;

} // namespace zel::domain::detail
