#pragma once
// Reading one argument of a front-end command from its invoke payload: the
// payload is a JSON value (an object keyed by the camelCase argument names) or
// raw bytes. A failure is the text the page receives:
// "invalid args `<key>` for command `<command>`: <cause>".

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "zel/json/codec.hpp"

namespace zel::json {

std::string invalid_args(std::string_view key, std::string_view command, std::string_view cause);

namespace detail {
// The argument's value, or the failure text (already wrapped). `payload` null: raw bytes.
std::expected<const Value*, std::string> find_arg(const Value* payload, std::string_view command,
                                                  std::string_view key, bool optional);
} // namespace detail

// A required argument: absent fails; null is handed to the reader (which refuses it
// unless T is optional).
template <class T>
std::expected<T, std::string> read_arg(const Value* payload, std::string_view command, std::string_view key) {
  auto found = detail::find_arg(payload, command, key, false);
  if (!found) return std::unexpected(std::move(found.error()));
  auto r = from_value<T>(**found);
  if (!r) return std::unexpected(invalid_args(key, command, r.error().text()));
  return std::move(*r);
}

// An optional argument: absent or null is none.
template <class T>
std::expected<std::optional<T>, std::string> read_optional_arg(const Value* payload, std::string_view command,
                                                               std::string_view key) {
  auto found = detail::find_arg(payload, command, key, true);
  if (!found) return std::unexpected(std::move(found.error()));
  if (!*found || (*found)->is_null()) return std::optional<T>{};
  auto r = from_value<T>(**found);
  if (!r) return std::unexpected(invalid_args(key, command, r.error().text()));
  return std::optional<T>(std::move(*r));
}

} // namespace zel::json
