#pragma once
// Whether the daemon's reconcile pass found a row's agent on the service.

#include <string>

#include "zel/json/codec.hpp"

namespace zel::domain {

enum class ReconcilePresence { Present, Absent, Unknown };

// One row of the daemon's reconcile reply: a local agent peer and whether the
// service still has its agent. Read only; never written to the page.
struct ReconcileRow {
  std::string profile;
  std::string scope;
  std::string handle;
  std::string agent_id;
  std::string agent_name;
  ReconcilePresence presence = ReconcilePresence::Unknown;
  bool operator==(const ReconcileRow&) const = default;
};

}  // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::ReconcilePresence)
ZEL_JSON_DECLARE(zel::domain::ReconcileRow)
