#pragma once
// Whether the daemon's reconcile pass found a row's agent on the service.

#include <string>

#include "zel/json/codec.hpp"

namespace zel::domain {

enum class RemotePresence { Present, Absent, Unknown };

// One row of the daemon's reconcile reply: a local agent peer and whether the
// service still has its agent. Read only; never written to the page.
struct ReconcileRow {
  std::string profile;
  std::string scope;
  std::string handle;
  std::string agent_id;
  std::string agent_name;
  RemotePresence presence = RemotePresence::Unknown;
  bool operator==(const ReconcileRow&) const = default;
};

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::RemotePresence)
ZEL_JSON_DECLARE(zel::domain::ReconcileRow)
