// The one seam between the shell (window, page bridge) and the core
// (dispatch, state, events). The shell never sees records; the core never
// sees GTK or WebKit. Everything crosses as JSON text.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zel::desktop {

// How the core answers one invoke. Either call may come from any thread and
// only the first call counts; the shell carries it to the page on its own
// thread. A reply whose page has gone is dropped by the shell.
struct Reply {
  using Settle = std::function<void(std::string json)>;
  // Asks to be told, by a call of `taken` (once, from any thread), when the
  // page has taken the reply: its web process has run it, or the page has
  // gone and never will. Ask before settling.
  using WhenTaken = std::function<void(std::function<void()> taken)>;

  Reply() = default;
  Reply(Settle resolve_with, Settle reject_with, WhenTaken when_taken_with = {})
      : resolve(std::move(resolve_with)), reject(std::move(reject_with)),
        when_taken(std::move(when_taken_with)) {}

  Settle resolve;
  Settle reject;
  WhenTaken when_taken; // empty: the sender cannot tell
};

// One command call from a page, after the shell has judged the window's
// permission to make it.
struct Invoke {
  std::string command;      // the command's snake_case name
  std::string args_json;    // a JSON object of camelCase arguments
  std::string window_label; // "main", "room-<id>", ...
  Reply reply;
};

// One event the core pushes to pages.
struct EmittedEvent {
  std::string name;                 // kebab-case, e.g. "daemon-event"
  std::string payload_json;         // the payload as JSON text
  std::vector<std::string> targets; // window labels; empty = every window
};

// Shell -> core.
class CommandSink {
public:
  virtual ~CommandSink() = default;
  virtual void invoke(Invoke call) = 0;
  // Events for one page, to go ahead of every event and reply sent after.
  using HandOver = std::function<void(std::vector<EmittedEvent> events)>;
  // A page of the window began to listen to the daemon's events (its first
  // listener since it loaded). Calls `hand_over`, before it returns, with
  // what the core kept for a page that starts late: events it could not
  // hear and no read brings back. Every daemon event sent before that call
  // is in what it hands over as far as it is kept; those after it are not.
  // Called on the shell's thread.
  virtual void page_ready(const std::string& window_label, const HandOver& hand_over) = 0;
  // The window lost the focus or was closed (hidden): its attention ends.
  // Called on the shell's thread.
  virtual void window_deactivated(const std::string& window_label) { (void)window_label; }
  // The files the user chose in a native open dialog. Called on the shell's thread.
  virtual void files_picked(const std::vector<std::string>& paths) { (void)paths; }
  // The target the user chose in a native save dialog. Called on the shell's thread.
  virtual void save_target_picked(const std::string& path) { (void)path; }
};

// Core -> shell. Callable from any thread.
class EventSink {
public:
  virtual ~EventSink() = default;
  virtual void emit(EmittedEvent event) = 0;
};

// A colour as red, green, blue, alpha.
struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

enum class Theme { Light, Dark };

// Core -> shell: what the core asks of windows, by label ("main", "room-...").
// Callable from any thread; the shell carries each call to its own thread and
// returns once it is done. A refusal (no such window, no webview) is the
// shell's error text.
class WindowHost {
public:
  virtual ~WindowHost() = default;
  virtual std::expected<void, std::string> set_background(const std::string& label, Rgba colour) = 0;
  virtual std::expected<void, std::string> set_webview_background(const std::string& label, Rgba colour) = 0;
  virtual std::expected<void, std::string> set_theme(const std::string& label, Theme theme) = 0;
  virtual std::expected<void, std::string> show(const std::string& label) = 0;
  virtual std::expected<void, std::string> focus(const std::string& label) = 0;
  virtual bool exists(const std::string& label) = 0;
  // Whether the window has the keyboard focus; a missing window has not.
  virtual bool has_focus(const std::string&) { return false; }
  // Ends the event loop; the process exits with `code`.
  virtual void exit(int code) = 0;
};

} // namespace zel::desktop
