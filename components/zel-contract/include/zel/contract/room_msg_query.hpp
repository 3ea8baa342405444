#pragma once

#include <cstdint>
#include <string>

#include "zel/json/codec.hpp"

namespace zel::contract {

// One page request of a room's messages. Zeros and empty texts are the daemon's
// to interpret; the desktop sends them exactly as the page gave them.
struct RoomMsgQuery {
  std::uint32_t page = 0;
  std::uint32_t page_size = 0;
  std::string message_type;
  std::string since;
  std::string cursor;
  bool cache_only = false;

  bool operator==(const RoomMsgQuery&) const = default;
};

} // namespace zel::contract

ZEL_JSON_DECLARE(zel::contract::RoomMsgQuery)
