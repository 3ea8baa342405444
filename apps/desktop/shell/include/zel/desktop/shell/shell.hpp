#pragma once
// The window shell: GTK 3 windows hosting WebKitGTK views that load the
// embedded front-end, the page bridge behind the isolation frame, the shell's
// own commands and the delivery of events. Nothing GTK- or WebKit-shaped
// crosses this header; the core meets the shell only through the seam.

#include "zel/desktop/context/app_context.hpp"
#include "zel/desktop/core/seam.hpp"

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zel::desktop {

// The windows are made hidden; setup shows the main one once its background
// and theme are set (a start in the tray leaves it hidden).
struct ShellOptions {
  bool automation = false; // accept control by WebKitWebDriver (set only when the driver starts us)
  // Where the page zoom (Ctrl+= / Ctrl+- / Ctrl+0) is kept between runs; empty: not kept.
  std::filesystem::path zoom_file;
  // Benchmarks: called once with the main page's first contentful paint, in
  // milliseconds since the Unix epoch.
  std::function<void(double)> on_first_paint;
};

// A page script for first-paint measurements: the first contentful paint in
// milliseconds since the epoch; while a page shows nothing contentful (a
// splash spinner), the second animation frame after it loaded with content
// in its root; -1 until either is known. Evaluated repeatedly.
inline constexpr std::string_view kFirstPaintProbe = R"JS((() => {
  const paint = performance.getEntriesByName('first-contentful-paint')[0];
  if (paint) return performance.timeOrigin + paint.startTime;
  if (window.__zelFirstFrame) return window.__zelFirstFrame;
  const root = document.getElementById('root') || document.body;
  if (document.readyState === 'complete' && root && root.childElementCount > 0 && !window.__zelFrameAsked) {
    window.__zelFrameAsked = true;
    requestAnimationFrame(() => requestAnimationFrame(() => {
      window.__zelFirstFrame = performance.timeOrigin + performance.now();
    }));
  }
  return -1;
})())JS";

class Shell {
public:
  virtual ~Shell() = default;
  // Events from the core: callable from any thread.
  virtual EventSink& events() = 0;
  // What the core asks of windows: callable from any thread.
  virtual WindowHost& windows() = 0;
  // Runs the window event loop until quit() or SIGINT/SIGTERM; the exit code.
  virtual int run() = 0;
  // Ends the event loop; callable from any thread.
  virtual void quit(int code) = 0;
  // Asked on the main thread at each close request of the main window, which
  // hides it at once: an answer of true (a tray icon can bring the window
  // back) leaves it hidden; false (and before this is set) quits, unless the
  // window was shown again meanwhile. The answer may come later, on the main
  // thread. Callable from any thread.
  using TrayPresence = std::function<void(std::function<void(bool shown)> answer)>;
  virtual void set_tray_presence(TrayPresence tray_shown) = 0;
  // The tray icon may be shown nowhere now (its panel's host or watcher
  // left): a hidden main window is shown again, since nothing else could
  // bring it back. Callable from any thread.
  virtual void tray_lost() = 0;
};

// Sets what the page processes the shell starts take from its environment (a
// value the user set is kept). It changes the environment, so call it before
// any other thread starts.
void prepare_page_processes();

// Opens the display and creates the windows the configuration declares (the
// main one shown unless options say otherwise). Fails when no display can be
// opened. Call on the thread that will run the loop.
std::expected<std::unique_ptr<Shell>, std::string> make_shell(ApplicationContext context, CommandSink& core,
                                                              ShellOptions options);

} // namespace zel::desktop
