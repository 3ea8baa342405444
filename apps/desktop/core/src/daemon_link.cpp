#include "zel/desktop/core/daemon_link.hpp"

#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "zel/client/envelopes.hpp"
#include "zel/desktop/core/core.hpp"
#include "zel/domain/event.hpp"

namespace zel::desktop {

namespace asio = boost::asio;

asio::awaitable<bool> sleep_unless_cancelled(std::chrono::nanoseconds pause,
                                             const client::CancelSignal& cancel) {
  auto executor = co_await asio::this_coro::executor;
  auto timer = std::make_shared<asio::steady_timer>(executor, pause);
  // Posted to this task's own strand, so it runs once the wait has begun.
  const auto hook =
      cancel.on_trigger([timer, executor] { asio::post(executor, [timer] { timer->cancel(); }); });
  boost::system::error_code ignored;
  co_await timer->async_wait(asio::redirect_error(asio::use_awaitable, ignored));
  cancel.remove(hook);
  co_return !cancel.triggered();
}

asio::awaitable<std::expected<ipc::ConnOnline, contract::ControlError>>
ping_daemon_async(const client::DaemonClient& client) {
  auto reply = co_await client.get_json<client::PingResp>("/v1/ping");
  if (!reply) co_return std::unexpected(std::move(reply).error());
  co_return ipc::ConnOnline{std::move(reply->version), reply->wire, reply->wire > 5};
}

asio::awaitable<void> connection_task(std::shared_ptr<const client::DaemonClient> client,
                                      ipc::ConnStatusSink sink, client::CancelSignal cancel,
                                      LinkTiming timing) {
  std::optional<ipc::ConnStatus> last_published;
  co_await ipc::publish_conn_status(last_published, ipc::ConnConnecting{}, sink);
  for (;;) {
    if (cancel.triggered()) co_return;
    auto probe = co_await ping_daemon_async(*client);
    // A token cancelled during the probe ends the task without a further status.
    if (cancel.triggered()) co_return;
    const auto pause = probe ? timing.online_pause : timing.offline_pause;
    ipc::ConnStatus status = probe ? ipc::ConnStatus(std::move(*probe)) : ipc::ConnStatus(ipc::ConnOffline{});
    co_await ipc::publish_conn_status(last_published, std::move(status), sink);
    if (!co_await sleep_unless_cancelled(pause, cancel)) co_return;
  }
}

namespace {

asio::awaitable<void> forward_resync_events(Core& core, DaemonEventObserver* observer) {
  if (observer) co_await observer->on_resync();
  core.forward_resync();
}

// The page receives the event's written form (compact, keys in declaration order).
asio::awaitable<void> forward_daemon_events(Core& core, DaemonEventObserver* observer, domain::Event event) {
  if (observer) co_await observer->before_forward(event);
  core.forward_daemon_event(std::move(event));
  if (observer) co_await observer->after_forward();
}

} // namespace

asio::awaitable<void> event_pump_task(std::shared_ptr<const client::Control> client, Core& core,
                                      std::shared_ptr<DaemonEventObserver> observer,
                                      client::CancelSignal cancel, LinkTiming timing) {
  bool resync_pending = false;
  while (!cancel.triggered()) {
    auto subscription_cancel = cancel.derive();
    // After a gap the stream's answer comes as a marker, before any event:
    // the page reads its state again as soon as the stream is back, not at
    // the first event after it, which a quiet daemon may not send for long.
    auto subscription = client->events(subscription_cancel, resync_pending);
    for (;;) {
      auto item = co_await subscription.receive();
      if (cancel.triggered()) co_return;
      if (!item) break;
      // The marker is told by its kind alone, whatever its peer; it is never forwarded.
      if (std::holds_alternative<domain::events::StreamResync>(item->kind)) {
        co_await forward_resync_events(core, observer.get());
        resync_pending = false;
        continue;
      }
      if (resync_pending) {
        co_await forward_resync_events(core, observer.get());
        resync_pending = false;
      }
      co_await forward_daemon_events(core, observer.get(), std::move(*item));
    }
    resync_pending = true;
    subscription_cancel.trigger();
    if (!co_await sleep_unless_cancelled(timing.resubscribe_pause, cancel)) co_return;
  }
}

asio::awaitable<void> start_daemon_link(Core& core, std::filesystem::path endpoint,
                                        client::CancelSignal link_cancel, LinkHooks hooks, LinkTiming timing,
                                        std::chrono::nanoseconds request_timeout) {
  auto client = std::make_shared<const client::DaemonClient>(core.runtime().executor(), std::move(endpoint),
                                                             request_timeout);
  if (hooks.refresh_preferences) co_await hooks.refresh_preferences(*client);

  core.runtime().spawn_serial(event_pump_task(client, core, hooks.observer, link_cancel.derive(), timing));

  auto refresh = hooks.refresh_preferences;
  ipc::ConnStatusSink forward_conn_events = [&core,
                                             refresh](ipc::ConnStatus status) -> asio::awaitable<void> {
    auto state = core.state();
    if (state) state->conn_status.send(status);
    core.events().emit(ConnEvent{status});
    if (state && refresh && std::holds_alternative<ipc::ConnOnline>(status)) co_await refresh(*state->client);
  };
  core.runtime().spawn_serial(
      connection_task(client, std::move(forward_conn_events), link_cancel.derive(), timing));
}

} // namespace zel::desktop
