// The shell's own commands, reached as "plugin:<group>|<name>" after the
// window's permissions allowed the call. Granted commands that this shell
// does not provide (menus, tray, images, ...) answer "not found".

#include "gtk_shell.hpp"
#include "loop_post.hpp"
#include "session_notifications.hpp"

#include "zel/desktop/base/log.hpp"
#include "zel/json/codec.hpp"
#include "zel/json/writer.hpp"
#include "zel/version.hpp"

#include <cctype>
#include <filesystem>
#include <functional>
#include <optional>

namespace zel::desktop::shell {
namespace {

namespace fs = std::filesystem;
using Handler = std::function<void(GtkShell&, Window&, const json::Value&, const PageReply&)>;

// Turns plain text into a quoted, escaped JSON string. PageReply::resolve is given finished JSON
// text throughout this code, so any free text in an answer has to pass through here first.
std::string json_text(std::string_view text) {
  std::string out;
  json::append_quoted(out, text);
  return out;
}

// A missing key and a value of another type both come back as nullopt, so a caller's value_or
// default also covers a wrongly typed argument. An empty string still counts as given.
std::optional<std::string> text_arg(const json::Value& args, std::string_view key) {
  const auto* value = args.find(key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->as_string();
}

// The result points into `args` rather than at a copy, so use it only while `args` lives and don't
// carry it into a callback that runs later.
const json::Value* object_arg(const json::Value& args, std::string_view key) {
  const auto* value = args.find(key);
  return value && value->is_object() ? value : nullptr;
}

// The codec keeps unsigned, signed and floating numbers as separate kinds, so the accessor has to
// match the kind. Callers get a double either way: 800 and 800.0 read the same. Integers beyond
// 2^53 may be rounded.
std::optional<double> number_arg(const json::Value& args, std::string_view key) {
  const auto* value = args.find(key);
  if (!value || !value->is_number()) return std::nullopt;
  switch (value->kind()) {
  case json::Kind::Unsigned:
    return static_cast<double>(value->as_unsigned());
  case json::Kind::Signed:
    return static_cast<double>(value->as_signed());
  default:
    return value->as_float();
  }
}

// Only a JSON true counts. A missing key, the string "true" and the number 1 all read as false.
bool bool_arg(const json::Value& args, std::string_view key) {
  const auto* value = args.find(key);
  return value && value->is_bool() && value->as_bool();
}

std::string boolean(bool value) {
  return value ? "true" : "false";
}

// Integers need no escaping, so the object is put together directly: 800 and 600 give
// {"width":800,"height":600}.
std::string size_json(int width, int height) {
  return "{\"width\":" + std::to_string(width) + ",\"height\":" + std::to_string(height) + "}";
}

// The window a window command addresses: "label" when given, else the caller.
Window* target_window(GtkShell& shell, Window& caller, const json::Value& args, const PageReply& reply) {
  // A label that is not a string counts as not given, so the command then acts on the caller's own
  // window.
  auto label = text_arg(args, "label");
  if (!label) return &caller;
  auto* window = shell.find_window(*label);
  // The rejection is sent here, so a null result means the page already has its answer and the
  // caller must return without replying again.
  if (!window) reply.reject_text("window not found: " + *label);
  return window;
}

// The loop variable is unsigned because isalnum is undefined for negative values, which a plain
// char may hold for bytes above 127. "chat/12:a_b" passes; "my window" fails at the space, and an
// empty label fails at once.
bool valid_label(std::string_view label) {
  if (label.empty()) return false;
  for (unsigned char c : label)
    if (!std::isalnum(c) && c != '-' && c != '/' && c != ':' && c != '_') return false;
  return true;
}

// Runs `body` before returning, and only when a window was found. `body` has to send the answer
// itself. Because nothing is deferred, a body may capture the caller's locals by reference, as
// set_title does.
void window_command(std::function<void(Window&, const PageReply&)> body, GtkShell& shell, Window& caller,
                    const json::Value& args, const PageReply& reply) {
  if (auto* window = target_window(shell, caller, args, reply)) body(*window, reply);
}

// Adapts a body that needs no arguments of its own to the Handler signature. The body is captured
// by value because the handler stays in the static table long after this call has returned.
Handler on_window(std::function<void(Window&, const PageReply&)> body) {
  return [body](GtkShell& shell, Window& caller, const json::Value& args, const PageReply& reply) {
    window_command(body, shell, caller, args, reply);
  };
}

// --- events ---

void event_listen(GtkShell& shell, Window& caller, const json::Value& args, const PageReply& reply) {
  auto event = text_arg(args, "event");
  auto handler = number_arg(args, "handler");
  if (!event || !handler) return reply.reject_text("invalid args: listen takes `event` and `handler`");
  // This must be worked out before the new entry is stored, as the search would otherwise find
  // that very entry and the result would never be true. Once a page has removed its last daemon
  // listener, its next one counts as the first again.
  const bool first_of_daemon = *event == event_name(EventName::DaemonEvent) &&
                               std::ranges::none_of(caller.listeners, [](const auto& entry) {
                                 return entry.second == event_name(EventName::DaemonEvent);
                               });
  // The page's own handler number serves as the listener's id, so listening again with the same
  // number replaces the earlier event name. The entry is stored before the shell is told, so it is
  // already in `listeners` when page_listens_to_daemon runs.
  caller.listeners[static_cast<std::uint32_t>(*handler)] = *event;
  if (first_of_daemon) shell.page_listens_to_daemon(caller);
  reply.resolve(std::to_string(static_cast<std::uint32_t>(*handler)));
}

void event_unlisten(GtkShell&, Window& caller, const json::Value& args, const PageReply& reply) {
  auto id = number_arg(args, "eventId");
  if (!id) return reply.reject_text("invalid args: unlisten takes `eventId`");
  // Only the caller's own listeners are searched. An unknown id erases nothing and is still
  // answered with null, so unlistening twice does no harm.
  caller.listeners.erase(static_cast<std::uint32_t>(*id));
  reply.resolve("null");
}

// Shared by emit, which passes an empty target list, and emit_to, which passes exactly one target.
// The payload may be any JSON value and is handed on as compact text; a missing one is delivered
// as null.
void event_emit(GtkShell& shell, const json::Value& args, const PageReply& reply,
                std::vector<std::string> targets) {
  auto event = text_arg(args, "event");
  if (!event) return reply.reject_text("invalid args: emit takes `event`");
  const auto* payload = args.find("payload");
  shell.deliver_event(*event, payload ? json::to_compact_text(*payload) : "null", targets);
  reply.resolve("null");
}

// --- windows and webviews ---

void create_webview_window(GtkShell& shell, Window&, const json::Value& args, const PageReply& reply) {
  const auto* options = object_arg(args, "options");
  if (!options) return reply.reject_text("invalid args: create_webview_window takes `options`");
  auto label = text_arg(*options, "label");
  if (!label || !valid_label(*label))
    return reply.reject_text("window labels use letters, digits, `-`, `/`, `:` and `_` only");
  if (shell.find_window(*label))
    return reply.reject_text("a window with the label `" + *label + "` already exists");
  auto url = text_arg(*options, "url").value_or("index.html");
  if (url.find("://") != std::string::npos) {
    if (!is_app_page(url)) return reply.reject_text("windows open pages of the application only");
    url = url.substr(url.find('/', url.find("://") + 3) + 1);
  }
  // Leading slashes are dropped, so "/chat.html" and "chat.html" name the same page in the
  // settings.
  while (url.starts_with('/'))
    url.erase(0, 1);
  // Sizes that are missing or not numbers fall back to 800 by 600 with no minimum. The window is
  // created visible whatever the options say.
  WindowSettings settings{.label = *label,
                          .url = url,
                          .title = text_arg(*options, "title").value_or("Zel"),
                          .width = number_arg(*options, "width").value_or(800),
                          .height = number_arg(*options, "height").value_or(600),
                          .min_width = number_arg(*options, "minWidth").value_or(0),
                          .min_height = number_arg(*options, "minHeight").value_or(0),
                          .position = std::nullopt,
                          .visible = true,
                          .hidden_title = bool_arg(*options, "hiddenTitle")};
  auto x = number_arg(*options, "x"), y = number_arg(*options, "y");
  // A position needs both coordinates; one alone is ignored and the position stays unset.
  if (x && y) settings.position = std::pair{*x, *y};
  if (!shell.create_window(settings)) return reply.reject_text("the window could not be created");
  reply.resolve("null");
}

void list_windows(GtkShell& shell, Window&, const json::Value&, const PageReply& reply) {
  // The text starts as "[", one character long, so a length above 1 means that a label is already
  // in and a comma is due. Windows "main" and "chat" give ["main","chat"].
  std::string out = "[";
  for (const auto& window : shell.all_windows())
    out += (out.size() > 1 ? "," : "") + json_text(window->label);
  reply.resolve(out + "]");
}

// --- dialogs ---

struct DialogRequest {
  // What the response handler needs after file_dialog has returned. The signal connection owns it
  // and deletes it when the closure is destroyed. The caller is kept by label, not by pointer,
  // because its window may close while the dialog is open; the label is then looked up afresh.
  PageReply reply;
  bool multiple = false;
  // Null for a folder dialog, so a chosen folder is not reported through it.
  CommandSink* picks = nullptr; // told the chosen files of an open or save dialog
  bool save = false;
  GtkShell* shell = nullptr;
  std::string caller; // the window whose page asked, given the focus back
};

// GTK tells assistive technology of a widget taking the focus from an idle
// callback: `then` runs after it.
void after_focus_told(std::function<void()> then) {
  // GLib runs sources with a lower priority number first. G_PRIORITY_LOW comes after the default
  // idle priority, so idle callbacks already waiting at that priority run before `then`.
  post_to_loop(std::move(then), G_PRIORITY_LOW);
}

// Runs `then` once the window is active again, or after a short while when
// the window system does not give it the keyboard.
class ActiveWait {
public:
  // The object owns itself: it is created here and deleted in finish(). The signal and the timer
  // compete, and whichever comes first ends the wait and cancels the other, so `then` is posted
  // once.
  static void start(GtkWidget* window, std::function<void()> then) {
    auto* wait = new ActiveWait{window, std::move(then)};
    wait->handler_ = g_signal_connect(window, "notify::is-active", G_CALLBACK(&ActiveWait::changed), wait);
    wait->timer_ = g_timeout_add(kLongestMilliseconds, &ActiveWait::waited, wait);
  }

private:
  static constexpr guint kLongestMilliseconds = 500;
  ActiveWait(GtkWidget* window, std::function<void()> then) : window_(window), then_(std::move(then)) {}
  static void changed(GObject*, GParamSpec*, gpointer self) {
    auto* wait = static_cast<ActiveWait*>(self);
    // The property also notifies when the window stops being active, so the present state is
    // checked and only a gain ends the wait.
    if (gtk_window_is_active(GTK_WINDOW(wait->window_))) wait->finish();
  }
  static gboolean waited(gpointer self) {
    auto* wait = static_cast<ActiveWait*>(self);
    // Returning G_SOURCE_REMOVE already removes this timer. Clearing the id keeps finish() from
    // removing it as well.
    wait->timer_ = 0;
    wait->finish();
    return G_SOURCE_REMOVE;
  }
  void finish() {
    // Both sources must be gone before the delete, or a later signal or timeout would reach a
    // freed object. `then_` is moved out first for the same reason. After finish() returns, the
    // callers must not touch the object again.
    g_signal_handler_disconnect(window_, handler_);
    if (timer_) g_source_remove(timer_);
    after_focus_told(std::move(then_));
    delete this;
  }
  GtkWidget* window_;
  std::function<void()> then_;
  gulong handler_ = 0;
  guint timer_ = 0;
};

// The dialog has closed: its window, with the web view as its focus widget,
// has the keyboard again, not whichever window or widget the window system
// would pick. The page hears the dialog's answer only then, so that what it
// focuses in answer (what opened the dialog) is what a screen reader is told
// last, after the view itself.
void give_focus_back(GtkShell& shell, const std::string& label, std::function<void()> then) {
  // With the window closed or hidden there is no focus to restore, so the answer goes out at once.
  // Otherwise it waits for the idle callbacks if the window is already active, or through
  // ActiveWait if it is not. Each path hands on `then` exactly once.
  Window* window = shell.find_window(label);
  if (!window || !gtk_widget_get_visible(window->gtk)) return then();
  // Presenting is only a request to the window system, and the activation usually arrives later
  // through the loop. That is why the window may still be inactive when it is tested two lines
  // below.
  gtk_window_present(GTK_WINDOW(window->gtk));
  gtk_widget_grab_focus(GTK_WIDGET(window->view));
  if (gtk_window_is_active(GTK_WINDOW(window->gtk))) return after_focus_told(std::move(then));
  ActiveWait::start(window->gtk, std::move(then));
}

// Turns the page's filters into GTK ones. Extensions come without a dot, so "png" becomes the
// pattern "*.png". Entries of the wrong type are skipped without failing the dialog.
void add_filters(GtkFileChooser* chooser, const json::Value& options) {
  const auto* filters = options.find("filters");
  if (!filters || !filters->is_array()) return;
  for (const auto& item : filters->items()) {
    if (!item.is_object()) continue;
    auto* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, text_arg(item, "name").value_or("").c_str());
    if (const auto* extensions = item.find("extensions"); extensions && extensions->is_array())
      for (const auto& extension : extensions->items())
        if (extension.is_string())
          gtk_file_filter_add_pattern(filter, ("*." + extension.as_string()).c_str());
    // A new filter has a floating reference, which the chooser takes over, so it is not released
    // here.
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

// Serves both open and save. It returns as soon as the dialog is shown, without blocking the loop;
// the page is answered from the response handler.
void file_dialog(GtkShell& shell, Window& caller, const json::Value& args, const PageReply& reply,
                 bool save) {
  // Stands in for missing options so that the lookups below need no null checks. It lives only
  // until this function returns, which is enough because the response handler doesn't use the
  // options.
  const json::Value empty = json::Value::object();
  const auto* options = object_arg(args, "options");
  if (!options) options = &empty;
  // `directory`, like `multiple` below, is ignored for a save dialog.
  bool directory = !save && bool_arg(*options, "directory");
  auto action = save ? GTK_FILE_CHOOSER_ACTION_SAVE
                     : (directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN);
  auto title = text_arg(*options, "title").value_or(save ? "Save" : "Open");
  // The native dialog isn't a widget owned by its parent window. The reference obtained here keeps
  // it alive until the response handler releases it.
  auto* dialog = gtk_file_chooser_native_new(title.c_str(), GTK_WINDOW(caller.gtk), action, nullptr, nullptr);
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  bool multiple = !save && bool_arg(*options, "multiple");
  gtk_file_chooser_set_select_multiple(chooser, multiple);
  if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  // An existing folder is opened as it is. For a save, "/home/a/report.txt" is split into the
  // folder "/home/a" and the suggested name "report.txt", while a bare "report.txt" sets only the
  // name. An open dialog ignores a path that is not a folder.
  if (auto path = text_arg(*options, "defaultPath")) {
    // With an error code, is_directory returns false for an unreadable or missing path instead of
    // throwing.
    std::error_code ec;
    if (fs::is_directory(*path, ec)) {
      gtk_file_chooser_set_current_folder(chooser, path->c_str());
    } else if (save) {
      auto parent = fs::path(*path).parent_path();
      if (!parent.empty()) gtk_file_chooser_set_current_folder(chooser, parent.c_str());
      gtk_file_chooser_set_current_name(chooser, fs::path(*path).filename().c_str());
    }
  }
  add_filters(chooser, *options);
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(+[](GtkNativeDialog* dialog, gint response, gpointer data) {
        auto* request = static_cast<DialogRequest*>(data);
        // Stays null when the user cancels, so the page sees a resolved call with no file rather
        // than an error.
        std::string answer = "null";
        if (response == GTK_RESPONSE_ACCEPT) {
          GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
          std::string list = "[";
          std::vector<std::string> chosen;
          // Both the list and the names in it belong to the caller. Each name is copied before it
          // is freed, and the list itself is freed after the loop.
          for (GSList* item = files; item; item = item->next) {
            chosen.emplace_back(static_cast<char*>(item->data));
            list += (list.size() > 1 ? "," : "") + json_text(chosen.back());
            g_free(item->data);
          }
          g_slist_free(files);
          // The core hears of the picks before the page gets its answer, so it already knows the
          // files when the page acts on them. Save targets are reported one by one, opened files
          // as one list.
          if (request->picks && request->save) {
            for (const auto& target : chosen)
              request->picks->save_target_picked(target);
          } else if (request->picks) {
            request->picks->files_picked(chosen);
          }
          list += "]";
          // With `multiple` the page gets an array even for one file. Otherwise the brackets are
          // cut off, so ["/a/b.txt"] becomes "/a/b.txt". An empty single choice stays null.
          if (request->multiple)
            answer = list;
          else if (list != "[]")
            answer = list.substr(1, list.size() - 2);
        }
        // The reply and the answer are captured by value because the lambda may run after the
        // request has been deleted.
        give_focus_back(*request->shell, request->caller,
                        [reply = request->reply, answer = std::move(answer)] { reply.resolve(answer); });
        // Gives up the reference from file_dialog. The closure and its request may go with the
        // dialog, so nothing after this may use them.
        g_object_unref(dialog);
      }),
      new DialogRequest{reply, multiple, directory ? nullptr : &shell.core(), save, &shell, caller.label},
      [](gpointer data, GClosure*) { delete static_cast<DialogRequest*>(data); }, GConnectFlags{});
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

// --- notifications, opener, paths, log ---

void notify(GtkShell&, Window&, const json::Value& args, const PageReply& reply) {
  // Accepts both shapes, {"options":{"title":"Hi"}} and {"title":"Hi"}. When `options` is an
  // object, the outer arguments are not looked at.
  const json::Value* options = object_arg(args, "options");
  const json::Value& source = options ? *options : args;
  auto title = text_arg(source, "title");
  if (!title) return reply.reject_text("invalid args: a notification needs a `title`");
  auto body = text_arg(source, "body").value_or("");
  // The empty third argument is the click action, so clicking a page's notification runs nothing
  // here. The page is answered only when the callback reports the outcome, so the reply is
  // captured by value.
  SessionNotifications::get().show(*title, body, nullptr, [reply](std::expected<void, std::string> shown) {
    if (!shown) return reply.reject_text("the notification could not be shown: " + shown.error());
    reply.resolve("null");
  });
}

// Notifications are permitted exactly when they can be shown: a notification
// service answers on the session bus. Asked afresh each time, since a
// service may come or go while the desktop runs.
void notification_permission_granted(GtkShell&, Window&, const json::Value&, const PageReply& reply) {
  SessionNotifications::get().ask_available([reply](bool available) { reply.resolve(boolean(available)); });
}

// Answers with the permission words a page expects, and only ever "granted" or "denied".
// request_permission uses this handler too, so it asks the user nothing and just reports the
// present state.
void notification_permission_state(GtkShell&, Window&, const json::Value&, const PageReply& reply) {
  SessionNotifications::get().ask_available(
      [reply](bool available) { reply.resolve(available ? "\"granted\"" : "\"denied\""); });
}

void open_url(GtkShell& shell, Window&, const json::Value& args, const PageReply& reply) {
  auto url = text_arg(args, "url");
  if (!url) return reply.reject_text("invalid args: open_url takes `url`");
  // The permission check comes before the launch, so a refused address never reaches the desktop's
  // URI handler.
  if (!opener_may_open(shell.context().permissions, *url))
    return reply.reject_text("Not allowed to open url " + *url);
  GError* error = nullptr;
  // Success means that an application was launched for the address, not that it managed to load
  // it.
  if (!g_app_info_launch_default_for_uri(url->c_str(), nullptr, &error)) {
    std::string text = "could not open " + *url + ": " + (error ? error->message : "unknown");
    if (error) g_error_free(error);
    return reply.reject_text(text);
  }
  reply.resolve("null");
}

// Shows the folder that holds each path in the file manager.
void reveal_item_in_dir(GtkShell&, Window&, const json::Value& args, const PageReply& reply) {
  std::vector<std::string> paths;
  // A single `path` and a list in `paths` are both accepted and combined, the single one first.
  // List entries that are not strings are skipped.
  if (auto path = text_arg(args, "path")) paths.push_back(*path);
  if (const auto* list = args.find("paths"); list && list->is_array())
    for (const auto& item : list->items())
      if (item.is_string()) paths.push_back(item.as_string());
  if (paths.empty()) return reply.reject_text("invalid args: reveal_item_in_dir takes `paths`");
  // Paths are handled in order and the first failure ends the command. Folders opened before it
  // stay open even though the page gets a rejection.
  for (const auto& path : paths) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return reply.reject_text("no such file or folder: " + path);
    // For "/home/a/x.txt" this opens "/home/a"; the item itself is not selected. Going through
    // GFile gives a properly escaped URI, which a path with spaces needs.
    GFile* folder = g_file_new_for_path(fs::path(path).parent_path().c_str());
    char* uri = g_file_get_uri(folder);
    GError* error = nullptr;
    bool opened = g_app_info_launch_default_for_uri(uri, nullptr, &error);
    // Both are released before the result is examined, so the success and failure paths need no
    // cleanup of their own for them.
    g_free(uri);
    g_object_unref(folder);
    if (!opened) {
      std::string text = "could not reveal " + path + ": " + (error ? error->message : "unknown");
      if (error) g_error_free(error);
      return reply.reject_text(text);
    }
  }
  reply.resolve("null");
}

void resolve_directory(GtkShell&, Window&, const json::Value& args, const PageReply& reply) {
  const auto* directory = args.find("directory");
  // The home folder is the only base directory the front-end asks for.
  bool home = directory && ((directory->is_string() && directory->as_string() == "home") ||
                            (directory->is_number() && directory->as_unsigned() == 21));
  if (!home) return reply.reject_text("unknown base directory");
  auto path = fs::path(g_get_home_dir());
  if (auto relative = text_arg(args, "path"); relative && !relative->empty()) path /= *relative;
  // Normalising works on the text alone, without looking at the disk or following links: home
  // "/home/a" with "docs/../x" gives "/home/a/x".
  reply.resolve(json_text(path.lexically_normal().string()));
}

// Wraps a pure path function as a handler. `body` must return finished JSON, through json_text or
// boolean, because its result goes to resolve unchanged.
Handler on_path(std::function<std::string(const fs::path&)> body) {
  return [body](GtkShell&, Window&, const json::Value& args, const PageReply& reply) {
    auto path = text_arg(args, "path");
    if (!path) return reply.reject_text("invalid args: takes `path`");
    reply.resolve(body(*path));
  };
}

void join_paths(GtkShell&, Window&, const json::Value& args, const PageReply& reply) {
  const auto* paths = args.find("paths");
  if (!paths || !paths->is_array()) return reply.reject_text("invalid args: join takes `paths`");
  // Follows std::filesystem joining: "/a", "b" and "../c" give "/a/c" once normalised, and an
  // absolute entry replaces what came before it. An empty list gives an empty string.
  fs::path joined;
  for (const auto& item : paths->items())
    if (item.is_string()) joined /= item.as_string();
  reply.resolve(json_text(joined.lexically_normal().string()));
}

// The page's records join the desktop log under the webview's target.
void write_log(GtkShell&, Window& caller, const json::Value& args, const PageReply& reply) {
  // Slot 0 is only a filler, so that the page's levels 1 to 5 can index the table directly.
  static constexpr LogLevel levels[] = {LogLevel::Trace, LogLevel::Trace, LogLevel::Debug,
                                        LogLevel::Info,  LogLevel::Warn,  LogLevel::Error};
  auto level = number_arg(args, "level").value_or(3);
  // Anything outside 1 to 5 becomes 3, Info, which keeps the index within the table. Fractions are
  // cut off, so 4.7 logs as 4, Warn.
  auto index = level >= 1 && level <= 5 ? static_cast<std::size_t>(level) : 3;
  log(levels[index], "zel_desktop::webview", text_arg(args, "message").value_or(""),
      {{"window", caller.label}});
  reply.resolve("null");
}

// Built on the first call and not changed afterwards. The transparent std::less<> lets find take a
// string_view without building a string. A new command needs just an entry here, and its handler
// must answer through the reply on each path.
const std::map<std::string, Handler, std::less<>>& handlers() {
  static const std::map<std::string, Handler, std::less<>> table = {
      {"plugin:app|identifier",
       [](GtkShell& s, Window&, const json::Value&, const PageReply& r) {
         r.resolve(json_text(s.context().config.identifier));
       }},
      {"plugin:app|name", [](GtkShell& s, Window&, const json::Value&,
                             const PageReply& r) { r.resolve(json_text(s.context().package.name)); }},
      {"plugin:app|version", [](GtkShell& s, Window&, const json::Value&,
                                const PageReply& r) { r.resolve(json_text(s.context().package.version)); }},
      {"plugin:app|shell_version",
       [](GtkShell&, Window&, const json::Value&, const PageReply& r) {
         // Reports the version of the WebKitGTK library loaded at run time, not that of the
         // application.
         r.resolve(json_text(std::to_string(webkit_get_major_version()) + "." +
                             std::to_string(webkit_get_minor_version()) + "." +
                             std::to_string(webkit_get_micro_version())));
       }},
      {"plugin:app|supports_multiple_windows",
       [](GtkShell&, Window&, const json::Value&, const PageReply& r) { r.resolve("true"); }},
      {"plugin:event|listen", event_listen},
      {"plugin:event|unlisten", event_unlisten},
      {"plugin:event|emit",
       [](GtkShell& s, Window&, const json::Value& a, const PageReply& r) { event_emit(s, a, r, {}); }},
      {"plugin:event|emit_to",
       [](GtkShell& s, Window&, const json::Value& a, const PageReply& r) {
         auto target = text_arg(a, "target");
         if (!target) return r.reject_text("invalid args: emit_to takes `target`");
         event_emit(s, a, r, {*target});
       }},
      {"plugin:webview|create_webview_window", create_webview_window},
      {"plugin:webview|get_all_webviews", list_windows},
      {"plugin:window|get_all_windows", list_windows},
      {"plugin:window|close", on_window([](Window& w, const PageReply& r) {
         // GTK sends the close request from the loop later, as if the user had closed the window,
         // so the window still exists when the answer is sent.
         gtk_window_close(GTK_WINDOW(w.gtk));
         r.resolve("null");
       })},
      {"plugin:window|set_focus", on_window([](Window& w, const PageReply& r) {
         // The window may be hidden, so it is shown with its contents before it is raised.
         gtk_widget_show_all(w.gtk);
         gtk_window_present(GTK_WINDOW(w.gtk));
         r.resolve("null");
       })},
      {"plugin:window|set_title",
       [](GtkShell& s, Window& c, const json::Value& a, const PageReply& r) {
         auto title = text_arg(a, "value");
         if (!title) return r.reject_text("invalid args: set_title takes `value`");
         // Goes to window_command directly because on_window bodies don't see the arguments, and
         // this one needs `value`.
         window_command(
             [&](Window& w, const PageReply& rr) {
               gtk_window_set_title(GTK_WINDOW(w.gtk), title->c_str());
               rr.resolve("null");
             },
             s, c, a, r);
       }},
      {"plugin:window|title", on_window([](Window& w, const PageReply& r) {
         // GTK returns null for a window without a title, which must not be made into a
         // string_view.
         const char* title = gtk_window_get_title(GTK_WINDOW(w.gtk));
         r.resolve(json_text(title ? title : ""));
       })},
      {"plugin:window|is_focused", on_window([](Window& w, const PageReply& r) {
         r.resolve(boolean(gtk_window_is_active(GTK_WINDOW(w.gtk))));
       })},
      {"plugin:window|is_visible",
       on_window([](Window& w, const PageReply& r) { r.resolve(boolean(gtk_widget_get_visible(w.gtk))); })},
      {"plugin:window|is_maximized", on_window([](Window& w, const PageReply& r) {
         r.resolve(boolean(gtk_window_is_maximized(GTK_WINDOW(w.gtk))));
       })},
      {"plugin:window|scale_factor", on_window([](Window& w, const PageReply& r) {
         r.resolve(std::to_string(gtk_widget_get_scale_factor(w.gtk)));
       })},
      {"plugin:window|inner_size", on_window([](Window& w, const PageReply& r) {
         // GTK measures in logical pixels while the page is given device pixels: a view of 800 by
         // 600 at scale 2 answers 1600 by 1200. The web view is measured here, not the window.
         int scale = gtk_widget_get_scale_factor(w.gtk);
         r.resolve(size_json(gtk_widget_get_allocated_width(GTK_WIDGET(w.view)) * scale,
                             gtk_widget_get_allocated_height(GTK_WIDGET(w.view)) * scale));
       })},
      {"plugin:window|outer_size", on_window([](Window& w, const PageReply& r) {
         int width = 0, height = 0, scale = gtk_widget_get_scale_factor(w.gtk);
         gtk_window_get_size(GTK_WINDOW(w.gtk), &width, &height);
         r.resolve(size_json(width * scale, height * scale));
       })},
      {"plugin:window|start_dragging", on_window([](Window& w, const PageReply& r) {
         GdkDisplay* display = gtk_widget_get_display(w.gtk);
         GdkSeat* seat = gdk_display_get_default_seat(display);
         // The request comes from a script, so there is no button event to take the position from;
         // the pointer is asked for its root coordinates instead. The answer goes out once the
         // drag has been requested, not when it ends.
         GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
         int x = 0, y = 0;
         if (pointer) gdk_device_get_position(pointer, nullptr, &x, &y);
         gtk_window_begin_move_drag(GTK_WINDOW(w.gtk), 1, x, y, GDK_CURRENT_TIME);
         r.resolve("null");
       })},
      {"plugin:dialog|open", [](GtkShell& s, Window& c, const json::Value& a,
                                const PageReply& r) { file_dialog(s, c, a, r, false); }},
      {"plugin:dialog|save", [](GtkShell& s, Window& c, const json::Value& a,
                                const PageReply& r) { file_dialog(s, c, a, r, true); }},
      {"plugin:notification|notify", notify},
      {"plugin:notification|show", notify},
      {"plugin:notification|is_permission_granted", notification_permission_granted},
      {"plugin:notification|request_permission", notification_permission_state},
      {"plugin:notification|permission_state", notification_permission_state},
      {"plugin:opener|open_url", open_url},
      {"plugin:opener|reveal_item_in_dir", reveal_item_in_dir},
      {"plugin:path|resolve_directory", resolve_directory},
      {"plugin:path|join", join_paths},
      {"plugin:path|basename", on_path([](const fs::path& p) { return json_text(p.filename().string()); })},
      {"plugin:path|dirname", on_path([](const fs::path& p) { return json_text(p.parent_path().string()); })},
      {"plugin:path|extname", on_path([](const fs::path& p) {
         // std::filesystem keeps the dot, so "a.tar.gz" gives ".gz" and the page gets "gz". A name
         // such as ".profile" has no extension, and the empty case must be tested because
         // substr(1) on an empty string throws.
         auto extension = p.extension().string();
         return json_text(extension.empty() ? extension : extension.substr(1));
       })},
      {"plugin:path|is_absolute", on_path([](const fs::path& p) { return boolean(p.is_absolute()); })},
      {"plugin:path|normalize",
       on_path([](const fs::path& p) { return json_text(p.lexically_normal().string()); })},
      {"plugin:log|log", write_log},
  };
  return table;
}

} // namespace

// False means that no command has this exact name and `reply` was left untouched, so the caller
// still has to answer. True means only that a handler ran: it may have rejected the call, or may
// answer later, as dialogs and notifications do.
bool run_plugin_command(GtkShell& shell, Window& caller, std::string_view command, const json::Value& args,
                        const PageReply& reply) {
  auto it = handlers().find(command);
  if (it == handlers().end()) return false;
  it->second(shell, caller, args, reply);
  return true;
}

} // namespace zel::desktop::shell
