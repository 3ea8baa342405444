#pragma once
// The combined Inbox of one account as the daemon projects it, and the
// accepted question replies it carries.

#include <cstdint>
#include <string>

#include "zel/domain/ids.hpp"
#include "zel/json/codec.hpp"

namespace zel::domain {

// The manager accepted one room message as the reply to an agent's question
// group. Identities and ordering only; the timeline owns the content.
struct AcceptedQuestionReply {
  std::string account_instance;
  std::string peer_key;
  ChatId room;
  std::string question_instance;
  IdentityId asking_agent_id;
  std::string group_id;
  std::uint64_t group_revision = 0;
  std::string answer_code;
  std::string message_id;
  std::int64_t accepted_at = 0;  // epoch milliseconds
  std::uint64_t projection_revision = 0;
  bool operator==(const AcceptedQuestionReply&) const = default;
};

}  // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::AcceptedQuestionReply)
