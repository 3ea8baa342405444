#pragma once
// One line of the daemon's event stream: the peer it concerns and what
// happened. Read from the stream, inspected, and written back for the page.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zel/domain/activity.hpp"
#include "zel/domain/agent_event.hpp"
#include "zel/domain/artifact.hpp"
#include "zel/domain/attention.hpp"
#include "zel/domain/chat.hpp"
#include "zel/domain/credential.hpp"
#include "zel/domain/ids.hpp"
#include "zel/domain/inbox.hpp"
#include "zel/domain/message.hpp"
#include "zel/domain/peer.hpp"
#include "zel/domain/permission.hpp"
#include "zel/domain/plan.hpp"
#include "zel/domain/roomboard.hpp"
#include "zel/domain/roommsg.hpp"
#include "zel/domain/status.hpp"
#include "zel/domain/work_lane.hpp"
#include "zel/domain/workitem.hpp"
#include "zel/json/codec.hpp"

namespace zel::domain {

// The payload of each kind, named as the kind.
namespace events {
struct PeerAdded {
  PeerStatus status;
  bool operator==(const PeerAdded&) const = default;
};
struct PeerRemoved {
  bool operator==(const PeerRemoved&) const = default;
};
struct ChatAdded {
  ChatRoom chat;
  bool operator==(const ChatAdded&) const = default;
};
struct ChatRemoved {
  ChatId chat_id;
  bool operator==(const ChatRemoved&) const = default;
};
struct ParticipantAdded {
  ChatId chat_id;
  Participant participant;
  bool operator==(const ParticipantAdded&) const = default;
};
struct ParticipantRemoved {
  ChatId chat_id;
  std::string participant_id;
  bool operator==(const ParticipantRemoved&) const = default;
};
struct PeerState {
  zel::domain::PeerState state = zel::domain::PeerState::Starting;
  bool operator==(const PeerState&) const = default;
};
struct PeerUpdated {
  PeerStatus status;
  bool operator==(const PeerUpdated&) const = default;
};
struct PeerActivity {
  std::int64_t last_activity_at = 0; // epoch milliseconds
  bool operator==(const PeerActivity&) const = default;
};
struct Inbound {
  Message message;
  bool operator==(const Inbound&) const = default;
};
struct QueuedUnrouted {
  ChatId chat_id;
  MessageId message_id;
  bool operator==(const QueuedUnrouted&) const = default;
};
struct Warning {
  std::string message;
  bool operator==(const Warning&) const = default;
};
struct Error {
  std::string message;
  bool operator==(const Error&) const = default;
};
struct WorkItems {
  ChatId room;
  std::vector<WorkItem> items;
  std::optional<EffectiveTaskSource> source; // none: an owner this version does not know
  bool operator==(const WorkItems&) const = default;
};
struct TaskLaneChanged {
  RuntimeSessionId runtime_id;
  std::int64_t revision = 0;
  std::vector<ChatId> affected_rooms;
  bool operator==(const TaskLaneChanged&) const = default;
};
// Made by the client when the stream dropped lines; never forwarded as an event.
struct StreamResync {
  bool operator==(const StreamResync&) const = default;
};
struct RoomBoard {
  ChatId chat_id;
  zel::domain::RoomBoard board;
  bool operator==(const RoomBoard&) const = default;
};
struct RoomPlan {
  ChatId chat_id;
  zel::domain::RoomPlan plan;
  std::optional<bool> document_write; // none: sent by a daemon that does not tell
  bool operator==(const RoomPlan&) const = default;
};
struct RoomArtifacts {
  ChatId chat_id;
  std::vector<Artifact> artifacts; // newest first
  bool operator==(const RoomArtifacts&) const = default;
};
struct RoomMessage {
  ChatId chat_id;
  zel::domain::RoomMessage message;
  bool operator==(const RoomMessage&) const = default;
};
struct RoomDirectorySnapshot {
  std::string profile;
  std::vector<ChatRoom> rooms;
  zel::domain::RoomRecoveryStatus recovery;
  bool operator==(const RoomDirectorySnapshot&) const = default;
};
struct RoomHeadSnapshot {
  std::string profile;
  zel::domain::RoomHeadSnapshot snapshot;
  bool operator==(const RoomHeadSnapshot&) const = default;
};
struct InboxSnapshot {
  std::string profile;
  zel::domain::InboxSnapshot snapshot;
  bool operator==(const InboxSnapshot&) const = default;
};
struct InboxAttentionChanged {
  std::string profile;
  std::string account_instance;
  bool operator==(const InboxAttentionChanged&) const = default;
};
struct AttentionCandidate {
  zel::domain::AttentionCandidate candidate;
  bool operator==(const AttentionCandidate&) const = default;
};
struct NotificationPreferencesChanged {
  NotificationPreferences preferences;
  bool operator==(const NotificationPreferencesChanged&) const = default;
};
struct RoomRecoveryStatus {
  std::string profile;
  std::optional<ChatId> chat_id;
  zel::domain::RoomRecoveryStatus recovery;
  bool operator==(const RoomRecoveryStatus&) const = default;
};
struct RoomMessageMutation {
  std::string account_instance; // the authenticated principal; profile names can be reused
  std::uint64_t sequence = 0;
  zel::domain::RoomMessageMutation mutation;
  bool operator==(const RoomMessageMutation&) const = default;
};
struct RoomOrg {
  zel::domain::RoomOrg org;
  bool operator==(const RoomOrg&) const = default;
};
struct Activity {
  SessionId session;
  ChatId room; // empty when the session is parked or not narrowable to one room
  ActivityReport activity;
  bool operator==(const Activity&) const = default;
};
struct RuntimeGauges {
  SessionId session;
  ChatId room;
  std::optional<RateLimitSnapshot> rate_limits;
  std::optional<std::uint64_t> context_tokens;
  std::uint64_t compact_budget = 0; // 0: proactive compaction disabled
  bool operator==(const RuntimeGauges&) const = default;
};
struct AgentQuestionsAsked {
  SessionId session;
  ChatId room;
  std::string task_id;
  std::vector<AgentQuestion> questions;
  std::int64_t asked_at = 0; // epoch milliseconds
  bool operator==(const AgentQuestionsAsked&) const = default;
};
struct AgentQuestionsResolved {
  SessionId session;
  ChatId room;
  std::string task_id;
  std::vector<std::string> question_ids;
  bool operator==(const AgentQuestionsResolved&) const = default;
};
struct AgentQuestionReplyAccepted {
  AcceptedQuestionReply reply;
  bool operator==(const AgentQuestionReplyAccepted&) const = default;
};
struct RuntimePermissionRequested {
  RuntimePermissionRecord record;
  bool operator==(const RuntimePermissionRequested&) const = default;
};
struct RuntimePermissionResolved {
  RuntimePermissionRecord record;
  bool operator==(const RuntimePermissionResolved&) const = default;
};
struct StatsChanged {
  std::string profile;
  bool operator==(const StatsChanged&) const = default;
};
struct DiscoveryChanged {
  bool operator==(const DiscoveryChanged&) const = default;
};
struct ExperimentsChanged {
  std::uint32_t revision = 0;
  bool operator==(const ExperimentsChanged&) const = default;
};
struct DeploymentChanged {
  bool operator==(const DeploymentChanged&) const = default;
};
struct ContactsChanged {
  std::string profile;
  std::int64_t pending_received = 0;
  bool operator==(const ContactsChanged&) const = default;
};
struct AccountAuthChanged {
  std::string profile;
  AccountAuthState state = AccountAuthState::Active;
  bool operator==(const AccountAuthChanged&) const = default;
};
} // namespace events

// Tagged by `kind`; the alternatives stand in the kinds' fixed order.
struct EventKind
    : std::variant<
          events::PeerAdded, events::PeerRemoved, events::ChatAdded, events::ChatRemoved,
          events::ParticipantAdded, events::ParticipantRemoved, events::PeerState, events::PeerUpdated,
          events::PeerActivity, events::Inbound, events::QueuedUnrouted, events::Warning, events::Error,
          events::WorkItems, events::TaskLaneChanged, events::StreamResync, events::RoomBoard,
          events::RoomPlan, events::RoomArtifacts, events::RoomMessage, events::RoomDirectorySnapshot,
          events::RoomHeadSnapshot, events::InboxSnapshot, events::InboxAttentionChanged,
          events::AttentionCandidate, events::NotificationPreferencesChanged, events::RoomRecoveryStatus,
          events::RoomMessageMutation, events::RoomOrg, events::Activity, events::RuntimeGauges,
          events::AgentQuestionsAsked, events::AgentQuestionsResolved, events::AgentQuestionReplyAccepted,
          events::RuntimePermissionRequested, events::RuntimePermissionResolved, events::StatsChanged,
          events::DiscoveryChanged, events::ExperimentsChanged, events::DeploymentChanged,
          events::ContactsChanged, events::AccountAuthChanged> {
  using variant::variant;
};

// `peer` is the peer concerned, `human/<profile>` on the account-scoped kinds,
// and empty on the resync marker.
struct Event {
  PeerKey peer;
  EventKind kind;
  bool operator==(const Event&) const = default;
};

// One stream line (without its line feed) read as an Event.
std::expected<Event, json::Error> read_event(std::string_view line);

// The marker that stands in the stream for lines it dropped: an empty peer
// and the kind `stream_resync`.
Event stream_resync_event();

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::EventKind)
ZEL_JSON_DECLARE(zel::domain::Event)
