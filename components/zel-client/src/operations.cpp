#include "zel/client/operations.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

namespace zel::client {

namespace {

using enum SendPath;
using enum ReplyKind;

// A row's parameter list as written, "((type) name, ...)", read at compile
// time for the argument names: the names of the body's keys, without the
// trailing underscore of a keyword and without the streams' cancel signal.
struct Param {
  std::string_view type;
  std::string_view name;
};

constexpr std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The parameter at the start of `text`, "(type) name" up to the next comma;
// where the rest begins is left in `next`.
constexpr Param param_at(std::string_view text, std::size_t& next) {
  const std::size_t open = text.find('(');
  std::size_t close = open + 1;  // one past the type's closing parenthesis
  for (int depth = 1; depth > 0; ++close) depth += text[close] == '(' ? 1 : text[close] == ')' ? -1 : 0;
  const std::size_t end = std::min(text.find(',', close), text.size());
  next = std::min(end + 1, text.size());
  Param p{text.substr(open + 1, close - open - 2), trimmed(text.substr(close, end - close))};
  if (p.name.ends_with('_')) p.name.remove_suffix(1);
  return p;
}

template <class Visit>
constexpr void each_argument(std::string_view params, Visit visit) {
  params = trimmed(params);
  std::string_view rest = params.substr(1, params.size() - 2);  // inside the list's parentheses
  while (!trimmed(rest).empty()) {
    std::size_t next = 0;
    const Param p = param_at(rest, next);
    if (p.type != "CancelSignal") visit(p.name);
    rest = rest.substr(next);
  }
}

constexpr std::size_t argument_count(std::string_view params) {
  std::size_t n = 0;
  each_argument(params, [&](std::string_view) { ++n; });
  return n;
}

template <std::size_t N>
constexpr std::array<std::string_view, N> argument_names(std::string_view params) {
  std::array<std::string_view, N> names{};
  std::size_t i = 0;
  each_argument(params, [&](std::string_view name) { names[i++] = name; });
  return names;
}

// "contract::TaskListPage" -> "TaskListPage": records are registered by name.
constexpr std::string_view record_name(std::string_view type) {
  const std::size_t colons = type.rfind("::");
  return colons == std::string_view::npos ? type : type.substr(colons + 2);
}

#define ZEL_OPERATION(name, method, route, path, body, reply, result, params)    \
  constexpr std::string_view name##_params = #params;                            \
  constexpr auto name##_args = argument_names<argument_count(name##_params)>(name##_params);
#include "zel/client/operations.def"

#define ZEL_OP_PATH_Request Request, std::chrono::seconds(0)
#define ZEL_OP_PATH_LongPoll LongPoll, std::chrono::seconds(0)
#define ZEL_OP_PATH_WireGated WireGated, std::chrono::seconds(0)
#define ZEL_OP_PATH_Local Local, std::chrono::seconds(0)
#define ZEL_OP_PATH_Stream Stream, std::chrono::seconds(0)
#define ZEL_OP_PATH_Deadline(limit) Deadline, std::chrono::seconds(limit)
#define ZEL_OP_REPLY_Field(envelope, field) Field, #envelope, #field
#define ZEL_OP_REPLY_Whole(record) Whole, record_name(#record), ""
#define ZEL_OP_REPLY_Ok Ok, "OkResp", ""
#define ZEL_OP_REPLY_Status Status, "", ""
#define ZEL_OP_REPLY_Nothing Nothing, "", ""

constexpr std::array<OpSpec, kOperationCount> kTable{{
#define ZEL_OPERATION(name, method, route, path, body, reply, result, params)                                   \
  {static_cast<std::uint8_t>(OpSlot::name), #name, Method::method, route, ZEL_OP_PATH_##path, name##_args, \
   ZEL_OP_REPLY_##reply},
#include "zel/client/operations.def"
}};

#undef ZEL_OP_PATH_Request
#undef ZEL_OP_PATH_LongPoll
#undef ZEL_OP_PATH_WireGated
#undef ZEL_OP_PATH_Local
#undef ZEL_OP_PATH_Stream
#undef ZEL_OP_PATH_Deadline
#undef ZEL_OP_REPLY_Field
#undef ZEL_OP_REPLY_Whole
#undef ZEL_OP_REPLY_Ok
#undef ZEL_OP_REPLY_Status
#undef ZEL_OP_REPLY_Nothing

}  // namespace

std::span<const OpSpec> operation_table() { return kTable; }

const OpSpec& operation(OpSlot slot) { return kTable[static_cast<std::size_t>(slot)]; }

const OpSpec* find_operation(std::string_view name) {
  for (const auto& op : kTable) {
    if (op.name == name) return &op;
  }
  return nullptr;
}

}  // namespace zel::client
