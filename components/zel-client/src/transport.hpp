#pragma once
// HTTP/1.1 over the daemon's Unix socket, one connection per request. The
// HTTP library stays inside transport.cpp.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include "abort.hpp"
#include "zel/client/exchange.hpp"

namespace zel::client::detail {

// Where connections go; the address is resolved once per client.
struct Endpoint {
  std::filesystem::path socket_path;
  std::expected<std::filesystem::path, std::string> address;
  // Set once the socket's directory has passed its check. Only its owner can
  // loosen a directory's permissions, and every connection still checks who
  // serves it, so the verdict need not be taken again per request.
  mutable std::atomic<bool> directory_trusted{false};
};

Endpoint make_endpoint(std::filesystem::path socket_path);

// The largest reply body held whole: four times the largest request body the
// daemon takes (64 MiB), far above any reply an operation gives, and far
// below a length that would exhaust memory.
inline constexpr std::uint64_t kMaxReplyBody = 256ull * 1024 * 1024;

// One whole exchange: connect, send, read the head and the whole body.
// Failures carry the texts "building request: ", "dialing daemon: " and
// "reading response: ". When `abort` fires, the exchange gives up at once
// and fails (the caller words that failure).
boost::asio::awaitable<ExchangeResult> exchange(const Endpoint& endpoint, Method method,
                                                std::string_view route, std::string body,
                                                std::shared_ptr<Abort> abort);

// The body of a reply read piece by piece.
class BodyStream {
public:
  struct Impl;
  explicit BodyStream(std::unique_ptr<Impl> impl);
  BodyStream(BodyStream&&) noexcept;
  ~BodyStream();

  std::uint16_t status() const;
  // The next piece of body; nothing at its end; an error when it breaks or
  // when the stream was aborted.
  boost::asio::awaitable<std::expected<std::optional<std::string>, std::error_code>> next();
  // The rest of the body in one piece, up to kMaxReplyBody.
  boost::asio::awaitable<std::expected<std::string, std::error_code>> read_all();

private:
  std::unique_ptr<Impl> impl_;
};

// Sends a request and waits for the reply head. `content_type` adds the
// JSON content type. Firing `abort` ends the stream.
boost::asio::awaitable<std::expected<BodyStream, ControlError>>
open_stream(const Endpoint& endpoint, Method method, std::string_view route, std::string body,
            bool content_type, std::shared_ptr<Abort> abort);

} // namespace zel::client::detail
