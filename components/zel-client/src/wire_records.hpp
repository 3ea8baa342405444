#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the files declaring the daemon's wire records share.
namespace zel::client::detail {

inline constexpr std::string_view kWireModule = "zel_client::wire";

// Id lists are left out of a request when empty.
inline bool no_ids(const std::vector<std::string>& ids) {
  return ids.empty();
}

} // namespace zel::client::detail
