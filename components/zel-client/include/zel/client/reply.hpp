#pragma once
// Turning a complete reply into an operation's outcome.

#include <cstdint>
#include <string>
#include <string_view>

#include <expected>

#include "zel/contract/control_error.hpp"
#include "zel/json/codec.hpp"

namespace zel::client {

// "HTTP " + status + " " + the standard reason phrase ("<unknown status code>"
// for a status without one).
std::string http_status_text(std::uint16_t status);

// A reply outside 200..299 as a ControlError, its text taken from the
// daemon's ErrorResp body when that reads.
contract::ControlError error_from_status(std::uint16_t status, std::string_view body);

// A 2xx body read as the envelope ("decoding response: " + the reader's
// text when it does not read); any other status through error_from_status.
template <class Envelope>
std::expected<Envelope, contract::ControlError> decode_reply(std::uint16_t status, std::string_view body) {
  if (status < 200 || status > 299) return std::unexpected(error_from_status(status, body));
  auto read = json::from_text<Envelope>(body);
  if (!read)
    return std::unexpected(contract::ControlError::unavailable("decoding response: " + read.error().text()));
  return std::move(*read);
}

} // namespace zel::client
