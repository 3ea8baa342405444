#include "zel/client/operations.hpp"

#include <array>

#include "zel/client/operation_rows.hpp"

namespace zel::client {

namespace {

using enum SendPath;
using enum ReplyKind;

// "contract::TaskListPage" -> "TaskListPage": records are registered by name.
constexpr std::string_view record_name(std::string_view type) {
  const std::size_t colons = type.rfind("::");
  return colons == std::string_view::npos ? type : type.substr(colons + 2);
}

#define ZEL_OPERATION(name, method, route, path, body, reply, result, params)                                \
  constexpr std::string_view name##_params = #params;                                                        \
  constexpr auto name##_args = row_argument_names<row_argument_count(name##_params)>(name##_params);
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
#define ZEL_OPERATION(name, method, route, path, body, reply, result, params)                                \
  {static_cast<std::uint8_t>(OpSlot::name),                                                                  \
   #name,                                                                                                    \
   Method::method,                                                                                           \
   route,                                                                                                    \
   ZEL_OP_PATH_##path,                                                                                       \
   name##_args,                                                                                              \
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

} // namespace

std::span<const OpSpec> operation_table() {
  return kTable;
}

const OpSpec& operation(OpSlot slot) {
  return kTable[static_cast<std::size_t>(slot)];
}

const OpSpec* find_operation(std::string_view name) {
  for (const auto& op : kTable) {
    if (op.name == name) return &op;
  }
  return nullptr;
}

} // namespace zel::client
