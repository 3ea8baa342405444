#pragma once
// Whether the daemon's reconcile pass found a row's agent on the service.

#include "zel/json/codec.hpp"

namespace zel::domain {

enum class ReconcilePresence { Present, Absent, Unknown };

}  // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::ReconcilePresence)
