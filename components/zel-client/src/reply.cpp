#include "zel/client/reply.hpp"

#include <boost/beast/http/status.hpp>
#include <fmt/format.h>

#include "zel/client/envelopes.hpp"

namespace zel::client {

using contract::ControlError;

std::string http_status_text(std::uint16_t status) {
  namespace http = boost::beast::http;
  const bool known = http::int_to_status(status) != http::status::unknown;
  return fmt::format("HTTP {} {}", status,
                     known ? std::string_view(http::obsolete_reason(static_cast<http::status>(status)))
                           : std::string_view("<unknown status code>"));
}

ControlError error_from_status(std::uint16_t status, std::string_view body) {
  auto read = read_error_resp(body);
  std::string message = read ? std::move(read->error) : http_status_text(status);
  switch (status) {
  case 400:
    return ControlError::invalid(std::move(message));
  case 404:
    if (message.find("running worker") != std::string::npos)
      return ControlError::not_running(std::move(message));
    return ControlError::not_found();
  case 409:
    return ControlError::conflict(std::move(message));
  case 503:
    return ControlError::upstream(std::move(message));
  default:
    return ControlError::internal(std::move(message));
  }
}

} // namespace zel::client
