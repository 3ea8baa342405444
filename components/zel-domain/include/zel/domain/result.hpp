#pragma once
// The outcome of a send or reply made as a peer.

#include <string>
#include <vector>

namespace zel::domain {

struct SendResult {
  std::string message_id;
  std::vector<std::string> warnings;
  bool operator==(const SendResult&) const = default;
};

}  // namespace zel::domain
