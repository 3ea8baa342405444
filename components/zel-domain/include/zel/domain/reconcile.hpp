#pragma once
// Whether the daemon's reconcile pass found a row's agent on the service.

namespace zel::domain {

enum class ReconcilePresence { Present, Absent, Unknown };

}  // namespace zel::domain
