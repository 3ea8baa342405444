// Any bytes as the control record, the identity file, and (parsed as JSON) a
// page's analytics event or error report: the readers never crash; what the
// control reader accepts writes back to a record that reads the same, and an
// identity that reads writes back as its 36-character form.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "zel/analytics/control.hpp"
#include "zel/analytics/frontend_reader.hpp"
#include "zel/analytics/identity.hpp"
#include "zel/platform/utf8.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace a = zel::analytics;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  if (auto state = a::parse_control_state(bytes)) {
    auto again = a::parse_control_state(a::control_state_text(*state));
    if (!again || !(*again == *state)) std::abort();
  } else if (state.error().empty()) {
    std::abort();
  }

  if (zel::platform::is_utf8(bytes)) {
    if (auto id = a::parse_installation_id(bytes)) {
      if (a::parse_installation_id(id->text() + "\n") != id) std::abort();
    }
  }

  zel::json::Value value;
  zel::json::Error error;
  if (zel::json::parse_value(bytes, value, error)) {
    auto event = a::read_frontend_analytics_event(value);
    if (!event && event.error().empty()) std::abort();
    auto report = a::read_frontend_error_report(value);
    if (!report && report.error().empty()) std::abort();
  }
  return 0;
}
