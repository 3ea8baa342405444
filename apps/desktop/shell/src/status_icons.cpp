#include "zel/desktop/shell/status_icons.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include "app_notification.hpp"
#include "zel/desktop/supervision/supervision_log.hpp"
#include "zel/platform/private_dir.hpp"
#include "zel/platform/replace_file.hpp"

namespace zel::desktop {

namespace fs = std::filesystem;

namespace {

// True when `name` has an owner on the session bus (or can be started).
bool session_service_present(const char* name) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    g_clear_error(&error);
    return false;
  }
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
  gboolean owned = FALSE;
  if (reply) {
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
  }
  g_clear_error(&error);
  g_object_unref(bus);
  return owned;
}

constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";

// What the StatusNotifier watcher says about the desktop's own icon.
struct WatcherView {
  bool answered = false;   // a watcher runs and told its properties
  bool host = false;       // a host (a panel that draws the icons) is registered
  bool lists_item = false; // RegisteredStatusNotifierItems holds the icon
};

// The icon is listed as its connection's unique name followed by its object
// path; a watcher that keeps only the bus name lists the name alone.
bool lists_item(GVariant* items, std::string_view unique_name, std::string_view item_path) {
  const std::string full = std::string(unique_name) + std::string(item_path);
  GVariantIter iter;
  g_variant_iter_init(&iter, items);
  const char* entry = nullptr;
  while (g_variant_iter_next(&iter, "&s", &entry)) {
    if (!unique_name.empty() && (entry == full || entry == unique_name)) return true;
  }
  return false;
}

// Reads the reply of Properties.GetAll on the watcher's interface. A watcher
// without IsStatusNotifierHostRegistered is taken at its word that a host
// runs; without RegisteredStatusNotifierItems nothing confirms the icon.
WatcherView read_watcher_view(GVariant* reply, std::string_view unique_name, std::string_view item_path) {
  WatcherView view{.answered = true, .host = true};
  GVariant* properties = g_variant_get_child_value(reply, 0);
  if (GVariant* host =
          g_variant_lookup_value(properties, "IsStatusNotifierHostRegistered", G_VARIANT_TYPE_BOOLEAN)) {
    view.host = g_variant_get_boolean(host);
    g_variant_unref(host);
  }
  if (GVariant* items =
          g_variant_lookup_value(properties, "RegisteredStatusNotifierItems", G_VARIANT_TYPE("as"))) {
    view.lists_item = lists_item(items, unique_name, item_path);
    g_variant_unref(items);
  }
  g_variant_unref(properties);
  return view;
}

GVariant* watcher_properties_request() {
  return g_variant_new("(s)", "org.kde.StatusNotifierWatcher");
}

// AppIndicator exports its item at /org/ayatana/NotificationItem/ followed by
// the id with every byte but ASCII letters and digits made '_'.
std::string indicator_item_path(std::string_view id) {
  std::string path = "/org/ayatana/NotificationItem/";
  for (char c : id)
    path += g_ascii_isalnum(c) ? c : '_';
  return path;
}

// Asks the watcher to show the item at `item_path` on `bus`.
void register_item_with_watcher(GDBusConnection* bus, const std::string& item_path) {
  g_dbus_connection_call(bus, kWatcherName, kWatcherPath, "org.kde.StatusNotifierWatcher",
                         "RegisterStatusNotifierItem", g_variant_new("(s)", item_path.c_str()), nullptr,
                         G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr, nullptr);
}

// Runs `work` on the GTK loop.
template <class F> void on_gtk_loop(F work) {
  auto* boxed = new F(std::move(work));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<F*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<F*>(data); });
}

// Runs `work` on the GTK loop and waits for it (directly when already there).
template <class R, class F> R on_gtk_loop_and_wait(F work) {
  if (g_main_context_is_owner(g_main_context_default())) return work();
  std::promise<R> done;
  auto result = done.get_future();
  on_gtk_loop([&done, &work] { done.set_value(work()); });
  return result.get();
}

class NoTray final : public TrayBackend {
public:
  std::expected<void, std::string> create(std::string_view, const std::vector<TrayMenuEntry>&,
                                          const RgbaImage&, const std::string&,
                                          std::function<void(std::string)>) override {
    return {};
  }
  void set_image(const RgbaImage&) override {}
  void set_tooltip(const std::string&) override {}
  void set_label(std::string_view, const std::string&) override {}
  void set_enabled(std::string_view, bool) override {}
  bool shown() override { return false; }
  bool shown_within(std::chrono::milliseconds) override { return false; }
};

class IndicatorTray final : public TrayBackend {
public:
  ~IndicatorTray() override {
    if (registration_check_) g_source_remove(registration_check_);
    if (pending_) g_cancellable_cancel(pending_);
    if (indicator_) g_object_unref(indicator_);
    if (pending_) g_object_unref(pending_);
    if (bus_) g_object_unref(bus_);
  }

  std::expected<void, std::string> create(std::string_view id, const std::vector<TrayMenuEntry>& menu,
                                          const RgbaImage& face, const std::string& tooltip,
                                          std::function<void(std::string)> on_menu) override {
    using Result = std::expected<void, std::string>;
    return on_gtk_loop_and_wait<Result>(
        [&] { return create_here(id, menu, face, tooltip, std::move(on_menu)); });
  }

private:
  std::expected<void, std::string> create_here(std::string_view id, const std::vector<TrayMenuEntry>& menu,
                                               const RgbaImage& face, const std::string& tooltip,
                                               std::function<void(std::string)> on_menu) {
    // AppIndicator exports its item on this same shared connection.
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus_) return std::unexpected(std::string("could not create the tray icon: no session bus"));
    on_menu_ = std::move(on_menu);
    auto icon = face_file(face);
    if (!icon) return std::unexpected(icon.error());
    indicator_ =
        app_indicator_new(std::string(id).c_str(), icon->c_str(), APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
    if (!indicator_) return std::unexpected(std::string("could not create the tray icon"));
    GtkWidget* gtk_menu = gtk_menu_new();
    for (const auto& entry : menu) {
      GtkWidget* item = entry.id.empty() ? gtk_separator_menu_item_new()
                                         : gtk_menu_item_new_with_label(entry.label.c_str());
      if (!entry.id.empty()) {
        gtk_widget_set_sensitive(item, entry.enabled);
        items_[entry.id] = item;
        g_object_set_data_full(G_OBJECT(item), "zel-id", g_strdup(entry.id.c_str()), g_free);
        g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem* clicked, gpointer self) {
                           auto* tray = static_cast<IndicatorTray*>(self);
                           const char* clicked_id =
                               static_cast<const char*>(g_object_get_data(G_OBJECT(clicked), "zel-id"));
                           if (tray->on_menu_ && clicked_id) tray->on_menu_(clicked_id);
                         }),
                         this);
      }
      gtk_menu_shell_append(GTK_MENU_SHELL(gtk_menu), item);
    }
    gtk_widget_show_all(gtk_menu);
    app_indicator_set_menu(indicator_, GTK_MENU(gtk_menu));
    // AppIndicator has no tooltip; its title is what hosts show on hover.
    app_indicator_set_title(indicator_, tooltip.c_str());
    app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_ACTIVE);
    item_path_ = indicator_item_path(id);
    pending_ = g_cancellable_new();
    schedule_listing_check(kFirstCheckSeconds);
    return {};
  }

  // AppIndicator asks the watcher to show its item once it has both its own
  // session connection and the watcher's name; when the watcher's name is
  // seen first, it never asks (libayatana-appindicator 0.5.92: no proxy for the
  // watcher is made and nothing retries), and a watcher may take an item and
  // still not list it. So the desktop looks at the watcher's list itself:
  // while a watcher runs and does not list the icon, it asks again, each time
  // waiting twice as long (up to a minute); once listed it looks once a
  // minute, so that a panel that restarts and forgets the icon is asked again.
  static constexpr guint kFirstCheckSeconds = 2;
  static constexpr guint kLongestCheckSeconds = 60;

  void schedule_listing_check(guint seconds) {
    check_seconds_ = seconds;
    registration_check_ = g_timeout_add_seconds(seconds, &IndicatorTray::check_listing, this);
  }

  static gboolean check_listing(gpointer self_pointer) {
    auto* self = static_cast<IndicatorTray*>(self_pointer);
    self->registration_check_ = 0;
    g_dbus_connection_call(self->bus_, kWatcherName, kWatcherPath, "org.freedesktop.DBus.Properties",
                           "GetAll", watcher_properties_request(), G_VARIANT_TYPE("(a{sv})"),
                           G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000, self->pending_, &IndicatorTray::on_listing,
                           self);
    return G_SOURCE_REMOVE;
  }

  static void on_listing(GObject* bus, GAsyncResult* result, gpointer self_pointer) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
      // The tray is gone: `self_pointer` is no more.
      g_error_free(error);
      return;
    }
    g_clear_error(&error);
    auto* self = static_cast<IndicatorTray*>(self_pointer);
    WatcherView view;
    if (reply) {
      view = read_watcher_view(reply, self->unique_name(), self->item_path_);
      g_variant_unref(reply);
    }
    if (view.lists_item) {
      self->listed_ = true;
      self->asked_ = false;
      self->schedule_listing_check(kLongestCheckSeconds);
      return;
    }
    if (view.answered) {
      if (!self->asked_) {
        log_line(LogLevel::Info, "zel_desktop::tray",
                 "the tray host does not list the tray icon; asking it to show the icon");
      }
      self->asked_ = true;
      register_item_with_watcher(self->bus_, self->item_path_);
    }
    // An icon the host has just dropped is asked for soon; each later ask waits longer.
    const guint next =
        self->listed_ ? kFirstCheckSeconds : std::min(self->check_seconds_ * 2, kLongestCheckSeconds);
    self->listed_ = false;
    self->schedule_listing_check(next);
  }

  std::string_view unique_name() const {
    const char* name = g_dbus_connection_get_unique_name(bus_);
    return name ? name : "";
  }

  // Asks the watcher now, from any thread.
  WatcherView watcher_view() {
    if (!bus_) return {};
    GVariant* reply =
        g_dbus_connection_call_sync(bus_, kWatcherName, kWatcherPath, "org.freedesktop.DBus.Properties",
                                    "GetAll", watcher_properties_request(), G_VARIANT_TYPE("(a{sv})"),
                                    G_DBUS_CALL_FLAGS_NO_AUTO_START, 1000, nullptr, nullptr);
    if (!reply) return {};
    WatcherView view = read_watcher_view(reply, unique_name(), item_path_);
    g_variant_unref(reply);
    return view;
  }

public:
  void set_image(const RgbaImage& face) override {
    auto icon = face_file(face);
    if (!icon) return;
    on_gtk_loop([this, path = *icon] { app_indicator_set_icon_full(indicator_, path.c_str(), "zel"); });
  }
  void set_tooltip(const std::string& tooltip) override {
    on_gtk_loop([this, tooltip] { app_indicator_set_title(indicator_, tooltip.c_str()); });
  }
  void set_label(std::string_view id, const std::string& label) override {
    on_gtk_loop([this, id = std::string(id), label] {
      if (auto it = items_.find(id); it != items_.end())
        gtk_menu_item_set_label(GTK_MENU_ITEM(it->second), label.c_str());
    });
  }
  void set_enabled(std::string_view id, bool enabled) override {
    on_gtk_loop([this, id = std::string(id), enabled] {
      if (auto it = items_.find(id); it != items_.end()) gtk_widget_set_sensitive(it->second, enabled);
    });
  }
  // Asked afresh each time: a panel may come, go or drop the icon while the desktop runs.
  bool shown() override {
    if (!indicator_) return false;
    const WatcherView view = watcher_view();
    return view.host && view.lists_item;
  }
  bool shown_within(std::chrono::milliseconds limit) override {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (indicator_) {
      const WatcherView view = watcher_view();
      if (!view.answered) return false;
      if (view.host && view.lists_item) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

private:
  // AppIndicator takes icons by file: each face is written once as a PNG, in
  // a folder of the desktop's own that goes with the tray.
  std::expected<std::string, std::string> face_file(const RgbaImage& face) {
    std::uint64_t hash = 1469598103934665603ull;
    for (auto b : face.pixels)
      hash = (hash ^ b) * 1099511628211ull;
    std::lock_guard lock(mutex_);
    if (auto it = files_.find(hash); it != files_.end()) return it->second;
    if (!faces_dir_) {
      auto made = make_faces_dir();
      if (!made) return std::unexpected("could not write the tray icon: " + made.error().message());
      faces_dir_.emplace(std::move(*made));
    }
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(face.pixels.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                 static_cast<int>(face.width), static_cast<int>(face.height),
                                                 static_cast<int>(face.width * 4), nullptr, nullptr);
    gchar* png = nullptr;
    gsize png_size = 0;
    GError* error = nullptr;
    gboolean encoded = gdk_pixbuf_save_to_buffer(pixbuf, &png, &png_size, "png", &error, nullptr);
    g_object_unref(pixbuf);
    if (!encoded) {
      std::string message = error ? error->message : "unknown error";
      g_clear_error(&error);
      return std::unexpected("could not write the tray icon: " + message);
    }
    // Written beside and renamed into place: a link at the name is replaced, never written through.
    const fs::path file = faces_dir_->path() / ("face-" + std::to_string(hash) + ".png");
    auto written =
        platform::replace_file_contents(file, std::string_view(png, png_size), ".face-", ".part", 0600);
    g_free(png);
    if (!written) return std::unexpected("could not write the tray icon: " + written.error().code.message());
    files_[hash] = file.string();
    return file.string();
  }

  // The user's runtime folder when there is one, else the temporary one.
  static std::expected<platform::PrivateTempDir, std::error_code> make_faces_dir() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
      if (auto made = platform::PrivateTempDir::create(runtime, "zel-tray-")) return made;
    }
    return platform::PrivateTempDir::create(g_get_tmp_dir(), "zel-tray-");
  }

  GDBusConnection* bus_ = nullptr;
  AppIndicator* indicator_ = nullptr;
  std::string item_path_;
  GCancellable* pending_ = nullptr; // the watcher calls in flight
  guint registration_check_ = 0;
  guint check_seconds_ = kFirstCheckSeconds;
  bool listed_ = false; // at the last check
  bool asked_ = false;  // since the icon was last listed (logged once)
  std::function<void(std::string)> on_menu_;
  std::map<std::string, GtkWidget*> items_;
  std::mutex mutex_;
  std::map<std::uint64_t, std::string> files_;
  std::optional<platform::PrivateTempDir> faces_dir_;
};

class NoNotifications final : public NotificationPresenter {
public:
  void show(const Notification&) override {}
};

class LibnotifyPresenter final : public NotificationPresenter {
public:
  void show(const Notification& notification) override {
    on_gtk_loop([notification, opened = opened_] {
      NotifyNotification* shown = shell::new_app_notification(notification.title, notification.body);
      const bool clickable = notification.chat && opened;
      if (clickable) {
        // The default action is what a click on the notification's body does.
        notify_notification_add_action(shown, "default", "Open", &LibnotifyPresenter::activated,
                                       new Click{*notification.chat, opened}, &LibnotifyPresenter::release);
        // A click reaches the notification object only while it lives: it is
        // released once the service closes the notification.
        g_signal_connect(shown, "closed",
                         G_CALLBACK(+[](NotifyNotification* closed, gpointer) { g_object_unref(closed); }),
                         nullptr);
      }
      GError* error = nullptr;
      const bool ok = notify_notification_show(shown, &error);
      if (!ok) {
        log_line(LogLevel::Warn, "zel_desktop::notify", "notification show failed",
                 {{"error", error ? error->message : "unknown error"}});
      }
      g_clear_error(&error);
      if (!clickable || !ok) g_object_unref(shown);
    });
  }

private:
  struct Click {
    OpenChat chat;
    OpenChatHandler opened;
  };
  static void activated(NotifyNotification*, char*, gpointer data) {
    const auto* click = static_cast<const Click*>(data);
    click->opened(click->chat);
  }
  static void release(gpointer data) { delete static_cast<Click*>(data); }
};

} // namespace

std::unique_ptr<TrayBackend> make_indicator_tray() {
  if (!session_service_present("org.kde.StatusNotifierWatcher")) {
    log_line(LogLevel::Info, "zel_desktop::tray",
             "no tray host on this session; running without a tray icon");
    return std::make_unique<NoTray>();
  }
  return std::make_unique<IndicatorTray>();
}

std::unique_ptr<NotificationPresenter> make_notification_presenter() {
  // Asking for the server's identity starts an activatable service, or fails without one.
  if (!notify_init("zel") || !notify_get_server_info(nullptr, nullptr, nullptr, nullptr)) {
    log_line(LogLevel::Info, "zel_desktop::notify",
             "no notification service on this session; notifications are off");
    return std::make_unique<NoNotifications>();
  }
  return std::make_unique<LibnotifyPresenter>();
}

} // namespace zel::desktop
