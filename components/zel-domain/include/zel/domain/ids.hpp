#pragma once
// Identifiers exchanged with the daemon and the service. Each wraps its text
// unchanged so that one kind of identifier cannot stand in for another.

#include <compare>
#include <string>

#include "zel/json/codec.hpp"

namespace zel::domain {

struct PeerKey {
  std::string value;
  friend auto operator<=>(const PeerKey&, const PeerKey&) = default;
};

struct IdentityId {
  std::string value;
  friend auto operator<=>(const IdentityId&, const IdentityId&) = default;
};

struct ChatId {
  std::string value;
  friend auto operator<=>(const ChatId&, const ChatId&) = default;
};

struct MessageId {
  std::string value;
  friend auto operator<=>(const MessageId&, const MessageId&) = default;
};

struct RuntimeSessionId {
  std::string value;
  friend auto operator<=>(const RuntimeSessionId&, const RuntimeSessionId&) = default;
};

struct SessionId {
  std::string value;
  friend auto operator<=>(const SessionId&, const SessionId&) = default;
};

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::PeerKey)
ZEL_JSON_DECLARE(zel::domain::IdentityId)
ZEL_JSON_DECLARE(zel::domain::ChatId)
ZEL_JSON_DECLARE(zel::domain::MessageId)
ZEL_JSON_DECLARE(zel::domain::RuntimeSessionId)
ZEL_JSON_DECLARE(zel::domain::SessionId)
