#include "zel/desktop/core/core.hpp"

#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace zel::desktop {

namespace {

// How often a command waiting for the state looks again; the wait happens
// only during start-up, so a plain poll is enough.
constexpr auto kStatePoll = std::chrono::milliseconds(10);

boost::asio::awaitable<void> argless_task(AsyncHandler handler, Core& core, Reply reply) {
  // Named first: g++ 12 mishandles temporaries with non-trivial members
  // inside a co_await expression.
  Invoke bare{{}, {}, {}, std::move(reply)};
  auto task = handler(core, std::move(bare));
  co_await std::move(task);
}

} // namespace

Core::Core(Runtime& runtime, EventSink& events, WindowHost* windows, CommandTable commands)
    : runtime_(runtime), events_(events), windows_(windows), table_(std::move(commands)) {}

void Core::invoke(Invoke call) {
  if (dispatch(call)) return;
  ReplyHandle reply(std::move(call.reply));
  reply.reject_text("Command " + call.command + " not found");
}

bool Core::dispatch(Invoke& call) {
  const CommandEntry* entry = table_.find(call.command);
  if (!entry) return false;
  if (entry->kind != HandlerKind::Sync) {
    // Only the asynchronous commands reach the daemon.
    call.reply.reject = [this, name = entry->name, reject = std::move(call.reply.reject)](std::string json) {
      unreadable_answers_.note(name, json);
      if (reject) reject(std::move(json));
    };
  }
  switch (entry->kind) {
  case HandlerKind::Sync:
    entry->sync(*this, call);
    break;
  case HandlerKind::ArglessAsync:
    // Only the reply handle goes on; any arguments are dropped.
    runtime_.spawn(argless_task(entry->async, *this, std::move(call.reply)));
    break;
  case HandlerKind::Async:
    runtime_.spawn(entry->async(*this, std::move(call)));
    break;
  }
  return true;
}

bool Core::manage(std::shared_ptr<AppState> state) {
  std::shared_ptr<AppState> none;
  return state_.compare_exchange_strong(none, std::move(state));
}

void Core::window_deactivated(const std::string& window_label) {
  auto state = state_.load();
  if (state && state->notifications) state->notifications->forget_window_attention(window_label);
}

void Core::page_ready(const std::string& window_label, const HandOver& hand_over) {
  (void)window_label;
  std::lock_guard lock(kept_mutex_);
  hand_over(kept_.for_new_page());
}

void Core::forward_daemon_event(domain::Event event) {
  std::lock_guard lock(kept_mutex_);
  kept_.take(event);
  events_.emit(DaemonEvent{std::move(event)});
}

void Core::forward_resync() {
  std::lock_guard lock(kept_mutex_);
  kept_.gap();
  events_.emit(ResyncEvent{});
}

void Core::expect_state(std::chrono::milliseconds bound) {
  state_deadline_.store(std::chrono::steady_clock::now() + bound);
}

template <class T>
boost::asio::awaitable<std::shared_ptr<T>>
Core::registered(const std::atomic<std::shared_ptr<T>>& slot) const {
  auto state = slot.load();
  if (!state && std::chrono::steady_clock::now() < state_deadline_.load()) {
    boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor);
    while (!(state = slot.load()) && std::chrono::steady_clock::now() < state_deadline_.load()) {
      timer.expires_after(kStatePoll);
      boost::system::error_code ignored;
      co_await timer.async_wait(boost::asio::redirect_error(boost::asio::use_awaitable, ignored));
    }
  }
  co_return state;
}

boost::asio::awaitable<std::shared_ptr<AppState>> Core::state_for(ReplyHandle& reply,
                                                                  std::string_view command) const {
  auto state = co_await registered(state_);
  if (!state) reply.reject_text(state_error_text(command));
  co_return state;
}

bool Core::manage_analytics(std::shared_ptr<AnalyticsState> state) {
  std::shared_ptr<AnalyticsState> none;
  return analytics_.compare_exchange_strong(none, std::move(state));
}

boost::asio::awaitable<std::shared_ptr<AnalyticsState>> Core::analytics_for(ReplyHandle& reply,
                                                                            std::string_view command) const {
  auto state = co_await registered(analytics_);
  if (!state) reply.reject_text(state_error_text(command));
  co_return state;
}

std::string state_error_text(std::string_view command, std::string_view field) {
  return "state not managed for field `" + std::string(field) + "` on command `" + std::string(command) +
         "`. You must register the application state before this command is used";
}

Args::Args(std::string_view args_json) {
  if (args_json.find_first_not_of(" \t\r\n") == std::string_view::npos) args_json = "{}";
  json::Error error;
  bytes_ = !json::parse_value(args_json, value_, error);
}

} // namespace zel::desktop
