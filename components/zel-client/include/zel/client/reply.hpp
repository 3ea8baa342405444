#pragma once
// Turning a complete reply into an operation's outcome.

#include <cstdint>
#include <string>
#include <string_view>

#include "zel/contract/control_error.hpp"

namespace zel::client {

// "HTTP " + status + " " + the standard reason phrase ("<unknown status code>"
// for a status without one).
std::string http_status_text(std::uint16_t status);

// A reply outside 200..299 as a ControlError, its text taken from the
// daemon's ErrorResp body when that reads.
contract::ControlError error_from_status(std::uint16_t status, std::string_view body);

}  // namespace zel::client
