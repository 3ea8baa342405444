#include "zel/client/daemon_client.hpp"

#include <mutex>
#include <optional>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/prefer.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "deadline_watch.hpp"
#include "fair_semaphore.hpp"
#include "transport.hpp"
#include "zel/client/envelopes.hpp"
#include "zel/client/line_buffer.hpp"
#include "zel/client/reply.hpp"
#include "zel/client/requests.hpp"
#include "zel/contract/target.hpp"
#include "zel/platform/utf8.hpp"

namespace zel::client {

namespace asio = boost::asio;
using detail::Abort;

struct DaemonClient::State {
  State(asio::any_io_executor ex, std::filesystem::path socket_path, std::chrono::nanoseconds t)
      : executor(std::move(ex)), endpoint(detail::make_endpoint(std::move(socket_path))), timeout(t) {}

  asio::any_io_executor executor;
  detail::Endpoint endpoint;
  std::chrono::nanoseconds timeout;
  std::shared_ptr<detail::FairSemaphore> budget = std::make_shared<detail::FairSemaphore>(kRequestBudget);
  mutable std::mutex wire_mutex;
  std::optional<std::uint32_t> wire_version;
};

DaemonClient::DaemonClient(asio::any_io_executor executor, std::filesystem::path socket_path)
    : DaemonClient(std::move(executor), std::move(socket_path), kDefaultTimeout) {}

DaemonClient::DaemonClient(asio::any_io_executor executor, std::filesystem::path socket_path,
                           std::chrono::nanoseconds timeout)
    : state_(std::make_shared<State>(std::move(executor), std::move(socket_path), timeout)) {}

DaemonClient::DaemonClient(DaemonClient&&) noexcept = default;
DaemonClient& DaemonClient::operator=(DaemonClient&&) noexcept = default;
DaemonClient::~DaemonClient() = default;

std::chrono::nanoseconds DaemonClient::request_timeout() const {
  return state_->timeout;
}
std::size_t DaemonClient::free_permits() const {
  return state_->budget->available();
}

namespace {

ControlError timed_out(std::string_view route) {
  return ControlError::unavailable(fmt::format("daemon request timed out: {}", route));
}

// The body written before the permit is asked for.
DaemonClient::BodyWriter written(std::string body) {
  return [body = std::move(body)]() mutable { return std::move(body); };
}

asio::awaitable<ExchangeResult> budgeted_exchange(std::shared_ptr<DaemonClient::State> state, Method method,
                                                  std::string_view route, DaemonClient::BodyWriter write_body,
                                                  std::shared_ptr<Abort> abort,
                                                  const DaemonClient::ReplyStep* under_permit = nullptr) {
  if (!co_await state->budget->acquire(abort)) co_return std::unexpected(timed_out(route));
  // Held from before the body is written until the exchange ends (and the
  // reply is read, when asked), whatever its outcome.
  detail::Permit permit(state->budget);
  std::string body = write_body();
  auto result = co_await detail::exchange(state->endpoint, method, route, std::move(body), std::move(abort));
  if (result && under_permit != nullptr) (*under_permit)(*result);
  co_return result;
}

// Runs one budgeted exchange under a deadline fixed when it is first awaited.
// A result that is ready when the deadline passes still wins.
asio::awaitable<ExchangeResult> under_deadline(std::shared_ptr<DaemonClient::State> state, Method method,
                                               std::string_view route, DaemonClient::BodyWriter write_body,
                                               std::chrono::nanoseconds deadline,
                                               const DaemonClient::ReplyStep* under_permit = nullptr) {
  auto abort = std::make_shared<Abort>();
  // The loop's work count stands in for the deadline while the request runs,
  // as a pending timer would.
  const auto work =
      asio::prefer(co_await asio::this_coro::executor, asio::execution::outstanding_work.tracked);
  auto watched = detail::DeadlineWatch::watch(detail::DeadlineWatch::Clock::now() + deadline, abort);
  auto result = co_await budgeted_exchange(state, method, route, std::move(write_body), abort, under_permit);
  if (!result && abort->fired()) co_return std::unexpected(timed_out(route));
  co_return result;
}

} // namespace

asio::awaitable<ExchangeResult> DaemonClient::request(Method method, std::string_view route,
                                                      std::string body) const {
  return under_deadline(state_, method, route, written(std::move(body)), state_->timeout);
}

asio::awaitable<ExchangeResult> DaemonClient::request_with_deadline(Method method, std::string_view route,
                                                                    BodyWriter write_body,
                                                                    std::chrono::nanoseconds deadline,
                                                                    const ReplyStep* under_permit) const {
  return under_deadline(state_, method, route, std::move(write_body), deadline, under_permit);
}

asio::awaitable<ExchangeResult> DaemonClient::request_with_deadline(Method method, std::string_view route,
                                                                    std::string body,
                                                                    std::chrono::nanoseconds deadline) const {
  return under_deadline(state_, method, route, written(std::move(body)), deadline);
}

asio::awaitable<ExchangeResult> DaemonClient::send_with_budget(Method method, std::string_view route,
                                                               std::string body) const {
  return budgeted_exchange(state_, method, route, written(std::move(body)), std::make_shared<Abort>());
}

asio::awaitable<ExchangeResult> DaemonClient::send_request(Method method, std::string_view route,
                                                           std::string body) const {
  return detail::exchange(state_->endpoint, method, route, std::move(body), std::make_shared<Abort>());
}

asio::awaitable<std::expected<void, ControlError>> DaemonClient::post_status_text(std::string_view route,
                                                                                  std::string json) const {
  auto reply = co_await request(Method::Post, route, std::move(json));
  if (!reply) co_return std::unexpected(std::move(reply).error());
  if (reply->status < 200 || reply->status > 299)
    co_return std::unexpected(error_from_status(reply->status, reply->body));
  co_return std::expected<void, ControlError>{};
}

asio::awaitable<std::expected<void, ControlError>> DaemonClient::shutdown() const {
  return post_status_text("/v1/shutdown", "null");
}

asio::awaitable<ExchangeResult> DaemonClient::transmit(const OpSpec& op, std::string body) const {
  switch (op.path) {
  case SendPath::LongPoll:
    return send_request(op.method, op.route, std::move(body));
  case SendPath::WireGated:
    return gated_request(op, std::move(body));
  default:
    return request(op.method, op.route, std::move(body));
  }
}

asio::awaitable<ExchangeResult> DaemonClient::gated_request(const OpSpec& op, std::string body) const {
  auto gate = co_await require_task_verbs();
  if (!gate) co_return std::unexpected(std::move(gate).error());
  auto pending = request(op.method, op.route, std::move(body));
  co_return co_await std::move(pending);
}

asio::awaitable<std::expected<void, ControlError>> DaemonClient::call_status(const OpSpec& op,
                                                                             std::string body) const {
  auto pending = transmit(op, std::move(body));
  auto reply = co_await std::move(pending);
  if (!reply) co_return std::unexpected(std::move(reply).error());
  if (reply->status < 200 || reply->status > 299)
    co_return std::unexpected(error_from_status(reply->status, reply->body));
  co_return std::expected<void, ControlError>{};
}

asio::awaitable<std::expected<std::uint32_t, ControlError>> DaemonClient::ping() const {
  auto reply = co_await get_json<PingResp>("/v1/ping");
  if (!reply) co_return std::unexpected(std::move(reply).error());
  co_return reply->wire;
}

asio::awaitable<std::expected<void, ControlError>> DaemonClient::require_task_verbs() const {
  constexpr std::uint32_t kTaskVerbsWire = 3;
  {
    std::lock_guard lock(state_->wire_mutex);
    if (state_->wire_version && *state_->wire_version >= kTaskVerbsWire)
      co_return std::expected<void, ControlError>{};
  }
  auto wire = co_await ping();
  if (!wire) co_return std::unexpected(std::move(wire).error());
  {
    std::lock_guard lock(state_->wire_mutex);
    state_->wire_version = *wire;
  }
  if (*wire < kTaskVerbsWire) {
    co_return std::unexpected(ControlError::upstream(
        fmt::format("daemon wire version {} predates the task verbs (needs {}) — update zeld and restart it",
                    *wire, kTaskVerbsWire)));
  }
  co_return std::expected<void, ControlError>{};
}

namespace {

// Whitespace-only lines carry no event.
bool blank(std::string_view line) {
  return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// A line that does not read is dropped; the stream goes on. The log names the
// error (capped, since it may quote a value of the line), never the line itself.
void log_dropped_line(std::string_view line, const json::Error& error) {
  constexpr std::size_t kMaxLogged = 256;
  std::string text = error.text();
  if (text.size() > kMaxLogged) text.resize(kMaxLogged);
  spdlog::warn("daemon event line of {} bytes dropped: {}", line.size(), text);
}

asio::awaitable<void> event_stream_task(std::shared_ptr<DaemonClient::State> state, CancelSignal cancel,
                                        bool after_gap, Sender<domain::Event> sender) {
  auto abort = std::make_shared<Abort>();
  const auto hook = cancel.on_trigger([abort] { abort->fire(); });
  struct Unhook {
    CancelSignal& cancel;
    std::uint64_t id;
    ~Unhook() { cancel.remove(id); }
  } unhook{cancel, hook};

  // The reply head is an ordinary reply, under the request timeout; only the
  // body after it may stay open indefinitely. A daemon that holds the head
  // back would otherwise leave the link without events and nobody the wiser.
  asio::steady_timer head_deadline(state->executor, state->timeout);
  head_deadline.async_wait([abort](const boost::system::error_code& ec) {
    if (!ec) abort->fire();
  });
  auto stream = co_await detail::open_stream(state->endpoint, Method::Get, "/v1/events", {}, false, abort);
  head_deadline.cancel();
  if (abort->fired() && !cancel.triggered())
    spdlog::warn("daemon event stream timed out waiting for its reply head");
  if (!stream || abort->fired()) co_return;
  // Otherwise the status is not looked at: an error body holds no event line.
  if (after_gap && stream->status() >= 200 && stream->status() <= 299) {
    domain::Event marker = domain::stream_resync_event();
    const bool sent = co_await sender.send(std::move(marker));
    if (!sent) co_return;
  }
  LineBuffer lines;
  std::vector<std::string> batch;
  for (;;) {
    auto chunk = co_await stream->next();
    if (!chunk || !*chunk) co_return;
    batch.clear();
    const bool dropped = lines.push_chunk(**chunk, batch);
    // Items are named locals: g++ 12 mishandles class temporaries inside a
    // co_await expression.
    for (auto& line : batch) {
      if (blank(line)) continue;
      auto event = domain::read_event(line);
      if (!event) {
        log_dropped_line(line, event.error());
        continue;
      }
      const bool sent = co_await sender.send(std::move(*event));
      if (!sent) co_return;
    }
    if (dropped) {
      domain::Event marker = domain::stream_resync_event();
      const bool sent = co_await sender.send(std::move(marker));
      if (!sent) co_return;
    }
  }
}

asio::awaitable<void> log_stream_task(detail::BodyStream stream, std::shared_ptr<Abort> abort,
                                      CancelSignal cancel, Sender<std::string> sender) {
  const auto hook = cancel.on_trigger([abort] { abort->fire(); });
  struct Unhook {
    CancelSignal& cancel;
    std::uint64_t id;
    ~Unhook() { cancel.remove(id); }
  } unhook{cancel, hook};
  std::string pending;
  for (;;) {
    auto chunk = co_await stream.next();
    if (!chunk || !*chunk) co_return;
    pending += **chunk;
    std::size_t start = 0;
    for (auto lf = pending.find('\n', start); lf != std::string::npos; lf = pending.find('\n', start)) {
      std::string line = platform::utf8_lossy(std::string_view(pending).substr(start, lf - start));
      start = lf + 1;
      const bool sent = co_await sender.send(std::move(line));
      if (!sent) co_return;
    }
    pending.erase(0, start);
  }
}

} // namespace

Receiver<domain::Event> DaemonClient::events(CancelSignal cancel, bool after_gap) const {
  auto [sender, receiver] = make_channel<domain::Event>(kStreamChannelCapacity);
  asio::co_spawn(state_->executor, event_stream_task(state_, std::move(cancel), after_gap, std::move(sender)),
                 asio::detached);
  return std::move(receiver);
}

asio::awaitable<std::expected<Receiver<std::string>, ControlError>>
DaemonClient::logs(contract::Target target, bool follow, CancelSignal cancel) const {
  std::string request_json = json::to_compact_text(LogsReq{std::move(target), follow});
  auto abort = std::make_shared<Abort>();
  auto stream = co_await detail::open_stream(state_->endpoint, Method::Post, "/v1/logs",
                                             std::move(request_json), true, abort);
  if (!stream) co_return std::unexpected(std::move(stream).error());
  const auto status = stream->status();
  if (status < 200 || status > 299) {
    auto body = co_await stream->read_all();
    if (!body)
      co_return std::unexpected(ControlError::unavailable("reading response: " + body.error().message()));
    co_return std::unexpected(error_from_status(status, *body));
  }
  auto [sender, receiver] = make_channel<std::string>(kStreamChannelCapacity);
  asio::co_spawn(state_->executor,
                 log_stream_task(std::move(*stream), std::move(abort), std::move(cancel), std::move(sender)),
                 asio::detached);
  co_return std::move(receiver);
}

} // namespace zel::client
