#pragma once
// Payload records of the desktop's own events.

#include <string>

#include "zel/json/codec.hpp"

namespace zel::desktop {

// `open-chat`: the chat a clicked notification leads to.
struct OpenChat {
  std::string peer_id;
  std::string chat_id;
  bool operator==(const OpenChat&) const = default;
};

} // namespace zel::desktop

ZEL_JSON_DECLARE(zel::desktop::OpenChat)
