#pragma once
// Reply envelopes of the handshake, of failed requests and of replies
// without a value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zel/domain/update.hpp"
#include "zel/json/codec.hpp"

namespace zel::client {

// The daemon's error body.
struct ErrorResp {
  std::string error;
  friend bool operator==(const ErrorResp&, const ErrorResp&) = default;
};

// The reply of GET /v1/ping. A reply without `wire` is a daemon from before
// the wire handshake (wire 0).
struct PingResp {
  std::string version;
  std::optional<std::string> executable;
  std::optional<domain::UpdateStatus> update;
  std::uint32_t wire = 0;
  friend bool operator==(const PingResp&, const PingResp&) = default;
};

// Any JSON object (its keys ignored) or the empty array.
struct OkResp {
  friend bool operator==(const OkResp&, const OkResp&) = default;
};

// Reads an ErrorResp; nothing when the body does not read as one.
std::optional<ErrorResp> read_error_resp(std::string_view body);

}  // namespace zel::client

ZEL_JSON_DECLARE(zel::client::ErrorResp)
ZEL_JSON_DECLARE(zel::client::PingResp)
ZEL_JSON_DECLARE(zel::client::OkResp)
