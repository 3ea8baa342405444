#pragma once
// What the managed `zel` install, its start-up maintenance and its retry
// report: the managed command's path and whether the user's PATH reaches it,
// or the failure's message.

#include <expected>
#include <filesystem>
#include <string>

namespace zel::desktop {

struct ManagedCliReady {
  std::filesystem::path path;
  bool on_path = false;
  bool operator==(const ManagedCliReady&) const = default;
};

using ManagedCliOutcome = std::expected<ManagedCliReady, std::string>;

} // namespace zel::desktop
