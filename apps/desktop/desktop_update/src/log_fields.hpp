#pragma once

#include <chrono>
#include <string>
#include <string_view>

// Log target and fields shared by the update command, install and hand-off.
namespace zel::desktop_update {

inline constexpr std::string_view kTransaction = "zel_desktop::desktop_update::transaction";

// Milliseconds since `start`, as a log field.
inline std::string ms_since(std::chrono::steady_clock::time_point start) {
  return std::to_string(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
          .count());
}

} // namespace zel::desktop_update
