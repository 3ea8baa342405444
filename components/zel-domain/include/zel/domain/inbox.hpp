#pragma once
// The combined Inbox of one account as the daemon projects it, and the
// accepted question replies it carries.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "zel/domain/agent_event.hpp"
#include "zel/domain/attention.hpp"
#include "zel/domain/ids.hpp"
#include "zel/domain/permission.hpp"
#include "zel/domain/roommsg.hpp"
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
  std::int64_t accepted_at = 0; // epoch milliseconds
  std::uint64_t projection_revision = 0;
  bool operator==(const AcceptedQuestionReply&) const = default;
};

// One runtime permission in the Inbox and the runtime that raised it.
struct InboxPermission {
  std::string peer_key; // profile/scope
  RuntimePermissionRecord record;
  bool operator==(const InboxPermission&) const = default;
};

// A complete replacement of one account's combined Inbox, never a delta.
// Bounded: mentions beyond the daemon's limit are only counted.
struct InboxSnapshot {
  std::string account_instance;
  std::uint64_t account_generation = 0;
  std::vector<DirectMentionAttention> direct_mentions;
  std::uint32_t attention_overflow_count = 0;
  std::uint32_t attention_truncated_count = 0;
  std::vector<RoomMessage> mentions; // legacy; used only while direct_mentions is empty
  // Task key (peer key, NUL, room id, optionally ":" and more) -> open questions.
  std::map<std::string, std::vector<AgentQuestion>> open_questions_by_task;
  std::vector<AcceptedQuestionReply> accepted_question_replies;
  std::uint64_t accepted_question_replies_revision = 0;
  std::vector<InboxPermission> pending_permissions;
  std::vector<std::string> read_ids;
  std::vector<std::string> done_ids;
  RoomRecoveryStatus recovery;
  bool operator==(const InboxSnapshot&) const = default;
};

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::AcceptedQuestionReply)
ZEL_JSON_DECLARE(zel::domain::InboxPermission)
ZEL_JSON_DECLARE(zel::domain::InboxSnapshot)
