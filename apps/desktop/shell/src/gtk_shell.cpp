#include "gtk_shell.hpp"

#include "bridge_script.hpp"
#include "close_request.hpp"
#include "loop_post.hpp"
#include "loop_stall.hpp"
#include "native_drop.hpp"
#include "page_arguments.hpp"
#include "session_bus_check.hpp"
#include "window_zoom.hpp"
#include "zel/desktop/base/log.hpp"
#include "zel/desktop/core/navigation.hpp"
#include "zel/json/codec.hpp"
#include "zel/json/writer.hpp"
#include "zel/platform/free_memory.hpp"

#include <dlfcn.h>
#include <glib-unix.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>

namespace zel::desktop::shell {

namespace {

constexpr std::string_view kTarget = "zel_desktop::shell";

void finish_with_error(WebKitURISchemeRequest* request, int code, const std::string& message) {
  GError* error = g_error_new_literal(g_quark_from_static_string("zel-shell"), code, message.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void finish_with_bytes(WebKitURISchemeRequest* request, std::string bytes, std::string_view content_type,
                       const std::string& policy, bool no_store = false) {
  auto* owned = new std::string(std::move(bytes));
  GBytes* data = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(data);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(data)));
  webkit_uri_scheme_response_set_content_type(response, std::string(content_type).c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", std::string(content_type).c_str());
  if (!policy.empty()) soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
  if (no_store) soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers); // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(data);
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

} // namespace

bool is_app_page(std::string_view url) {
  auto origin = parse_url_origin(url);
  return origin && is_app_origin(*origin);
}

void PageReply::reject_text(std::string_view text) const {
  reject(json::quoted(text));
}

void PageReply::Delivery::add(std::function<void()> taken) {
  {
    std::lock_guard lock(mutex);
    if (!over) {
      waiting.push_back(std::move(taken));
      return;
    }
  }
  taken();
}

void PageReply::Delivery::finish() {
  std::vector<std::function<void()>> taken;
  {
    std::lock_guard lock(mutex);
    over = true;
    taken.swap(waiting);
  }
  for (auto& call : taken)
    call();
}

void PageReply::when_taken(std::function<void()> taken) const {
  if (!delivery_) return taken();
  delivery_->add(std::move(taken));
}

void PageReply::settle(std::uint32_t id, std::string json) const {
  if (!shell_ || done_->exchange(true)) return;
  // Whoever waits (an update about to replace this process) hears only once
  // the loop has dispatched what the page sent before it took the reply:
  // WebDriver's copy of the answer leaves through the inspector's socket on
  // this loop, a step after the web process hands it over.
  shell_->send_reply(label_, id, std::move(json), [delivery = delivery_] {
    post_to_loop([delivery] { delivery->finish(); }, G_PRIORITY_LOW);
  });
}

void GtkShell::settle(Window& window, std::uint32_t id, std::string json, std::function<void()> taken) {
  // Events emitted before the reply reach the page before it, as they would one by one.
  for (auto& batch : window.events.take_all())
    deliver_batch(window, std::move(batch), nullptr);
  // A reply this large costs the web process far more to parse as a script
  // than to fetch and read as JSON. Only a page of the app's own origin can
  // fetch from it.
  constexpr std::size_t kHeldReplyBytes = 64 * 1024;
  const char* uri = webkit_web_view_get_uri(window.view);
  if (json.size() >= kHeldReplyBytes && uri &&
      std::string_view(uri).starts_with(std::string(kAppOrigin) + "/")) {
    const auto reply_id = held_replies_.hold(window.label, std::move(json), HeldReplies::Clock::now());
    call_page(window,
              "return window.__ZEL_IPC__&&window.__ZEL_IPC__.settleFetched(" + std::to_string(id) + ",'" +
                  reply_id + "')",
              nullptr, std::move(taken));
    return;
  }
  // Taken once the page has settled it: after the batches sent before it,
  // which it may still be fetching.
  call_page(window,
            "return window.__ZEL_IPC__&&window.__ZEL_IPC__.settle(" + std::to_string(id) + "," + json + ")",
            nullptr, std::move(taken));
}

// GObject signal trampolines.
struct Callbacks {
  static void app_request(WebKitURISchemeRequest* request, gpointer self) {
    static_cast<GtkShell*>(self)->serve_app_request(request);
  }
  static void frame_request(WebKitURISchemeRequest* request, gpointer self) {
    static_cast<GtkShell*>(self)->serve_frame_request(request);
  }

  static void script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto* window = static_cast<Window*>(data);
    auto* shell = static_cast<GtkShell*>(g_object_get_data(G_OBJECT(window->view), "zel-shell"));
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value)) {
      shell->refusals_.note_message(window->label, "not a string");
      return;
    }
    char* text = jsc_value_to_string(value);
    shell->on_page_message(*window, text);
    g_free(text);
  }

  // Top-level navigations only to the application's origins; the isolation
  // frame's origin only inside a frame (checked again on the response).
  static gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                gpointer self) {
    auto* shell = static_cast<GtkShell*>(self);
    const std::string frame_origin = shell->context().isolation.origin() + "/";
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
      auto* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      if (uri.starts_with(frame_origin) || block_non_app_navigation(uri)) return FALSE; // default: allow
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      auto* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      // Pages open windows through the shell's command; links go to the system browser.
      log_warn("zel_desktop", "blocked webview new window",
               {{"url", webkit_uri_request_get_uri(webkit_navigation_action_get_request(action))}});
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
      std::string uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
      if (block_non_app_navigation(uri)) return FALSE;
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    return FALSE;
  }

  // The window manager's close button: never destroys the window itself.
  static gboolean delete_event(GtkWidget*, GdkEvent*, gpointer data) {
    auto* window = static_cast<Window*>(data);
    static_cast<GtkShell*>(g_object_get_data(G_OBJECT(window->view), "zel-shell"))->close_requested(*window);
    return TRUE;
  }
  // The page asked to close (WebDriver's close window does so).
  static void view_close(WebKitWebView*, gpointer data) {
    auto* window = static_cast<Window*>(data);
    static_cast<GtkShell*>(g_object_get_data(G_OBJECT(window->view), "zel-shell"))->close_requested(*window);
  }
  // Runs before the window hands the key to the web view.
  static gboolean key_press(GtkWidget*, GdkEventKey* key, gpointer data) {
    auto* window = static_cast<Window*>(data);
    return static_cast<GtkShell*>(g_object_get_data(G_OBJECT(window->view), "zel-shell"))
        ->shortcut(*window, *key);
  }
  static gboolean focus_out(GtkWidget*, GdkEvent*, gpointer data) {
    auto* window = static_cast<Window*>(data);
    auto* shell = static_cast<GtkShell*>(g_object_get_data(G_OBJECT(window->view), "zel-shell"));
    shell->core().window_deactivated(window->label);
    return FALSE;
  }

  // Runs before the web view's own handler, so the core knows the files and
  // the page has their paths (the web view hides them from its drop event)
  // before the page hears of the drop. Only a drag from another application
  // counts: a drag the page itself starts carries whatever its script set.
  static void drag_data_received(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data,
                                 guint, guint, gpointer data_window) {
    if (gtk_drag_get_source_widget(context)) return;
    gchar** uris = gtk_selection_data_get_uris(data);
    if (!uris) return;
    auto paths = dropped_file_paths(uris);
    g_strfreev(uris);
    if (paths.empty()) return;
    auto* window = static_cast<Window*>(data_window);
    auto* shell = static_cast<GtkShell*>(g_object_get_data(G_OBJECT(window->view), "zel-shell"));
    shell->core().files_picked(paths);
    std::string payload = "{\"paths\":[";
    for (const auto& path : paths)
      payload += (payload.back() == '[' ? "" : ",") + json::quoted(path);
    shell->deliver_event(std::string(kDragDropEvent), payload + "]}", {window->label});
  }

  static void web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                     gpointer data) {
    auto* window = static_cast<Window*>(data);
    static_cast<GtkShell*>(g_object_get_data(G_OBJECT(window->view), "zel-shell"))
        ->page_process_died(*window, reason);
  }

  static void load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* window = static_cast<Window*>(data);
    if (event == WEBKIT_LOAD_FINISHED && window->loading != PageStart::Launch) {
      // The page after the reload has its place and its notice; a later load is an ordinary one.
      window->loading = PageStart::Launch;
      static_cast<GtkShell*>(g_object_get_data(G_OBJECT(window->view), "zel-shell"))
          ->install_bridge(webkit_web_view_get_user_content_manager(window->view), window->label,
                           PageStart::Launch);
    }
    if (event != WEBKIT_LOAD_COMMITTED) return;
    static_cast<GtkShell*>(g_object_get_data(G_OBJECT(window->view), "zel-shell"))->forget_page(*window);
  }

  static gboolean quit_on_signal(gpointer self) {
    static_cast<GtkShell*>(self)->quit(0);
    return G_SOURCE_CONTINUE;
  }

  static void initialize_web_extensions(WebKitWebContext* context, gpointer self) {
    const auto& dir = static_cast<GtkShell*>(self)->page_extensions_dir_;
    if (!dir.empty()) webkit_web_context_set_web_extensions_directory(context, dir.c_str());
  }

  static void automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
    auto* info = webkit_application_info_new();
    webkit_application_info_set_name(info, "zel");
    webkit_application_info_set_version(info, 0, 4, 0);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(create_automation_view), self);
  }

  // The driver's first browsing context is the main window; later ones are
  // refused (the application opens its own windows).
  static WebKitWebView* create_automation_view(WebKitAutomationSession*, gpointer self) {
    auto* shell = static_cast<GtkShell*>(self);
    if (shell->automation_view_taken_) return nullptr;
    shell->automation_view_taken_ = true;
    auto* main = shell->find_window(kMainWindowLabel);
    if (!main) return nullptr;
    gtk_widget_show_all(main->gtk);
    return main->view;
  }
};

// What the page's process holds is given back by the engine once its own
// watch sees the process pass a threshold: a collection of the script heap
// and the caches, and the allocators' free pages. Its own thresholds are a
// third and a half of 3 GiB: after a flood of events a page went on holding
// the hundreds of MiB of script garbage and free pages the flood had left
// until it passed 1 GiB. Here the watch looks every two seconds (a flood's
// garbage grows by hundreds of MiB in ten) and starts giving back above what
// a page holds with every kept room's window full (kPageRelease), and more
// urgently (its compiled code too) well above it. It never ends the process.
// Clicks during a flood are answered sooner with this watch than with a
// ten-second one or none: the collections it asks for are of smaller heaps.
namespace {
constexpr unsigned kPageMemoryLimitMiB = 320;
constexpr double kPageRelease = 0.4;    // 128 MiB
constexpr double kPageReleaseAll = 0.6; // 192 MiB
constexpr double kPageWatchSeconds = 2;

// The page process's module is ours, installed beside the executable: found
// from where the executable is, never from the environment or a user's file.
// Without it the page runs as well, only holding more after floods.
constexpr std::string_view kPageExtensionsDir = "page-extensions";
constexpr std::string_view kPageExtension = "zel-page-memory.so";

// The engine allocator's compact mode, for this process's side of the engine
// (the messages it hands the page during a flood are its allocations too), as
// the page process's module sets it there. It is no part of the engine's
// public interface: looked up, and left alone where the engine lacks it.
void enable_compact_allocator() {
  using Enable = void (*)(bool);
  if (auto* enable = reinterpret_cast<Enable>(dlsym(RTLD_DEFAULT, "_ZN3WTF18fastEnableMiniModeEb")))
    enable(true);
}

std::string find_page_extensions_dir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  auto dir = exe.parent_path() / kPageExtensionsDir;
  if (!std::filesystem::is_regular_file(dir / kPageExtension, ec)) return {};
  return dir.string();
}

WebKitWebContext* page_process_context() {
  auto* pressure = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(pressure, kPageMemoryLimitMiB);
  webkit_memory_pressure_settings_set_conservative_threshold(pressure, kPageRelease);
  webkit_memory_pressure_settings_set_strict_threshold(pressure, kPageReleaseAll);
  webkit_memory_pressure_settings_set_kill_threshold(pressure, 0);
  webkit_memory_pressure_settings_set_poll_interval(pressure, kPageWatchSeconds);
  auto* context = WEBKIT_WEB_CONTEXT(
      g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", pressure, nullptr));
  webkit_memory_pressure_settings_free(pressure);
  return context;
}
} // namespace

GtkShell::GtkShell(ApplicationContext context, CommandSink& core, ShellOptions options)
    : context_(std::move(context)), core_(core), options_(std::move(options)),
      opener_(context_.isolation.key), held_replies_(random_nonce) {}

GtkShell::~GtkShell() {
  for (auto& window : windows_) {
    if (window->error_page) g_object_unref(window->view); // held out of its window
    if (window->gtk) gtk_widget_destroy(window->gtk);
  }
  if (web_context_) g_object_unref(web_context_);
}

bool GtkShell::start() {
  enable_compact_allocator();
  web_context_ = page_process_context();
  page_extensions_dir_ = find_page_extensions_dir();
  if (page_extensions_dir_.empty())
    log_warn(kTarget, "the page process's module is not installed: the page runs without it",
             {{"module", std::string(kPageExtensionsDir) + "/" + std::string(kPageExtension)}});
  g_signal_connect(web_context_, "initialize-web-extensions",
                   G_CALLBACK(Callbacks::initialize_web_extensions), this);
  auto* security = webkit_web_context_get_security_manager(web_context_);
  // Secure schemes give the pages and the frame Web Crypto.
  webkit_security_manager_register_uri_scheme_as_secure(security, std::string(kAssetScheme).c_str());
  webkit_security_manager_register_uri_scheme_as_secure(security, context_.isolation.scheme.c_str());
  webkit_web_context_register_uri_scheme(web_context_, std::string(kAssetScheme).c_str(),
                                         Callbacks::app_request, this, nullptr);
  webkit_web_context_register_uri_scheme(web_context_, context_.isolation.scheme.c_str(),
                                         Callbacks::frame_request, this, nullptr);
  if (options_.automation) {
    webkit_web_context_set_automation_allowed(web_context_, TRUE);
    g_signal_connect(web_context_, "automation-started", G_CALLBACK(Callbacks::automation_started), this);
  }
  if (!options_.zoom_file.empty()) zoom_ = read_zoom(options_.zoom_file);
  g_unix_signal_add(SIGINT, Callbacks::quit_on_signal, this);
  g_unix_signal_add(SIGTERM, Callbacks::quit_on_signal, this);

  for (const auto& settings : context_.config.windows) {
    auto* window = create_window(settings, options_.automation && settings.label == kMainWindowLabel);
    if (!window) return false;
    if (settings.label == kMainWindowLabel && options_.on_first_paint) watch_first_paint(*window);
  }
  return true;
}

Window* GtkShell::create_window(const WindowSettings& settings, bool for_automation) {
  auto window = std::make_unique<Window>();
  window->label = settings.label;

  auto* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-received::zel", G_CALLBACK(Callbacks::script_message),
                   window.get());
  webkit_user_content_manager_register_script_message_handler(content, "zel");
  install_bridge(content, settings.label, PageStart::Launch);

  window->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_,
                                              "user-content-manager", content, "is-controlled-by-automation",
                                              for_automation ? TRUE : FALSE, nullptr));
  g_object_unref(content);
  g_object_set_data(G_OBJECT(window->view), "zel-shell", this);
  auto* settings_object = webkit_web_view_get_settings(window->view);
  webkit_settings_set_javascript_can_open_windows_automatically(settings_object, FALSE);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings_object, TRUE);
  webkit_settings_set_enable_developer_extras(settings_object, FALSE);
  // The pages use no 3D, WebGL or video. Composited drawing would put a GL stack, its textures and tiles in
  // the web process (tens of MiB, in main memory where GL is software), for no gain in what is shown; painted
  // directly, the window starts and scrolls at least as fast. Under WebDriver it stays composited: the
  // driver's screenshots of some views never complete without it.
  if (!options_.automation)
    webkit_settings_set_hardware_acceleration_policy(settings_object,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  g_signal_connect(window->view, "decide-policy", G_CALLBACK(Callbacks::decide_policy), this);
  g_signal_connect(window->view, "load-changed", G_CALLBACK(Callbacks::load_changed), window.get());
  g_signal_connect(window->view, "drag-data-received", G_CALLBACK(Callbacks::drag_data_received),
                   window.get());
  g_signal_connect(window->view, "close", G_CALLBACK(Callbacks::view_close), window.get());
  g_signal_connect(window->view, "web-process-terminated", G_CALLBACK(Callbacks::web_process_terminated),
                   window.get());
  webkit_web_view_set_zoom_level(window->view, zoom_);

  window->gtk = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window->gtk), settings.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window->gtk), static_cast<int>(settings.width),
                              static_cast<int>(settings.height));
  GdkGeometry hints{};
  hints.min_width = static_cast<int>(settings.min_width);
  hints.min_height = static_cast<int>(settings.min_height);
  gtk_window_set_geometry_hints(GTK_WINDOW(window->gtk), nullptr, &hints, GDK_HINT_MIN_SIZE);
  if (settings.position)
    gtk_window_move(GTK_WINDOW(window->gtk), static_cast<int>(settings.position->first),
                    static_cast<int>(settings.position->second));
  GdkPixbuf* icon = gdk_pixbuf_new_from_data(context_.window_icon.data(), GDK_COLORSPACE_RGB, TRUE, 8, 32, 32,
                                             32 * 4, nullptr, nullptr);
  gtk_window_set_icon(GTK_WINDOW(window->gtk), icon);
  g_object_unref(icon);
  gtk_container_add(GTK_CONTAINER(window->gtk), GTK_WIDGET(window->view));
  g_signal_connect(window->gtk, "delete-event", G_CALLBACK(Callbacks::delete_event), window.get());
  g_signal_connect(window->gtk, "focus-out-event", G_CALLBACK(Callbacks::focus_out), window.get());
  g_signal_connect(window->gtk, "key-press-event", G_CALLBACK(Callbacks::key_press), window.get());

  webkit_web_view_load_uri(window->view, (std::string(kAppOrigin) + "/" + settings.url).c_str());
  if (settings.visible) gtk_widget_show_all(window->gtk);
  windows_.push_back(std::move(window));
  return windows_.back().get();
}

void GtkShell::install_bridge(WebKitUserContentManager* content, const std::string& label, PageStart start) {
  const gchar* app_pages[] = {"zel://localhost/*", nullptr};
  std::vector<std::string> frame_allowed;
  if (context_.isolation_table)
    if (auto hook = lookup_asset(*context_.isolation_table, "/index.js"))
      frame_allowed = frame_allow_list(*hook);
  auto source = bridge_script(label, context_.isolation.origin(), frame_allowed, start);
  auto* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, app_pages, nullptr);
  webkit_user_content_manager_remove_all_scripts(content);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

namespace {

std::string_view termination_reason(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
  case WEBKIT_WEB_PROCESS_CRASHED:
    return "crashed";
  case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
    return "exceeded its memory limit";
  case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
    return "ended by the application";
  }
  return "unknown";
}

} // namespace

// A dead page process leaves the window with its last frame and nothing
// behind it: the page is loaded again in a new process, and told so, that it
// may tell the user. A page that keeps dying gets a plain page of the
// window's own instead, which needs no page process.
void GtkShell::forget_page(Window& window) {
  window.listeners.clear(); // a new page has its own listeners
  window.hand_over.forget();
  window.events.clear(); // and hears nothing meant for the old one
  // and the old page's held replies will never be fetched
  held_replies_.drop_window(window.label);
}

void GtkShell::page_process_died(Window& window, WebKitWebProcessTerminationReason reason) {
  const auto answer = window.crashes.died(PageCrashes::Clock::now());
  if (answer == PageCrashes::Answer::GiveUp) {
    const auto listeners = window.listeners.size();
    log_error(kTarget, "the window's page process keeps ending: showing the window's error page",
              {{"window", window.label}, {"reason", std::string(termination_reason(reason))}});
    // No page loads after it until the user asks: nothing may wait for the dead one.
    forget_page(window);
    log_info(kTarget, "what the ended page listened for and what was held for it is let go",
             {{"window", window.label}, {"listeners", std::to_string(listeners)}});
    show_error_page(window);
    return;
  }
  log_warn(kTarget, "the window's page process ended: loading the page again",
           {{"window", window.label}, {"reason", std::string(termination_reason(reason))}});
  window.loading = PageStart::CrashReload;
  install_bridge(webkit_web_view_get_user_content_manager(window.view), window.label, PageStart::CrashReload);
  webkit_web_view_reload(window.view);
}

void GtkShell::show_error_page(Window& window) {
  if (window.error_page) return;
  auto* page = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  gtk_widget_set_halign(page, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(page, GTK_ALIGN_CENTER);
  auto* title = gtk_label_new(nullptr);
  gtk_label_set_markup(GTK_LABEL(title), "<big><b>This window keeps stopping</b></big>");
  auto* text = gtk_label_new("Its page stopped unexpectedly three times within a minute.");
  auto* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  gtk_widget_set_halign(buttons, GTK_ALIGN_CENTER);
  auto* reload = gtk_button_new_with_label("Reload");
  auto* quit = gtk_button_new_with_label("Quit");
  gtk_box_pack_start(GTK_BOX(buttons), reload, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(buttons), quit, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(page), title, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(page), text, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(page), buttons, FALSE, FALSE, 0);
  g_signal_connect(reload, "clicked", G_CALLBACK(+[](GtkButton*, gpointer data) {
                     auto* window = static_cast<Window*>(data);
                     static_cast<GtkShell*>(g_object_get_data(G_OBJECT(window->view), "zel-shell"))
                         ->leave_error_page(*window);
                   }),
                   &window);
  g_signal_connect(quit, "clicked", G_CALLBACK(+[](GtkButton*, gpointer data) {
                     auto* window = static_cast<Window*>(data);
                     static_cast<GtkShell*>(g_object_get_data(G_OBJECT(window->view), "zel-shell"))->quit(0);
                   }),
                   &window);
  // The view is kept, out of the window, for the reload.
  g_object_ref(window.view);
  gtk_container_remove(GTK_CONTAINER(window.gtk), GTK_WIDGET(window.view));
  gtk_container_add(GTK_CONTAINER(window.gtk), page);
  gtk_widget_show_all(page);
  gtk_widget_grab_focus(reload); // Return reloads
  window.error_page = page;
}

void GtkShell::leave_error_page(Window& window) {
  if (!window.error_page) return;
  log_info(kTarget, "the window's page is loaded again at the user's asking", {{"window", window.label}});
  gtk_widget_destroy(window.error_page);
  window.error_page = nullptr;
  gtk_container_add(GTK_CONTAINER(window.gtk), GTK_WIDGET(window.view));
  g_object_unref(window.view);
  gtk_widget_show(GTK_WIDGET(window.view));
  window.crashes.start_over();
  // The user asked for the page again: it opens where it was, as after a crash reload.
  window.loading = PageStart::ErrorPageReload;
  install_bridge(webkit_web_view_get_user_content_manager(window.view), window.label,
                 PageStart::ErrorPageReload);
  webkit_web_view_reload(window.view);
}

Window* GtkShell::find_window(std::string_view label) {
  for (auto& window : windows_)
    if (window->label == label) return window.get();
  return nullptr;
}

bool GtkShell::is_our_view(WebKitWebView* view) const {
  for (const auto& window : windows_)
    if (window->view == view) return true;
  return false;
}

int GtkShell::run() {
  watch_loop_stalls();
  gtk_main();
  // A call from another thread (a launch handed over while quitting, say)
  // would otherwise wait for good on a loop that no longer runs.
  loop_calls_.end();
  return exit_code_;
}

void GtkShell::quit(int code) {
  post([this, code] {
    exit_code_ = code;
    quitting_ = true;
    // The windows go at once; what the process still does before it ends is not the user's to wait for.
    for (auto& window : windows_)
      gtk_widget_hide(window->gtk);
    gdk_display_flush(gdk_display_get_default());
    gtk_main_quit();
  });
}

void GtkShell::set_tray_presence(TrayPresence tray_shown) {
  post([this, tray_shown = std::move(tray_shown)] { tray_shown_ = tray_shown; });
}

void GtkShell::tray_lost() {
  post([this] {
    Window* main = find_window(kMainWindowLabel);
    if (quitting_ || !main || gtk_widget_get_visible(main->gtk)) return;
    log_info(kTarget, "the tray icon that could show the main window again is gone: showing the window");
    gtk_widget_show_all(main->gtk);
    gtk_window_present(GTK_WINDOW(main->gtk));
  });
}

void GtkShell::close_requested(Window& window) {
  core_.window_deactivated(window.label);
  deliver_event(std::string(kCloseRequestedEvent), "null", {window.label});
  gtk_widget_hide(window.gtk);
  if (window.label != kMainWindowLabel) return;
  auto quit_unseen = [this] {
    // Hidden with nothing on screen to show it again would leave the desktop
    // running unseen; a window shown again meanwhile stays.
    const Window* main = find_window(kMainWindowLabel);
    if (main && gtk_widget_get_visible(main->gtk)) return;
    log_info(kTarget, "main window closed with no tray icon to show it again: quitting");
    quit(0);
  };
  if (!tray_shown_) return quit_unseen();
  tray_shown_([quit_unseen](bool shown) {
    if (!shown) quit_unseen();
  });
}

namespace {

enum class Shortcut { None, Quit, Close, ZoomIn, ZoomOut, ZoomReset };

Shortcut shortcut_of(guint keyval, bool shift) {
  switch (keyval) {
  case GDK_KEY_plus:
  case GDK_KEY_equal:
  case GDK_KEY_KP_Add:
    return Shortcut::ZoomIn;
  case GDK_KEY_minus:
  case GDK_KEY_KP_Subtract:
    return shift ? Shortcut::None : Shortcut::ZoomOut;
  case GDK_KEY_0:
  case GDK_KEY_KP_0:
  case GDK_KEY_KP_Insert:
    return shift ? Shortcut::None : Shortcut::ZoomReset;
  case GDK_KEY_q:
    return shift ? Shortcut::None : Shortcut::Quit;
  case GDK_KEY_w:
    return shift ? Shortcut::None : Shortcut::Close;
  default:
    return Shortcut::None;
  }
}

} // namespace

bool GtkShell::shortcut(Window& window, const GdkEventKey& key) {
  const guint modifiers = key.state & gtk_accelerator_get_default_mod_mask();
  if ((modifiers & ~GDK_SHIFT_MASK) != GDK_CONTROL_MASK) return false;
  const bool shift = modifiers & GDK_SHIFT_MASK;
  Shortcut action = shortcut_of(gdk_keyval_to_lower(key.keyval), shift);
  if (action == Shortcut::None && key.keyval > 0xff) {
    // Another script's layout: the key where a Latin layout has the letter.
    guint latin = 0;
    if (gdk_keymap_translate_keyboard_state(
            gdk_keymap_get_for_display(gtk_widget_get_display(window.gtk)), key.hardware_keycode,
            static_cast<GdkModifierType>(key.state & GDK_SHIFT_MASK), 0, &latin, nullptr, nullptr, nullptr))
      action = shortcut_of(gdk_keyval_to_lower(latin), shift);
  }
  switch (action) {
  case Shortcut::None:
    return false;
  case Shortcut::Quit:
    quit(0);
    return true;
  case Shortcut::Close:
    // Only a room window closes this way; the main window leaves Ctrl+W to the page.
    if (window.label == kMainWindowLabel) return false;
    close_requested(window);
    return true;
  case Shortcut::ZoomIn:
    set_zoom(zoom_in(zoom_));
    return true;
  case Shortcut::ZoomOut:
    set_zoom(zoom_out(zoom_));
    return true;
  case Shortcut::ZoomReset:
    set_zoom(1.0);
    return true;
  }
  return false;
}

void GtkShell::set_zoom(double level) {
  zoom_ = level;
  for (auto& window : windows_)
    webkit_web_view_set_zoom_level(window->view, level);
  if (options_.zoom_file.empty()) return;
  if (auto kept = write_zoom(options_.zoom_file, level); !kept)
    log_warn(kTarget, "could not keep the page zoom", {{"err", json::quoted(kept.error())}});
}

void GtkShell::post(std::function<void()> fn) {
  post_to_loop(std::move(fn));
}

template <class T> T GtkShell::on_main(std::function<T()> fn) {
  if constexpr (std::is_same_v<T, bool>) {
    return loop_calls_.call<T>(std::move(fn), false);
  } else {
    return loop_calls_.call<T>(std::move(fn), std::unexpected("the window loop has ended"));
  }
}

namespace {

GdkRGBA gdk_colour(Rgba colour) {
  return GdkRGBA{colour.r / 255.0, colour.g / 255.0, colour.b / 255.0, colour.a / 255.0};
}

std::unexpected<std::string> no_window(const std::string& label) {
  return std::unexpected("window not found: " + label);
}

} // namespace

std::expected<void, std::string> GtkShell::set_background(const std::string& label, Rgba colour) {
  return on_main<std::expected<void, std::string>>([&]() -> std::expected<void, std::string> {
    auto* window = find_window(label);
    if (!window) return no_window(label);
    auto* css = gtk_css_provider_new();
    char rule[96];
    std::snprintf(rule, sizeof rule, "window { background-color: rgba(%d,%d,%d,%.3f); }", colour.r, colour.g,
                  colour.b, colour.a / 255.0);
    gtk_css_provider_load_from_data(css, rule, -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(window->gtk), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
    return {};
  });
}

std::expected<void, std::string> GtkShell::set_webview_background(const std::string& label, Rgba colour) {
  return on_main<std::expected<void, std::string>>([&]() -> std::expected<void, std::string> {
    auto* window = find_window(label);
    if (!window) return no_window(label);
    auto rgba = gdk_colour(colour);
    webkit_web_view_set_background_color(window->view, &rgba);
    return {};
  });
}

std::expected<void, std::string> GtkShell::set_theme(const std::string& label, Theme theme) {
  return on_main<std::expected<void, std::string>>([&]() -> std::expected<void, std::string> {
    if (!find_window(label)) return no_window(label);
    // GTK 3 has one theme preference per process.
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", theme == Theme::Dark,
                 nullptr);
    return {};
  });
}

std::expected<void, std::string> GtkShell::show(const std::string& label) {
  return on_main<std::expected<void, std::string>>([&]() -> std::expected<void, std::string> {
    auto* window = find_window(label);
    if (!window) return no_window(label);
    gtk_widget_show_all(window->gtk);
    return {};
  });
}

std::expected<void, std::string> GtkShell::focus(const std::string& label) {
  return on_main<std::expected<void, std::string>>([&]() -> std::expected<void, std::string> {
    auto* window = find_window(label);
    if (!window) return no_window(label);
    gtk_window_present(GTK_WINDOW(window->gtk));
    return {};
  });
}

bool GtkShell::exists(const std::string& label) {
  return on_main<bool>([&] { return find_window(label) != nullptr; });
}

bool GtkShell::has_focus(const std::string& label) {
  return on_main<bool>([&] {
    Window* window = find_window(label);
    return window && gtk_window_is_active(GTK_WINDOW(window->gtk));
  });
}

void GtkShell::evaluate(Window& window, const std::string& script) {
  webkit_web_view_evaluate_javascript(window.view, script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

void GtkShell::call_page(Window& window, std::string_view body, GVariant* arguments,
                         std::function<void()> done) {
  // WebKit only reads the arguments (transfer none): a floating reference
  // passed as it is would never be freed, one per batch of events.
  PageArguments owned(arguments);
  webkit_web_view_call_async_javascript_function(
      window.view, body.data(), static_cast<gssize>(body.size()), owned.get(), nullptr, nullptr, nullptr,
      [](GObject* object, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::function<void()>> done(static_cast<std::function<void()>*>(data));
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(object), result, &error);
        if (value) g_object_unref(value);
        g_clear_error(&error);
        if (*done) (*done)();
      },
      new std::function<void()>(std::move(done)));
}

// Events reach the page as data, never as the text of a script: the engine
// compiles every distinct script and keeps the code of recent ones, and one
// script per batch was most of what the web process held after a flood of
// events. A batch waits in the shell like a large reply; one fixed function,
// called with the batch's id, has the page fetch it, read it as JSON and hand
// it on (batches and the replies after them in the order they were sent). It
// settles once the batch is handed on, so the next one takes in whatever came
// meanwhile.
void GtkShell::deliver_batch(Window& window, std::string batch, std::function<void()> done) {
  static constexpr std::string_view kDeliver =
      "return window.__ZEL_IPC__&&window.__ZEL_IPC__.deliverFetched(id)";
  const char* uri = webkit_web_view_get_uri(window.view);
  if (!uri || !is_app_page(uri)) {
    // Only the application's page has the bridge that listens.
    if (done) post(std::move(done));
    return;
  }
  const auto id = held_replies_.hold(window.label, std::move(batch), HeldReplies::Clock::now());
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&arguments, "{sv}", "id", g_variant_new_string(id.c_str()));
  call_page(window, kDeliver, g_variant_builder_end(&arguments), std::move(done));
}

void GtkShell::emit(EmittedEvent event) {
  send(std::move(event));
}

void GtkShell::send_reply(std::string label, std::uint32_t id, std::string json,
                          std::function<void()> taken) {
  send(OutgoingReply{std::move(label), id, std::move(json), std::move(taken)});
}

void GtkShell::send(Outgoing item) {
  bool wake = false;
  {
    std::lock_guard lock(outgoing_mutex_);
    wake = outgoing_.empty();
    outgoing_.push_back(std::move(item));
  }
  if (wake) post([this] { take_outgoing(); });
}

// Events and replies alike, in the order they were sent: an event sent
// after a reply never reaches the page before it.
void GtkShell::take_outgoing() {
  std::vector<Outgoing> taken;
  {
    std::lock_guard lock(outgoing_mutex_);
    taken.swap(outgoing_);
  }
  std::vector<std::string> queued; // the windows with events to send
  for (auto& item : taken) {
    if (auto* kept = std::get_if<HandedOver>(&item)) {
      auto* window = find_window(kept->label);
      // For a page since gone, or one that asked again, it is not this one's.
      if (!window || !window->hand_over.arrived(kept->ticket)) continue;
      for (auto& event : kept->events)
        add_to_outbox(*window, event.name, event.payload_json);
      if (std::ranges::find(queued, window->label) == queued.end()) queued.push_back(window->label);
      continue;
    }
    if (auto* event = std::get_if<EmittedEvent>(&item)) {
      for (auto& window : windows_)
        if (queue_event(*window, event->name, event->payload_json, event->targets) &&
            std::ranges::find(queued, window->label) == queued.end())
          queued.push_back(window->label);
      continue;
    }
    auto& reply = std::get<OutgoingReply>(item);
    auto* window = find_window(reply.label);
    if (!window) {
      reply.taken(); // the page has gone
      continue;
    }
    settle(*window, reply.id, std::move(reply.json), std::move(reply.taken));
  }
  for (const auto& label : queued)
    if (auto* window = find_window(label)) send_events(*window);
}

bool GtkShell::queue_event(Window& window, const std::string& name, const std::string& payload_json,
                           const std::vector<std::string>& targets) {
  if (!targets.empty() && std::ranges::find(targets, window.label) == targets.end()) return false;
  if (!std::ranges::any_of(window.listeners, [&](const auto& entry) { return entry.second == name; }))
    return false;
  if (name == event_name(EventName::DaemonEvent) && !window.hand_over.takes_live()) return false;
  add_to_outbox(window, name, payload_json);
  return true;
}

void GtkShell::page_listens_to_daemon(Window& window) {
  const auto ticket = window.hand_over.ask();
  core_.page_ready(window.label, [this, label = window.label, ticket](std::vector<EmittedEvent> events) {
    send(HandedOver{label, ticket, std::move(events)});
  });
}

void GtkShell::add_to_outbox(Window& window, const std::string& name, const std::string& payload_json) {
  const bool own_dropped_before = window.events.dropped_own() > 0;
  if (auto dropped = window.events.add(json::quoted(name), payload_json))
    log_warn(kTarget, "a page fell too far behind its events: they give way to a resync",
             {{"window", window.label},
              {"dropped", std::to_string(dropped)},
              {"kept", std::to_string(window.events.kept())}});
  if (!own_dropped_before && window.events.dropped_own() > 0)
    log_warn(kTarget, "a page fell too far behind the shell's own events: the oldest give way",
             {{"window", window.label}});
}

void GtkShell::deliver_event(const std::string& name, const std::string& payload_json,
                             const std::vector<std::string>& targets) {
  send(EmittedEvent{name, payload_json, targets});
}

void GtkShell::send_events(Window& window) {
  auto batch = window.events.take();
  if (!batch) {
    if (window.events.empty()) release_after_burst();
    return;
  }
  release_.handed(batch->events.size());
  deliver_batch(window, std::move(batch->events), [this, label = window.label, ticket = batch->ticket] {
    auto* window = find_window(label);
    if (!window) return;
    window->events.done(ticket);
    send_events(*window);
  });
}

void GtkShell::release_after_burst() {
  if (!release_.arm()) return;
  g_timeout_add_seconds(
      1,
      [](gpointer self) -> gboolean {
        auto* shell = static_cast<GtkShell*>(self);
        const bool empty =
            std::ranges::all_of(shell->windows_, [](const auto& w) { return w->events.empty(); });
        if (shell->release_.check(empty) == BurstRelease::Check::Again) return G_SOURCE_CONTINUE;
        platform::release_free_memory();
        return G_SOURCE_REMOVE;
      },
      this);
}

void GtkShell::on_page_message(Window& window, std::string_view text) {
  const char* uri = webkit_web_view_get_uri(window.view);
  if (!uri || !is_app_page(uri)) {
    refusals_.note_message(window.label, "page is not of the application's origin");
    return;
  }
  if (text.starts_with(kRefusalNotice)) {
    refusals_.note(window.label, text.substr(kRefusalNotice.size()));
    return;
  }
  auto call = opener_.open(text);
  if (!call) {
    refusals_.note_message(window.label, call.error());
    return;
  }
  PageReply reply(this, window.label, call->callback, call->error);
  if (call->command.starts_with("plugin:")) {
    json::Value args;
    json::Error error;
    json::parse_value(call->args_json, args, error); // already checked to be an object
    run_shell_command(window, call->command, args, reply);
    return;
  }
  core_.invoke(Invoke{std::move(call->command), std::move(call->args_json), window.label,
                      Reply{[reply](std::string json) { reply.resolve(std::move(json)); },
                            [reply](std::string json) { reply.reject(std::move(json)); },
                            [reply](std::function<void()> taken) { reply.when_taken(std::move(taken)); }}});
}

void GtkShell::run_shell_command(Window& window, const std::string& command, const json::Value& args,
                                 const PageReply& reply) {
  const char* uri = webkit_web_view_get_uri(window.view);
  CallSite site{window.label, window.label, uri && is_app_page(uri)};
  if (!is_call_allowed(context_.permissions, command, site)) {
    reply.reject_text(not_allowed_text(command));
    return;
  }
  if (!run_plugin_command(*this, window, command, args, reply)) reply.reject_text(not_found_text(command));
}

void GtkShell::serve_app_request(WebKitURISchemeRequest* request) {
  if (std::string_view path = webkit_uri_scheme_request_get_path(request); path.starts_with(kHeldReplyPath))
    return serve_held_reply(request, path.substr(kHeldReplyPath.size()));
  auto served = serve_asset(*context_.assets, webkit_uri_scheme_request_get_path(request));
  if (!served) {
    log_warn(kTarget, "asset request failed",
             {{"path", webkit_uri_scheme_request_get_path(request)}, {"err", json::quoted(served.error())}});
    finish_with_error(request, 500, served.error());
    return;
  }
  if (std::string_view path = webkit_uri_scheme_request_get_path(request); served->key != path && path != "/")
    log(LogLevel::Debug, kTarget, "asset not found, served a fallback",
        {{"path", std::string(path)}, {"asset", served->key}});
  std::string policy;
  if (served->key.ends_with(".html")) {
    auto hashes = hashes_for_page(*context_.assets, served->key);
    PolicyAdditions additions{.table_hashes = hashes.table,
                              .page_hashes = hashes.page,
                              .script_nonces = fill_nonces(served->bytes, kScriptNoncePlaceholder),
                              .style_nonces = fill_nonces(served->bytes, kStyleNoncePlaceholder),
                              .frame_origin = {}};
    const auto frame_origin = context_.isolation.origin();
    additions.frame_origin = frame_origin;
    policy = complete_policy(context_.config.security.policy, additions);
  }
  finish_with_bytes(request, std::move(served->bytes), served->content_type, policy);
}

// A held reply goes only to a GET from the application's page in the window
// it was held for: a request from another origin (the sandboxed frame's is
// "null") or another window gets the same refusal as an unknown id.
void GtkShell::serve_held_reply(WebKitURISchemeRequest* request, std::string_view id) {
  auto* view = webkit_uri_scheme_request_get_web_view(request);
  Window* window = nullptr;
  for (auto& candidate : windows_)
    if (view && candidate->view == view) window = candidate.get();
  const char* page = view ? webkit_web_view_get_uri(view) : nullptr;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  auto* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* origin = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
  std::optional<std::string> json;
  if (window && page && is_app_page(page) && (!method || std::string_view(method) == "GET") &&
      (!origin || std::string_view(origin) == kAppOrigin))
    json = held_replies_.take(id, window->label, HeldReplies::Clock::now());
  if (!json) return finish_with_error(request, 404, "no such reply");
  finish_with_bytes(request, std::move(*json), "application/json", {}, true);
}

void GtkShell::serve_frame_request(WebKitURISchemeRequest* request) {
  auto* view = webkit_uri_scheme_request_get_web_view(request);
  const char* page = view ? webkit_web_view_get_uri(view) : nullptr;
  if (!view || !is_our_view(view) || !page || !is_app_page(page)) {
    finish_with_error(request, 403, "the isolation frame is served to the application's pages only");
    return;
  }
  std::string path = webkit_uri_scheme_request_get_path(request);
  const auto& table = *context_.isolation_table;
  if (path != "/" && path != "/index.html") {
    auto asset = lookup_asset(table, path);
    if (!asset) return finish_with_error(request, 404, asset.error());
    auto type = content_type_for(path, *asset);
    return finish_with_bytes(request, std::move(*asset), type, {});
  }
  auto page_template = lookup_asset(table, "/index.html");
  auto hook = lookup_asset(table, "/index.js");
  if (!page_template || !hook)
    return finish_with_error(request, 500, "the isolation frame is missing from the build");
  std::string html = std::move(*page_template);
  std::string key = "[";
  for (auto byte : context_.isolation.key)
    key += (key.size() > 1 ? "," : "") + std::to_string(byte);
  key += "]";
  replace_all(html, "__ZEL_ISOLATION_HOOK_SCRIPT__", *hook); // the hook inline: its hash is index.js's
  replace_all(html, "__ZEL_PAGE_ORIGIN__", kAppOrigin);
  replace_all(html, "__ZEL_FRAME_KEY__", key);
  auto hashes = hashes_for_page(table, "/index.html");
  PolicyAdditions additions{.table_hashes = hashes.table,
                            .page_hashes = hashes.page,
                            .script_nonces = fill_nonces(html, kScriptNoncePlaceholder),
                            .style_nonces = fill_nonces(html, kStyleNoncePlaceholder),
                            .frame_origin = {}};
  auto policy = complete_policy(frame_page_policy(context_.isolation.origin()), additions);
  finish_with_bytes(request, std::move(html), "text/html", policy);
}

// Polls the page's paint entries until the first contentful paint shows up.
// Evaluations are asynchronous, so their callbacks hold the shell (which
// lives as long as the process), never the probe.
void GtkShell::watch_first_paint(Window& window) {
  first_paint_view_ = window.view;
  g_timeout_add(
      5,
      [](gpointer data) -> gboolean {
        auto* shell = static_cast<GtkShell*>(data);
        if (!shell->options_.on_first_paint) return G_SOURCE_REMOVE;
        webkit_web_view_evaluate_javascript(
            shell->first_paint_view_, kFirstPaintProbe.data(), static_cast<gssize>(kFirstPaintProbe.size()),
            nullptr, nullptr, nullptr,
            [](GObject* object, GAsyncResult* result, gpointer data) {
              auto* shell = static_cast<GtkShell*>(data);
              JSCValue* value =
                  webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(object), result, nullptr);
              double at = value && jsc_value_is_number(value) ? jsc_value_to_double(value) : -1;
              if (value) g_object_unref(value);
              if (at > 0 && shell->options_.on_first_paint) {
                auto report = std::move(shell->options_.on_first_paint);
                shell->options_.on_first_paint = nullptr;
                report(at);
              }
            },
            shell);
        return G_SOURCE_CONTINUE;
      },
      this);
}

} // namespace zel::desktop::shell

namespace zel::desktop {

namespace {
// The script engine sizes what its heap may grow to between full collections
// by the machine's memory, and the collections of new objects it runs while
// the page is idle keep what a flood's events still hold a moment later: on a
// machine of 23 GiB the page's process grew by up to 1.4 GiB of collectable
// garbage in a flood (7 MiB/s for a hundred seconds with no full collection)
// and at times kept hundreds of MiB of it afterwards. Sized for a machine of
// 2 GiB it collects the whole heap about once a second through a flood, and
// the process stayed within about 160 MiB of idle. The page processes inherit
// the variable.
constexpr const char* kPageScriptRamBytes = "2147483648";
} // namespace

void prepare_page_processes() {
  g_setenv("JSC_forceRAMSize", kPageScriptRamBytes, FALSE);
}

std::expected<std::unique_ptr<Shell>, std::string> make_shell(ApplicationContext context, CommandSink& core,
                                                              ShellOptions options) {
  // The application id names the process and every window's class (the X
  // WM_CLASS, the Wayland app id), so a desktop matches the windows to the
  // launcher com.quarnel.zel.desktop and groups them under its icon. GTK's
  // own --class option is the one way to give it to the windows GTK makes
  // while it starts as well; no argument of the user's reaches GTK.
  std::string id = context.config.identifier;
  g_set_prgname(id.c_str());
  std::string program = "zel-desktop", class_option = "--class=" + id;
  char* gtk_args[] = {program.data(), class_option.data(), nullptr};
  int gtk_argc = 2;
  char** gtk_argv = gtk_args;
  // A healthy bus answers in milliseconds; only one that never will costs this, once.
  shell::check_session_bus_answers(std::chrono::seconds(2));
  if (!gtk_init_check(&gtk_argc, &gtk_argv))
    return std::unexpected(std::string("cannot open the display: set DISPLAY (or run under Xvfb)"));
  // The name people hear: GTK 3 gives assistive technology the program name
  // (the id above) for the application, so its accessible root says this one.
  g_set_application_name("Zel");
  if (AtkObject* root = atk_get_root())
    ATK_OBJECT_GET_CLASS(root)->get_name = [](AtkObject*) { return g_get_application_name(); };
  auto shell = std::make_unique<shell::GtkShell>(std::move(context), core, std::move(options));
  if (!shell->start()) return std::unexpected(std::string("cannot create the application's windows"));
  return shell;
}

} // namespace zel::desktop
