#pragma once
// Internal to the shell: the GTK/WebKit application object shared by the
// window code and the shell commands.

#include "bridge_script.hpp"
#include "burst_release.hpp"
#include "event_outbox.hpp"
#include "hand_over_wait.hpp"
#include "held_replies.hpp"
#include "loop_post.hpp"
#include "page_crashes.hpp"
#include "refusal_log.hpp"
#include "zel/desktop/core/events.hpp"
#include "zel/desktop/shell/shell.hpp"
#include "zel/json/tree.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zel::desktop::shell {

struct Window {
  std::string label;
  GtkWidget* gtk = nullptr;
  WebKitWebView* view = nullptr;
  std::map<std::uint32_t, std::string> listeners; // handler id -> event name
  EventOutbox events;                             // what the page has yet to hear
  PageCrashes crashes;                            // when its page process died of late
  PageStart loading = PageStart::Launch;          // how the page loading now came to load
  HandOverWait hand_over;                         // what the core kept for the page, on its way
  GtkWidget* error_page = nullptr;                // shown in the view's place after a crash loop
};

// One answer to the page: resolve or reject with JSON text, once.
class PageReply {
public:
  PageReply() = default;
  PageReply(class GtkShell* shell, std::string label, std::uint32_t callback, std::uint32_t error)
      : shell_(shell), label_(std::move(label)), callback_(callback), error_(error),
        done_(std::make_shared<std::atomic<bool>>(false)), delivery_(std::make_shared<Delivery>()) {}
  void resolve(std::string json) const { settle(callback_, std::move(json)); }
  void reject(std::string json) const { settle(error_, std::move(json)); }
  void reject_text(std::string_view text) const; // a JSON string
  // Calls `taken` once the page has run the settled reply and whatever it
  // does with it, and the loop has dispatched what the page sent meanwhile;
  // or once the page has gone (at once when it already has).
  void when_taken(std::function<void()> taken) const;

private:
  // Who waits for the page to take the reply.
  struct Delivery {
    std::mutex mutex;
    bool over = false;
    std::vector<std::function<void()>> waiting;
    void add(std::function<void()> taken);
    void finish();
  };
  void settle(std::uint32_t id, std::string json) const;
  class GtkShell* shell_ = nullptr;
  std::string label_;
  std::uint32_t callback_ = 0, error_ = 0;
  std::shared_ptr<std::atomic<bool>> done_;
  std::shared_ptr<Delivery> delivery_;
};

// The application's own origin as its pages see it.
inline constexpr std::string_view kAppOrigin = "zel://localhost";

// Whether `url` is a page of the application's origins (no logging).
bool is_app_page(std::string_view url);

class GtkShell final : public Shell, public EventSink, public WindowHost {
public:
  GtkShell(ApplicationContext context, CommandSink& core, ShellOptions options);
  ~GtkShell() override;

  bool start();
  EventSink& events() override { return *this; }
  WindowHost& windows() override { return *this; }
  int run() override;
  void quit(int code) override;
  void emit(EmittedEvent event) override;

  std::expected<void, std::string> set_background(const std::string& label, Rgba colour) override;
  std::expected<void, std::string> set_webview_background(const std::string& label, Rgba colour) override;
  std::expected<void, std::string> set_theme(const std::string& label, Theme theme) override;
  std::expected<void, std::string> show(const std::string& label) override;
  std::expected<void, std::string> focus(const std::string& label) override;
  bool exists(const std::string& label) override;
  bool has_focus(const std::string& label) override;
  void exit(int code) override { quit(code); }
  void set_tray_presence(TrayPresence tray_shown) override;
  void tray_lost() override;

  // Main thread only from here on.
  Window* find_window(std::string_view label);
  const std::vector<std::unique_ptr<Window>>& all_windows() const { return windows_; }
  Window* create_window(const WindowSettings& settings, bool for_automation = false);
  // Queues the event for each window that listens to it (every one, or the
  // targets) and hands it on in that window's next batch, after everything
  // sent to the pages before it. Any thread.
  void deliver_event(const std::string& name, const std::string& payload_json,
                     const std::vector<std::string>& targets);
  void evaluate(Window& window, const std::string& script);
  // Runs `body` as the body of an async function with `arguments` (a{sv}, or
  // null; a floating one is the call's to free) in the page; `done`, when
  // given, runs on the loop once the promise it returns has settled (or the
  // call could not be made).
  void call_page(Window& window, std::string_view body, GVariant* arguments, std::function<void()> done);
  // Hands a batch of events (EventOutbox's JSON array) to the page; `done`,
  // when given, runs on the loop once the page has taken it (or could not).
  void deliver_batch(Window& window, std::string batch, std::function<void()> done);
  const ApplicationContext& context() const { return context_; }
  CommandSink& core() { return core_; }
  // The window's page began to listen to the daemon's events: it is handed
  // what the core kept for it, ahead of the daemon's events from then on.
  void page_listens_to_daemon(Window& window);

  // Queues fn for the main thread.
  static void post(std::function<void()> fn);
  // Runs fn on the main thread and waits for it (at once when already there);
  // once the loop has ended, answers that the window is gone instead.
  template <class T> T on_main(std::function<T()> fn);

  // The page's message for its window: opened, judged and handed on.
  void on_page_message(Window& window, std::string_view text);
  // Answers the page's call `id` with JSON text: in the script for a small
  // reply, held for the page to fetch for a large one. `taken` runs once the
  // page has run the settling script (or could not).
  void settle(Window& window, std::uint32_t id, std::string json, std::function<void()> taken);
  // The answer to the call `id` of the window `label`, settled after
  // everything sent to the pages before it. Any thread.
  void send_reply(std::string label, std::uint32_t id, std::string json, std::function<void()> taken);

private:
  friend struct Callbacks;
  void run_shell_command(Window& window, const std::string& command, const json::Value& args,
                         const PageReply& reply);
  void serve_app_request(WebKitURISchemeRequest* request);
  void serve_frame_request(WebKitURISchemeRequest* request);
  void serve_held_reply(WebKitURISchemeRequest* request, std::string_view id);
  bool is_our_view(WebKitWebView* view) const;
  void watch_first_paint(Window& window);
  // The window's close button, WebDriver's close or Ctrl+W: a room window
  // hides; the main window hides while a tray icon can bring it back, else
  // the desktop quits (the daemon keeps running).
  void close_requested(Window& window);
  // The desktop's own shortcuts, before the page sees the key; true when used.
  bool shortcut(Window& window, const GdkEventKey& key);
  void set_zoom(double level);
  // The page bridge as the window's pages get it from now on.
  void install_bridge(WebKitUserContentManager* content, const std::string& label, PageStart start);
  // The window's page process is gone: load the page again, or after a
  // crash loop show the window's error page (Reload, Quit).
  void page_process_died(Window& window, WebKitWebProcessTerminationReason reason);
  void show_error_page(Window& window);
  void leave_error_page(Window& window);
  // What goes to the pages: events and replies, one queue, so one order.
  struct OutgoingReply {
    std::string label;
    std::uint32_t id = 0;
    std::string json;
    std::function<void()> taken;
  };
  // What the core kept for the page of a window, handed over once (`ticket`).
  struct HandedOver {
    std::string label;
    std::uint64_t ticket = 0;
    std::vector<EmittedEvent> events;
  };
  using Outgoing = std::variant<EmittedEvent, OutgoingReply, HandedOver>;
  void send(Outgoing item);
  // Everything sent since the last time, in order: events into the windows'
  // outboxes, replies settled after what their window's outbox held.
  void take_outgoing();
  // Queues the event in the window's outbox when the window is a target and
  // listens to it; true when queued.
  bool queue_event(Window& window, const std::string& name, const std::string& payload_json,
                   const std::vector<std::string>& targets);
  void add_to_outbox(Window& window, const std::string& name, const std::string& payload_json);
  // The window's page is gone: its listeners, its events waiting and its
  // held replies with it.
  void forget_page(Window& window);
  // Hands the window's next batch to its page unless one is still with it.
  void send_events(Window& window);
  // Once a burst of events has gone to the pages, what it left freed goes back to the system.
  void release_after_burst();

  ApplicationContext context_;
  CommandSink& core_;
  ShellOptions options_;
  CallOpener opener_;
  HeldReplies held_replies_;
  RefusalLog refusals_;
  LoopCalls loop_calls_;
  WebKitWebContext* web_context_ = nullptr;
  std::string page_extensions_dir_; // empty: the module is not installed
  std::vector<std::unique_ptr<Window>> windows_;
  bool automation_view_taken_ = false;
  WebKitWebView* first_paint_view_ = nullptr;
  int exit_code_ = 0;
  bool quitting_ = false;   // the windows are going: none is shown again
  TrayPresence tray_shown_; // main thread
  double zoom_ = 1.0;       // every window's page zoom
  BurstRelease release_;    // when what the pages' bursts of events left freed is given back
  // Events and replies sent from any thread, waiting for the main loop: one
  // wake-up takes them all.
  std::mutex outgoing_mutex_;
  std::vector<Outgoing> outgoing_;
};

// The shell commands ("plugin:<group>|<name>") after the permission check;
// false when the shell has no such command.
bool run_plugin_command(GtkShell& shell, Window& caller, std::string_view command, const json::Value& args,
                        const PageReply& reply);

} // namespace zel::desktop::shell
