#pragma once
// The outcome of one daemon request.

#include <cstdint>
#include <expected>
#include <string>

#include "zel/contract/control_error.hpp"

namespace zel::client {

using contract::ControlError;

enum class Method { Get, Post };

struct Exchange {
  std::uint16_t status = 0;
  std::string body;
};

// (status, whole body), or the transport's failure. A status of 500 is a
// successful exchange at this level.
using ExchangeResult = std::expected<Exchange, ControlError>;

} // namespace zel::client
