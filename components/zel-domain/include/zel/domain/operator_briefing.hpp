#pragma once
// An owned agent's operator briefing: the text of a file the user picked, kept
// by the daemon and applied on the agent's next spawn or wake. The read-back
// never carries the text.

#include <cstdint>
#include <optional>
#include <string>

#include "zel/json/codec.hpp"

namespace zel::domain {

// Sets all three together; clearing is an absent briefing, not an empty one.
struct OperatorBriefing {
  std::string content;
  std::string source;
  std::int64_t picked_at = 0; // epoch milliseconds
  bool operator==(const OperatorBriefing&) const = default;
};

struct OperatorBriefingView {
  std::optional<std::string> source;
  std::optional<std::int64_t> picked_at; // epoch milliseconds
  bool has_content = false;
  bool operator==(const OperatorBriefingView&) const = default;
};

struct OperatorBriefingFile {
  std::string content;
  std::string filename;
  bool operator==(const OperatorBriefingFile&) const = default;
};

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::OperatorBriefing)
ZEL_JSON_DECLARE(zel::domain::OperatorBriefingView)
ZEL_JSON_DECLARE(zel::domain::OperatorBriefingFile)
