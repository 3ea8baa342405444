#include "zel/client/operations.hpp"

#include <array>
#include <cstdint>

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

// The operations by name: an open-addressed table of slot numbers keyed by
// each name's FNV-1a hash, filled at compile time, so that a lookup hashes
// the name once and compares it with the one row it lands on (rarely two).
constexpr std::size_t kNameBuckets = 512;
static_assert(kNameBuckets >= 2 * kOperationCount);
constexpr std::uint8_t kNoSlot = 0xff;
static_assert(kOperationCount < kNoSlot);

constexpr std::size_t name_hash(std::string_view name) {
  std::uint32_t h = 2166136261u;
  for (const char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return h & (kNameBuckets - 1);
}

constexpr auto kByName = [] {
  std::array<std::uint8_t, kNameBuckets> buckets{};
  buckets.fill(kNoSlot);
  for (const auto& op : kTable) {
    std::size_t at = name_hash(op.name);
    while (buckets[at] != kNoSlot)
      at = (at + 1) & (kNameBuckets - 1);
    buckets[at] = op.slot;
  }
  return buckets;
}();

} // namespace

std::span<const OpSpec> operation_table() {
  return kTable;
}

const OpSpec& operation(OpSlot slot) {
  return kTable[static_cast<std::size_t>(slot)];
}

const OpSpec* find_operation(std::string_view name) {
  for (std::size_t at = name_hash(name); kByName[at] != kNoSlot; at = (at + 1) & (kNameBuckets - 1)) {
    if (kTable[kByName[at]].name == name) return &kTable[kByName[at]];
  }
  return nullptr;
}

} // namespace zel::client
