// The core behind the shell's seam: invokes come in through `invoke`, events
// go out through the shell's EventSink. Holds what every command reaches:
// the runtime, the typed events, the window host and the application state.
#pragma once

#include <atomic>
#include <chrono>
#include <expected>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "zel/desktop/core/dispatch.hpp"
#include "zel/desktop/core/events.hpp"
#include "zel/desktop/core/kept_inbox.hpp"
#include "zel/desktop/core/picked_files.hpp"
#include "zel/desktop/core/reply.hpp"
#include "zel/desktop/core/runtime.hpp"
#include "zel/desktop/core/seam.hpp"
#include "zel/desktop/core/state.hpp"
#include "zel/desktop/core/unreadable_answers.hpp"
#include "zel/json/args.hpp"

namespace zel::desktop {

class AnalyticsState;

class Core : public CommandSink {
public:
  // `windows` may be null (no window yet); commands that need it then fail.
  // `commands` is every command this core runs, with its families' contexts.
  Core(Runtime& runtime, EventSink& events, WindowHost* windows, CommandTable commands);

  // Dispatches; a name not in the table is rejected with
  // "Command <name> not found".
  void invoke(Invoke call) override;
  // True when the name is in the table: a synchronous command has replied, an
  // asynchronous one's task is queued. On false `call` is left untouched.
  bool dispatch(Invoke& call);
  void files_picked(const std::vector<std::string>& paths) override { picked_files_.remember(paths); }
  void save_target_picked(const std::string& path) override { picked_files_.remember_save_target(path); }
  // The window's attention report ends; nothing before the state is registered.
  void window_deactivated(const std::string& window_label) override;
  void page_ready(const std::string& window_label, const HandOver& hand_over) override;

  // A daemon event to every page, kept for the pages that start later as far
  // as their Inbox needs it (kept_inbox.hpp).
  void forward_daemon_event(domain::Event event);
  // A gap in the daemon's events: `resync-event` to every page.
  void forward_resync();

  Runtime& runtime() { return runtime_; }
  const TypedEvents& events() const { return events_; }
  WindowHost* windows() { return windows_; }
  const PickedFiles& picked_files() const { return picked_files_; }
  const CommandTable& commands() const { return table_; }
  // What a command family of the table was given for its handlers (and the
  // work they start); a default T when no family brought one.
  template <class T> T family_context() const {
    const T* context = table_.context<T>();
    return context ? *context : T{};
  }

  // Registers the application state; only the first call counts.
  bool manage(std::shared_ptr<AppState> state);
  std::shared_ptr<AppState> state() const { return state_.load(); }
  // The start-up is to register the state within `bound` from now. Until
  // then a command that needs the state waits for it rather than failing: the
  // page can call as soon as it is shown, before the daemon is brought up.
  void expect_state(std::chrono::milliseconds bound);
  // The state; while one is expected, once it is registered. Nothing, after
  // rejecting `reply` with the state error, when none came.
  boost::asio::awaitable<std::shared_ptr<AppState>> state_for(ReplyHandle& reply,
                                                              std::string_view command) const;

  // The analytics state, registered once by the start-up.
  bool manage_analytics(std::shared_ptr<AnalyticsState> state);
  std::shared_ptr<AnalyticsState> analytics() const { return analytics_.load(); }
  // The analytics state, waited for as `state_for` waits (an event or a report
  // the page sends before start-up has made it is not lost); nothing, after
  // rejecting `reply` with the state error, when none came.
  boost::asio::awaitable<std::shared_ptr<AnalyticsState>> analytics_for(ReplyHandle& reply,
                                                                        std::string_view command) const;

private:
  Runtime& runtime_;
  TypedEvents events_;
  WindowHost* windows_;
  const CommandTable table_;
  std::atomic<std::shared_ptr<AppState>> state_;
  std::atomic<std::chrono::steady_clock::time_point> state_deadline_{};
  std::atomic<std::shared_ptr<AnalyticsState>> analytics_;
  template <class T>
  boost::asio::awaitable<std::shared_ptr<T>> registered(const std::atomic<std::shared_ptr<T>>& slot) const;
  PickedFiles picked_files_;
  UnreadableAnswerLog unreadable_answers_;
  // Held while an event is kept and sent, and while a starting page is
  // handed what was kept: the two never cross.
  std::mutex kept_mutex_;
  KeptInbox kept_;
};

// "state not managed for field `state` on command `<command>`. ..."
std::string state_error_text(std::string_view command, std::string_view field = "state");

// The invoke payload, parsed once: a JSON object keyed by camelCase argument
// names. Text that is not JSON counts as a raw-bytes payload, which every
// argument reader refuses.
class Args {
public:
  explicit Args(std::string_view args_json);

  template <class T> std::expected<T, std::string> get(std::string_view command, std::string_view key) const {
    return json::read_arg<T>(payload(), command, key);
  }
  template <class T>
  std::expected<std::optional<T>, std::string> get_optional(std::string_view command,
                                                            std::string_view key) const {
    return json::read_optional_arg<T>(payload(), command, key);
  }
  const json::Value* payload() const { return bytes_ ? nullptr : &value_; }

private:
  json::Value value_;
  bool bytes_ = false;
};

} // namespace zel::desktop
