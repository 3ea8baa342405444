#pragma once

#include <string>

#include "zel/json/codec.hpp"

namespace zel::contract {

// How far a kickoff's message got toward the agent. Closed set: a state the
// desktop does not know fails the reply rather than being guessed.
enum class DeliveryState {
  Bound,
  Prompted,
  Waiting,
};

// The result of the one-send work kickoff.
struct KickoffOutcome {
  std::string chat_id;
  std::string task_uid;
  std::string message_id;
  DeliveryState delivery = DeliveryState::Waiting;

  bool operator==(const KickoffOutcome&) const = default;
};

// The result of inviting a peer into a room; it never reaches the page.
struct InviteOutcome {
  std::string chat_id;
  std::string invitee_handle;
  std::string host_session;

  bool operator==(const InviteOutcome&) const = default;
};

} // namespace zel::contract

ZEL_JSON_DECLARE(zel::contract::DeliveryState)
ZEL_JSON_DECLARE(zel::contract::KickoffOutcome)
ZEL_JSON_DECLARE(zel::contract::InviteOutcome)
