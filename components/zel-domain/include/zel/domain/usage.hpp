#pragma once

namespace zel::domain {

// Which period report to compute.
enum class UsageReportKind {
  Daily,
  Weekly,
  Monthly,
  Blocks,
};

} // namespace zel::domain
