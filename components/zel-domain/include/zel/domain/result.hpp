#pragma once
// The outcome of a send or reply made as a peer.

#include <string>
#include <vector>

#include "zel/json/codec.hpp"

namespace zel::domain {

struct SendResult {
  std::string message_id;
  std::vector<std::string> warnings;
  bool operator==(const SendResult&) const = default;
};

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::SendResult)
