#pragma once
// The desktop's client of the local daemon `zeld`: one HTTP/1.1 exchange per
// call over a fresh connection to the daemon's socket, ordinary requests
// bounded by a timeout and by a budget of 16 permits.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include "zel/client/cancel.hpp"
#include "zel/client/channel.hpp"
#include "zel/client/control.hpp"
#include "zel/client/exchange.hpp"
#include "zel/client/operations.hpp"
#include "zel/client/reply.hpp"
#include "zel/contract/target.hpp"
#include "zel/domain/event.hpp"
#include "zel/json/codec.hpp"

namespace zel::client {

inline constexpr std::size_t kStreamChannelCapacity = 256;

class DaemonClient final : public Control {
public:
  static constexpr std::chrono::seconds kDefaultTimeout{10};
  static constexpr std::size_t kRequestBudget = 16;

  // `executor` runs the client's timers and its stream tasks; operations run
  // on whichever executor awaits them.
  DaemonClient(boost::asio::any_io_executor executor, std::filesystem::path socket_path);
  DaemonClient(boost::asio::any_io_executor executor, std::filesystem::path socket_path,
               std::chrono::nanoseconds timeout);
  DaemonClient(DaemonClient&&) noexcept;
  DaemonClient& operator=(DaemonClient&&) noexcept;
  DaemonClient(const DaemonClient&) = delete;
  DaemonClient& operator=(const DaemonClient&) = delete;
  ~DaemonClient();

  // Ordinary request: under the client's timeout and one permit of the budget.
  boost::asio::awaitable<ExchangeResult> request(Method method, std::string_view route,
                                                 std::string body) const;
  // Work done on a reply while its permit is still held.
  using ReplyStep = std::function<void(const Exchange&)>;
  // Writes a request body; run once, when the request's turn comes.
  using BodyWriter = std::function<std::string()>;
  // The same under a deadline of the caller's (the operations with their own
  // deadline); the body is written once the permit is held, and
  // `under_permit` runs on a complete reply before the permit goes back.
  boost::asio::awaitable<ExchangeResult> request_with_deadline(Method method, std::string_view route,
                                                               BodyWriter write_body,
                                                               std::chrono::nanoseconds deadline,
                                                               const ReplyStep* under_permit = nullptr) const;
  boost::asio::awaitable<ExchangeResult> request_with_deadline(Method method, std::string_view route,
                                                               std::string body,
                                                               std::chrono::nanoseconds deadline) const;
  // One permit, then the exchange; no deadline.
  boost::asio::awaitable<ExchangeResult> send_with_budget(Method method, std::string_view route,
                                                          std::string body) const;
  // Long polls: no deadline, no permit.
  boost::asio::awaitable<ExchangeResult> send_request(Method method, std::string_view route,
                                                      std::string body) const;

  // GET of the route, its reply decoded as the envelope.
  template <class Envelope>
  boost::asio::awaitable<std::expected<Envelope, ControlError>> get_json(std::string_view route) const {
    auto reply = co_await request(Method::Get, route, {});
    if (!reply) co_return std::unexpected(std::move(reply).error());
    co_return decode_reply<Envelope>(reply->status, reply->body);
  }

  // The daemon's wire version from GET /v1/ping (0 when it reports none).
  boost::asio::awaitable<std::expected<std::uint32_t, ControlError>> ping() const;
  // Refuses the lane-task operations on a daemon older than wire 3; caches a
  // wire of 3 or more so that later calls send nothing.
  boost::asio::awaitable<std::expected<void, ControlError>> require_task_verbs() const;

  // POST of a request record written as compact JSON; the reply decoded as
  // the envelope.
  template <class Envelope, class Request>
  boost::asio::awaitable<std::expected<Envelope, ControlError>> post_json(std::string_view route,
                                                                          Request record) const {
    std::string body = json::to_compact_text(record);
    auto reply = co_await request(Method::Post, route, std::move(body));
    if (!reply) co_return std::unexpected(std::move(reply).error());
    co_return decode_reply<Envelope>(reply->status, reply->body);
  }

  // POST of a request record; any 2xx is success and its body is not looked at.
  template <class Request>
  boost::asio::awaitable<std::expected<void, ControlError>> post_status(std::string_view route,
                                                                        Request record) const {
    return post_status_text(route, json::to_compact_text(record));
  }
  boost::asio::awaitable<std::expected<void, ControlError>> post_status_text(std::string_view route,
                                                                             std::string json) const;

  // An operation under a deadline of its own (in place of the client's
  // timeout): one permit of the budget held over the writing of the body,
  // the exchange and the decoding of its reply.
  template <class Envelope>
  boost::asio::awaitable<std::expected<Envelope, ControlError>>
  budgeted(Method method, std::string_view route, BodyWriter write_body,
           std::chrono::nanoseconds deadline) const {
    std::optional<std::expected<Envelope, ControlError>> decoded;
    const ReplyStep decode = [&decoded](const Exchange& reply) {
      decoded.emplace(decode_reply<Envelope>(reply.status, reply.body));
    };
    auto reply = co_await request_with_deadline(method, route, std::move(write_body), deadline, &decode);
    if (!reply) co_return std::unexpected(std::move(reply).error());
    co_return std::move(*decoded);
  }
  template <class Envelope>
  boost::asio::awaitable<std::expected<Envelope, ControlError>>
  budgeted(Method method, std::string_view route, std::string body, std::chrono::nanoseconds deadline) const {
    return budgeted<Envelope>(
        method, route, [body = std::move(body)]() mutable { return std::move(body); }, deadline);
  }

  // Asks the daemon to stop: POST "/v1/shutdown" with "null".
  boost::asio::awaitable<std::expected<void, ControlError>> shutdown() const;

  // One operation's request on its send path (operations.hpp): under the
  // client's timeout and a permit (R), as a long poll (L), or after the
  // wire-version gate (W). Path D goes through `call`, which decodes under the permit.
  boost::asio::awaitable<ExchangeResult> transmit(const OpSpec& op, std::string body) const;
  // The operation's exchange, its 2xx reply read as the envelope. The body
  // is written at once, or, on path D, once the permit is held.
  template <class Envelope>
  boost::asio::awaitable<std::expected<Envelope, ControlError>> call(const OpSpec& op,
                                                                     BodyWriter write_body) const {
    if (op.path == SendPath::Deadline) {
      auto pending = budgeted<Envelope>(op.method, op.route, std::move(write_body), op.deadline);
      co_return co_await std::move(pending);
    }
    auto pending = transmit(op, write_body());
    auto reply = co_await std::move(pending);
    if (!reply) co_return std::unexpected(std::move(reply).error());
    co_return decode_reply<Envelope>(reply->status, reply->body);
  }
  // The operation's exchange; any 2xx is success and the body is not read.
  boost::asio::awaitable<std::expected<void, ControlError>> call_status(const OpSpec& op,
                                                                        std::string body) const;

  // The operations, in slot order (operations.def). The event stream
  // (`events`, GET "/v1/events") returns at once; the stream's end or failure
  // shows only as the channel closing. Each line is read as an Event; a line
  // that does not read is logged and skipped. Lines dropped for their length
  // become one `stream_resync` event (empty peer) per received chunk; with
  // `after_gap`, one such event also comes first, as soon as the daemon has
  // answered the stream with a 2xx status.
#define ZEL_OPERATION(name, method, route, path, body, reply, result, params)                                \
  result name(ZEL_OP_PARAMS(params)) const override;
#include "zel/client/operations.def"

  std::chrono::nanoseconds request_timeout() const;
  std::size_t free_permits() const;

  struct State;

private:
  boost::asio::awaitable<ExchangeResult> gated_request(const OpSpec& op, std::string body) const;

  std::shared_ptr<State> state_;
};

} // namespace zel::client
