#pragma once
// An item that may need the user's attention, as the daemon announces it.

#include <cstdint>
#include <string>

#include "zel/domain/ids.hpp"
#include "zel/json/codec.hpp"

namespace zel::domain {

struct AttentionCandidate {
  std::string profile;
  std::string account_instance;
  ChatId chat_id;
  std::string message_id;
  std::string sender_name;
  std::string excerpt;
  std::uint64_t mutation_sequence = 0;
  bool operator==(const AttentionCandidate&) const = default;
};

}  // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::AttentionCandidate)
