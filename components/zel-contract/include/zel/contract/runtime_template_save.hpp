#pragma once

#include <string>
#include <vector>

#include "zel/domain/status.hpp"
#include "zel/json/codec.hpp"

namespace zel::contract {

// What a template save did to one concrete session derived from it.
enum class RuntimeTemplateSessionApplyState {
  Updated,
  Restarted,
  RestartFailed,
};

struct RuntimeTemplateSessionOutcome {
  std::string host_session;
  std::string room;
  RuntimeTemplateSessionApplyState state = RuntimeTemplateSessionApplyState::Updated;
  std::string message;

  bool operator==(const RuntimeTemplateSessionOutcome&) const = default;
};

// The daemon's answer to saving a runtime template: the peer's status and one
// outcome per derived session (only for apply-and-restart).
struct RuntimeTemplateSaveResult {
  zel::domain::PeerStatus status;
  std::vector<RuntimeTemplateSessionOutcome> sessions;

  bool operator==(const RuntimeTemplateSaveResult&) const = default;
};

} // namespace zel::contract

ZEL_JSON_DECLARE(zel::contract::RuntimeTemplateSessionApplyState)
ZEL_JSON_DECLARE(zel::contract::RuntimeTemplateSessionOutcome)
ZEL_JSON_DECLARE(zel::contract::RuntimeTemplateSaveResult)
