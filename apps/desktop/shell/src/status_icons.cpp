#include "zel/desktop/shell/status_icons.hpp"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include "app_notification.hpp"
#include "zel/desktop/supervision/supervision_log.hpp"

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

// Whether the StatusNotifier watcher says a host (a panel that draws the
// icons) is registered. A watcher that cannot tell counts as a host, as it
// did when the icon was made.
bool status_notifier_host_registered() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    g_clear_error(&error);
    return false;
  }
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties",
      "Get", g_variant_new("(ss)", "org.kde.StatusNotifierWatcher", "IsStatusNotifierHostRegistered"),
      G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, 1000, nullptr, &error);
  bool registered = false;
  if (reply) {
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    registered = g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
    g_variant_unref(value);
    g_variant_unref(reply);
  } else {
    // No watcher (or no answer) is no host; a watcher without the property is taken at its word.
    registered = g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY) ||
                 g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_INTERFACE) ||
                 g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD) ||
                 g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS);
  }
  g_clear_error(&error);
  g_object_unref(bus);
  return registered;
}

// Asks the watcher to show the item AppIndicator exports for `id` on this
// process's session connection. AppIndicator's object path is
// /org/ayatana/NotificationItem/ followed by the id with every byte but ASCII
// letters and digits made '_'.
void register_item_with_watcher(std::string_view id) {
  std::string path = "/org/ayatana/NotificationItem/";
  for (char c : id)
    path += g_ascii_isalnum(c) ? c : '_';
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    g_clear_error(&error);
    return;
  }
  g_dbus_connection_call(bus, "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                         "org.kde.StatusNotifierWatcher", "RegisterStatusNotifierItem",
                         g_variant_new("(s)", path.c_str()), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1,
                         nullptr, nullptr, nullptr);
  g_object_unref(bus);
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
};

class IndicatorTray final : public TrayBackend {
public:
  ~IndicatorTray() override {
    if (registration_check_) g_source_remove(registration_check_);
    if (indicator_) g_object_unref(indicator_);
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
    id_ = std::string(id);
    registration_check_ =
        g_timeout_add_seconds(kRegistrationCheckSeconds, &IndicatorTray::check_registered, this);
    return {};
  }

  // AppIndicator asks the watcher to show its item once it has both its own
  // session connection and the watcher's name; when the watcher's name is
  // seen first, it never asks (libayatana-appindicator 0.5.92: no proxy for the
  // watcher is made and nothing retries), and the window could be hidden to a
  // tray that has no icon. So a little after the start, an item the library
  // has not connected while a watcher runs is registered here, a few times
  // while the start may still be slow, then left alone.
  static constexpr guint kRegistrationCheckSeconds = 2;
  static constexpr int kRegistrationChecks = 3;
  static gboolean check_registered(gpointer self_pointer) {
    auto* self = static_cast<IndicatorTray*>(self_pointer);
    gboolean connected = FALSE;
    g_object_get(self->indicator_, "connected", &connected, nullptr);
    if (connected) {
      self->registration_check_ = 0;
      return G_SOURCE_REMOVE;
    }
    if (session_service_present("org.kde.StatusNotifierWatcher")) {
      log_line(LogLevel::Info, "zel_desktop::tray",
               "the tray icon is not connected to the tray host yet; asking the host to show it");
      register_item_with_watcher(self->id_);
    }
    if (++self->registration_checks_ >= kRegistrationChecks) {
      self->registration_check_ = 0;
      return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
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
  // Asked afresh each time: a panel may come or go while the desktop runs.
  bool shown() override { return indicator_ && status_notifier_host_registered(); }

private:
  // AppIndicator takes icons by file: each face is written once as a PNG.
  std::expected<std::string, std::string> face_file(const RgbaImage& face) {
    std::uint64_t hash = 1469598103934665603ull;
    for (auto b : face.pixels)
      hash = (hash ^ b) * 1099511628211ull;
    std::lock_guard lock(mutex_);
    if (auto it = files_.find(hash); it != files_.end()) return it->second;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    fs::path dir = fs::path(runtime && *runtime ? runtime : g_get_tmp_dir()) /
                   ("zel-tray-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::create_directories(dir, ec);
    fs::permissions(dir, fs::perms::owner_all, ec);
    fs::path file = dir / ("face-" + std::to_string(hash) + ".png");
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(face.pixels.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                 static_cast<int>(face.width), static_cast<int>(face.height),
                                                 static_cast<int>(face.width * 4), nullptr, nullptr);
    GError* error = nullptr;
    gboolean saved = gdk_pixbuf_save(pixbuf, file.c_str(), "png", &error, nullptr);
    g_object_unref(pixbuf);
    if (!saved) {
      std::string message = error ? error->message : "unknown error";
      g_clear_error(&error);
      return std::unexpected("could not write the tray icon: " + message);
    }
    files_[hash] = file.string();
    return file.string();
  }

  AppIndicator* indicator_ = nullptr;
  std::string id_;
  guint registration_check_ = 0;
  int registration_checks_ = 0;
  std::function<void(std::string)> on_menu_;
  std::map<std::string, GtkWidget*> items_;
  std::mutex mutex_;
  std::map<std::uint64_t, std::string> files_;
};

class NoNotifications final : public NotificationPresenter {
public:
  void show(const Notification&) override {}
};

class LibnotifyPresenter final : public NotificationPresenter {
public:
  void show(const Notification& notification) override {
    on_gtk_loop([notification] {
      NotifyNotification* shown = shell::new_app_notification(notification.title, notification.body);
      GError* error = nullptr;
      if (!notify_notification_show(shown, &error)) {
        log_line(LogLevel::Warn, "zel_desktop::notify", "notification show failed",
                 {{"error", error ? error->message : "unknown error"}});
      }
      g_clear_error(&error);
      g_object_unref(shown);
    });
  }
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
