#pragma once
// Reply envelopes of the handshake, of failed requests and of replies
// without a value.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace zel::client {

// The daemon's error body.
struct ErrorResp {
  std::string error;
  friend bool operator==(const ErrorResp&, const ErrorResp&) = default;
};

// Reads an ErrorResp; nothing when the body does not read as one.
std::optional<ErrorResp> read_error_resp(std::string_view body);

}  // namespace zel::client
