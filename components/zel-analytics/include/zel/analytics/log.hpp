#pragma once
// Where analytics writes its debug lines; the desktop points this at its log.

#include <functional>
#include <string_view>

namespace zel::analytics {

// target ("zel_analytics::transport", ...), message, error text (may be empty).
using AnalyticsLog =
    std::function<void(std::string_view target, std::string_view message, std::string_view error)>;
void set_analytics_log(AnalyticsLog log);
void analytics_debug(std::string_view target, std::string_view message, std::string_view error = {});

} // namespace zel::analytics
