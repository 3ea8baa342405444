#pragma once
// One inbound chat message waiting in a peer's queue.

#include <cstdint>
#include <string>

#include "zel/domain/ids.hpp"
#include "zel/json/codec.hpp"

namespace zel::domain {

struct Message {
  ChatId chat_id;
  MessageId message_id;
  IdentityId sender_id;
  std::string sender_name;
  std::string sender_handle;
  std::string sender_type;
  std::string content;
  std::int64_t enqueued_at = 0;
  bool addressed_to_user = false;
  bool operator==(const Message&) const = default;
};

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::Message)
