#include "status_notifier_item.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>
#include <libdbusmenu-glib/dbusmenu-glib.h>

#include "dbus_text.hpp"
#include "dbusmenu_label.hpp"
#include "host_sight.hpp"
#include "loop_post.hpp"
#include "watcher_view.hpp"
#include "zel/desktop/supervision/supervision_log.hpp"
#include "zel/platform/private_dir.hpp"
#include "zel/platform/replace_file.hpp"

namespace zel::desktop::shell {

namespace fs = std::filesystem;

namespace {

constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";

// The item's properties, methods and signals as hosts read them. ItemIsMenu:
// the icon has no click action of its own, so a host opens the menu.
constexpr const char* kItemXml = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg type="i" direction="in"/><arg type="i" direction="in"/></method>
    <method name="Activate"><arg type="i" direction="in"/><arg type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg type="i" direction="in"/><arg type="i" direction="in"/></method>
    <method name="Scroll"><arg type="i" direction="in"/><arg type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg type="s"/></signal>
  </interface>
</node>)xml";

GVariant* watcher_properties_request() {
  return g_variant_new("(s)", kWatcherName);
}

// Runs `work` on the GTK loop and waits for it (directly when already there);
// for other threads only.
template <class R, class F> R on_loop_and_wait(F work) {
  if (g_main_context_is_owner(g_main_context_default())) return work();
  std::promise<R> done;
  auto result = done.get_future();
  post_to_loop([&done, &work] { done.set_value(work()); });
  return result.get();
}

class StatusNotifierTray final : public TrayBackend {
public:
  StatusNotifierTray() = default;

  ~StatusNotifierTray() override {
    if (watch_) g_bus_unwatch_name(watch_);
    if (host_names_) g_dbus_connection_signal_unsubscribe(bus_, host_names_);
    if (watcher_signals_) g_dbus_connection_signal_unsubscribe(bus_, watcher_signals_);
    if (host_check_) g_source_remove(host_check_);
    if (watcher_return_) g_source_remove(watcher_return_);
    if (listing_check_) g_source_remove(listing_check_);
    if (register_retry_) g_source_remove(register_retry_);
    for (const auto& [source, wait] : shown_waits_)
      g_source_remove(source);
    if (pending_) {
      g_cancellable_cancel(pending_);
      g_object_unref(pending_);
    }
    if (registration_) g_dbus_connection_unregister_object(bus_, registration_);
    if (menu_server_) g_object_unref(menu_server_);
    if (menu_root_) g_object_unref(menu_root_);
    if (node_) g_dbus_node_info_unref(node_);
    if (bus_) g_object_unref(bus_);
  }

  std::expected<void, std::string> create(std::string_view id, const std::vector<TrayMenuEntry>& menu,
                                          const RgbaImage& face, const std::string& tooltip,
                                          std::function<void(std::string)> on_menu) override {
    using Result = std::expected<void, std::string>;
    return on_loop_and_wait<Result>([&] { return create_here(id, menu, face, tooltip, std::move(on_menu)); });
  }

  void set_image(const RgbaImage& face) override {
    auto icon = face_file(face);
    if (!icon) return;
    post_to_loop([this, path = *icon] {
      icon_path_ = valid_utf8(path);
      tell_change({"NewIcon"});
    });
  }
  void set_tooltip(const std::string& tooltip) override {
    post_to_loop([this, tooltip] {
      tooltip_ = valid_utf8(tooltip);
      tell_change({"NewTitle", "NewToolTip"});
    });
  }
  void set_label(std::string_view id, const std::string& label) override {
    post_to_loop([this, id = std::string(id), label] {
      if (auto it = items_.find(id); it != items_.end())
        dbusmenu_menuitem_property_set(it->second, DBUSMENU_MENUITEM_PROP_LABEL,
                                       valid_utf8(dbusmenu_label(label)).c_str());
    });
  }
  void set_enabled(std::string_view id, bool enabled) override {
    post_to_loop([this, id = std::string(id), enabled] {
      if (auto it = items_.find(id); it != items_.end())
        dbusmenu_menuitem_property_set_bool(it->second, DBUSMENU_MENUITEM_PROP_ENABLED, enabled);
    });
  }
  // Asked afresh each time: a watcher may come, go or drop the icon, and a
  // host may come or go, while the desktop runs.
  void ask_shown(std::function<void(bool)> answer) override {
    post_to_loop([this, answer = std::move(answer)]() mutable {
      if (!registration_) return answer(false);
      ask_watcher([this, answer = std::move(answer)](const WatcherView& view) { answer(drawn_now(view)); });
    });
  }
  void when_shown(std::chrono::milliseconds limit, std::function<void(bool)> answer) override {
    post_to_loop([this, deadline = std::chrono::steady_clock::now() + limit, answer = std::move(answer)] {
      wait_shown(deadline, answer);
    });
  }
  void when_lost(std::function<void()> lost) override {
    post_to_loop([this, lost = std::move(lost)] { on_lost_ = lost; });
  }

private:
  std::expected<void, std::string> create_here(std::string_view id, const std::vector<TrayMenuEntry>& menu,
                                               const RgbaImage& face, const std::string& tooltip,
                                               std::function<void(std::string)> on_menu) {
    auto icon = face_file(face);
    if (!icon) return std::unexpected(icon.error());
    id_ = valid_utf8(std::string(id));
    icon_path_ = valid_utf8(*icon);
    tooltip_ = valid_utf8(tooltip);
    on_menu_ = std::move(on_menu);

    menu_root_ = dbusmenu_menuitem_new();
    for (const auto& entry : menu) {
      DbusmenuMenuitem* item = dbusmenu_menuitem_new();
      if (entry.id.empty()) {
        dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_TYPE, DBUSMENU_CLIENT_TYPES_SEPARATOR);
      } else {
        dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_LABEL,
                                       valid_utf8(dbusmenu_label(entry.label)).c_str());
        dbusmenu_menuitem_property_set_bool(item, DBUSMENU_MENUITEM_PROP_ENABLED, entry.enabled);
        g_object_set_data_full(G_OBJECT(item), "zel-id", g_strdup(entry.id.c_str()), g_free);
        g_signal_connect(item, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED,
                         G_CALLBACK(+[](DbusmenuMenuitem* clicked, guint, gpointer self) {
                           auto* tray = static_cast<StatusNotifierTray*>(self);
                           const char* clicked_id =
                               static_cast<const char*>(g_object_get_data(G_OBJECT(clicked), "zel-id"));
                           if (tray->on_menu_ && clicked_id) tray->on_menu_(clicked_id);
                         }),
                         this);
        items_[entry.id] = item;
      }
      dbusmenu_menuitem_child_append(menu_root_, item);
      g_object_unref(item); // the root holds it
    }

    pending_ = g_cancellable_new();
    // Joined without waiting: a bus that never answers its Hello would hold the loop up. Until it
    // is joined the icon is shown nowhere; what changes meanwhile is what it shows once it is.
    joining_ = true;
    g_bus_get(G_BUS_TYPE_SESSION, pending_, &StatusNotifierTray::on_bus, this);
    return {};
  }

  static void on_bus(GObject*, GAsyncResult* result, gpointer self_pointer) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_finish(result, &error);
    const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    g_clear_error(&error);
    if (cancelled) return; // the tray is gone: `self_pointer` is no more
    auto* self = static_cast<StatusNotifierTray*>(self_pointer);
    self->joining_ = false;
    if (!bus) {
      log_line(LogLevel::Info, "zel_desktop::tray", "no session bus; running without a tray icon");
      return;
    }
    self->bus_ = bus;
    if (auto shown = self->show_on_bus(); !shown)
      log_line(LogLevel::Warn, "zel_desktop::tray", "the tray icon could not be shown",
               {{"error", shown.error()}});
  }

  std::expected<void, std::string> show_on_bus() {
    node_ = g_dbus_node_info_new_for_xml(kItemXml, nullptr);
    static const GDBusInterfaceVTable vtable{
        &StatusNotifierTray::method_called, &StatusNotifierTray::property, nullptr, {}};
    GError* error = nullptr;
    registration_ = g_dbus_connection_register_object(bus_, kItemPath, node_->interfaces[0], &vtable, this,
                                                      nullptr, &error);
    if (!registration_) {
      std::string message = error ? error->message : "unknown error";
      g_clear_error(&error);
      return std::unexpected("could not create the tray icon: " + message);
    }
    menu_server_ = dbusmenu_server_new(kMenuPath);
    dbusmenu_server_set_root(menu_server_, menu_root_);
    follow_hosts();
    // Called at once when a watcher runs now, and each time one appears later.
    watch_ = g_bus_watch_name_on_connection(bus_, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                            &StatusNotifierTray::watcher_appeared,
                                            &StatusNotifierTray::watcher_vanished, this, nullptr);
    return {};
  }

  // A panel's host may leave while the watcher stays: some watchers say so
  // (StatusNotifierHostUnregistered, PropertiesChanged), others only answer
  // differently when asked, so a host's bus name that goes is a cue to ask.
  // Hosts go by any name (see HostSight), so every name that leaves is
  // heard, from the start: one that read the icon a moment ago is not missed.
  // The watcher's signals are matched by its current owner, not its name.
  void follow_hosts() {
    host_names_ = g_dbus_connection_signal_subscribe(
        bus_, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus",
        nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &StatusNotifierTray::name_owner_changed, this, nullptr);
    watcher_signals_ = g_dbus_connection_signal_subscribe(bus_, nullptr, nullptr, nullptr, kWatcherPath,
                                                          nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                          &StatusNotifierTray::watcher_signal, this, nullptr);
  }

  static void name_owner_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                 GVariant* parameters, gpointer self_pointer) {
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sss)"))) return;
    const char *name = nullptr, *old_owner = nullptr, *new_owner = nullptr;
    g_variant_get(parameters, "(&s&s&s)", &name, &old_owner, &new_owner);
    auto* self = static_cast<StatusNotifierTray*>(self_pointer);
    if (!*new_owner && self->sight_.left(name)) self->check_host_soon();
  }

  static void watcher_signal(GDBusConnection*, const gchar* sender, const gchar*, const gchar* interface,
                             const gchar* member, GVariant* parameters, gpointer self_pointer) {
    auto* self = static_cast<StatusNotifierTray*>(self_pointer);
    if (self->sight_.watcher().empty() || !sender || self->sight_.watcher() != sender || !interface ||
        !member)
      return;
    const std::string_view signal(member);
    if (std::string_view(interface) == kWatcherName && signal == "StatusNotifierHostUnregistered")
      return self->check_host_soon();
    if (std::string_view(interface) != "org.freedesktop.DBus.Properties" || signal != "PropertiesChanged")
      return;
    switch (read_host_flag_change(parameters)) {
    case HostFlagChange::Unregistered:
      if (self->drawn_now(WatcherView{.answered = true})) return;
      return self->lost("the tray's watcher says no tray host is registered");
    case HostFlagChange::Invalidated:
      return self->check_host_soon();
    case HostFlagChange::Registered:
    case HostFlagChange::Unsaid:
      return;
    }
  }

  // The watcher is asked a moment after the cue (a watcher may hear of a
  // host's going after the icon does) and once more a little later; an
  // answer of no host, or none at all, means no panel shows the icon unless
  // a connection still reads it as a host does.
  static constexpr guint kHostCheckMilliseconds[] = {250, 2000};
  void check_host_soon() {
    if (watcher_return_) return; // the watcher is gone: its return decides
    host_checks_done_ = 0;
    if (!host_check_)
      host_check_ = g_timeout_add(kHostCheckMilliseconds[0], &StatusNotifierTray::check_host, this);
  }
  static gboolean check_host(gpointer self_pointer) {
    auto* self = static_cast<StatusNotifierTray*>(self_pointer);
    self->host_check_ = 0;
    self->ask_watcher([self](const WatcherView& view) {
      if (self->watcher_return_) return; // the watcher went meanwhile: its return decides
      if (!self->drawn_now(view))
        return self->lost(view.answered ? "a tray host left and none is registered with the watcher"
                                        : "a tray host left and the tray's watcher does not answer");
      if (++self->host_checks_done_ < std::size(kHostCheckMilliseconds) && !self->host_check_)
        self->host_check_ = g_timeout_add(kHostCheckMilliseconds[self->host_checks_done_] -
                                              kHostCheckMilliseconds[self->host_checks_done_ - 1],
                                          &StatusNotifierTray::check_host, self);
    });
    return G_SOURCE_REMOVE;
  }

  // A watcher that goes may be restarting: a panel's host that stays reads
  // the icon again once the new one lists it (or registers with it). Only one
  // that is not back with a host by then counts as the icon gone, early
  // enough that a hidden window is shown again within a few seconds.
  static constexpr guint kWatcherReturnMilliseconds = 3000;
  static gboolean check_watcher_returned(gpointer self_pointer) {
    auto* self = static_cast<StatusNotifierTray*>(self_pointer);
    self->watcher_return_ = 0;
    if (self->sight_.watcher().empty()) {
      self->lost("the tray's watcher left and has not come back");
    } else {
      self->ask_watcher([self](const WatcherView& view) {
        if (!self->watcher_return_ && !self->drawn_now(view))
          self->lost("the tray's watcher came back with no tray host");
      });
    }
    return G_SOURCE_REMOVE;
  }

  void lost(std::string_view why) {
    if (host_check_) g_source_remove(host_check_);
    if (watcher_return_) g_source_remove(watcher_return_);
    host_check_ = watcher_return_ = 0;
    log_line(LogLevel::Info, "zel_desktop::tray", "the tray icon may be shown nowhere",
             {{"why", std::string(why)}});
    if (on_lost_) on_lost_();
  }

  static void method_called(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                            GVariant*, GDBusMethodInvocation* invocation, gpointer) {
    // No click of the icon does anything of its own: the host shows the menu.
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  static GVariant* property(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                            const gchar* name, GError** error, gpointer self_pointer) {
    auto* self = static_cast<StatusNotifierTray*>(self_pointer);
    self->sight_.read_by(sender ? sender : "", HostSight::Clock::now());
    const std::string_view property(name);
    if (property == "Category") return g_variant_new_string("ApplicationStatus");
    if (property == "Id") return g_variant_new_string(self->id_.c_str());
    // Hosts that read no ToolTip show the title on hover.
    if (property == "Title") return g_variant_new_string(self->tooltip_.c_str());
    if (property == "Status") return g_variant_new_string("Active");
    if (property == "IconName") return g_variant_new_string(self->icon_path_.c_str());
    if (property == "ToolTip") {
      return g_variant_new("(s@a(iiay)ss)", "", g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0),
                           self->tooltip_.c_str(), "");
    }
    if (property == "ItemIsMenu") return g_variant_new_boolean(TRUE);
    if (property == "Menu") return g_variant_new_object_path(kMenuPath);
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", name);
    return nullptr;
  }

  // Tells hosts what changed, which asks each one that draws the icon to read it again.
  void tell_change(std::initializer_list<const char*> signals) {
    if (!registration_) return;
    for (const char* signal : signals)
      g_dbus_connection_emit_signal(bus_, nullptr, kItemPath, kItemInterface, signal, nullptr, nullptr);
    sight_.asked(HostSight::Clock::now());
  }

  // A watcher that appears (or a new one that takes the name) is asked at
  // once; whether it lists the icon is then checked on the timer below.
  static void watcher_appeared(GDBusConnection*, const gchar*, const gchar* owner, gpointer self_pointer) {
    auto* self = static_cast<StatusNotifierTray*>(self_pointer);
    self->sight_.watcher_appeared(owner ? owner : "");
    self->listed_ = false;
    self->asked_ = false;
    self->register_retries_left_ = kRegisterRetries;
    self->register_with_watcher();
    self->schedule_listing_check(kFirstCheckSeconds);
  }
  static void watcher_vanished(GDBusConnection*, const gchar*, gpointer self_pointer) {
    auto* self = static_cast<StatusNotifierTray*>(self_pointer);
    if (self->listing_check_) g_source_remove(self->listing_check_);
    if (self->register_retry_) g_source_remove(self->register_retry_);
    self->listing_check_ = self->register_retry_ = 0;
    self->listed_ = false;
    self->host_registered_ = false;
    if (self->sight_.watcher_vanished() && !self->watcher_return_) {
      if (self->host_check_) g_source_remove(self->host_check_);
      self->host_check_ = 0;
      self->watcher_return_ =
          g_timeout_add(kWatcherReturnMilliseconds, &StatusNotifierTray::check_watcher_returned, self);
    }
  }

  // A watcher that lists the icon tells its hosts, which read it again.
  void register_with_watcher() {
    sight_.asked(HostSight::Clock::now());
    g_dbus_connection_call(bus_, kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
                           g_variant_new("(s)", kItemPath), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000,
                           pending_, &StatusNotifierTray::on_registered, this);
  }

  // A watcher may own its name a moment before it serves its object (the
  // call then fails): the icon asks again shortly, for a few seconds.
  static constexpr guint kRegisterRetryMilliseconds = 250;
  static constexpr int kRegisterRetries = 20;

  static void on_registered(GObject* bus, GAsyncResult* result, gpointer self_pointer) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
    if (reply) g_variant_unref(reply);
    if (!error) return;
    const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    g_error_free(error);
    if (cancelled) return; // the tray is gone: `self_pointer` is no more
    auto* self = static_cast<StatusNotifierTray*>(self_pointer);
    if (self->register_retries_left_ <= 0 || self->register_retry_) return;
    --self->register_retries_left_;
    self->register_retry_ =
        g_timeout_add(kRegisterRetryMilliseconds, &StatusNotifierTray::retry_register, self);
  }

  static gboolean retry_register(gpointer self_pointer) {
    auto* self = static_cast<StatusNotifierTray*>(self_pointer);
    self->register_retry_ = 0;
    self->register_with_watcher();
    return G_SOURCE_REMOVE;
  }

  // A watcher may take an item and still not list it (a panel that lost it):
  // while it does not, the icon asks again, each time waiting twice as long
  // (up to a minute); once listed it looks once a minute, so that a panel
  // that forgets the icon is asked again.
  static constexpr guint kFirstCheckSeconds = 2;
  static constexpr guint kLongestCheckSeconds = 60;

  void schedule_listing_check(guint seconds) {
    if (listing_check_) g_source_remove(listing_check_);
    check_seconds_ = seconds;
    listing_check_ = g_timeout_add_seconds(seconds, &StatusNotifierTray::check_listing, this);
  }

  static gboolean check_listing(gpointer self_pointer) {
    auto* self = static_cast<StatusNotifierTray*>(self_pointer);
    self->listing_check_ = 0;
    g_dbus_connection_call(self->bus_, kWatcherName, kWatcherPath, "org.freedesktop.DBus.Properties",
                           "GetAll", watcher_properties_request(), G_VARIANT_TYPE("(a{sv})"),
                           G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000, self->pending_,
                           &StatusNotifierTray::on_listing, self);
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
    auto* self = static_cast<StatusNotifierTray*>(self_pointer);
    WatcherView view;
    if (reply) {
      view = read_watcher_view(reply, self->unique_name(), kItemPath);
      g_variant_unref(reply);
    }
    // A watcher that tells nobody of a host's going is caught out here, later.
    if (view.answered) {
      if (self->host_registered_ && !view.host_registered && !self->drawn_now(view))
        self->lost("no tray host is registered with the watcher any more");
      self->host_registered_ = view.host_registered;
    }
    if (view.lists_item) {
      self->listed_ = true;
      self->asked_ = false;
      self->schedule_listing_check(kLongestCheckSeconds);
      return;
    }
    if (!view.answered) {
      // Gone (its return is awaited), or too slow to answer this time.
      self->schedule_listing_check(kLongestCheckSeconds);
      return;
    }
    if (!self->asked_) {
      log_line(LogLevel::Info, "zel_desktop::tray",
               "the tray host does not list the tray icon; asking it to show the icon");
    }
    self->asked_ = true;
    self->register_with_watcher();
    // An icon the watcher has just dropped is asked for soon; each later ask waits longer.
    const guint next =
        self->listed_ ? kFirstCheckSeconds : std::min(self->check_seconds_ * 2, kLongestCheckSeconds);
    self->listed_ = false;
    self->schedule_listing_check(next);
  }

  std::string_view unique_name() const {
    const char* name = g_dbus_connection_get_unique_name(bus_);
    return name ? name : "";
  }

  // The one question every decision asks (closing the main window, the icon's going, a start in the
  // tray): whether a panel draws the icon now, given what the watcher has just answered.
  bool drawn_now(const WatcherView& view) const { return sight_.shown(view, HostSight::Clock::now()); }

  // Asks the watcher now, on the GTK loop, and tells `told` what it says
  // there (nothing answered when no watcher runs or it is too slow). Never
  // told once the tray is gone.
  using Told = std::function<void(const WatcherView&)>;
  static constexpr int kAskMilliseconds = 1000;
  void ask_watcher(Told told) {
    g_dbus_connection_call(bus_, kWatcherName, kWatcherPath, "org.freedesktop.DBus.Properties", "GetAll",
                           watcher_properties_request(), G_VARIANT_TYPE("(a{sv})"),
                           G_DBUS_CALL_FLAGS_NO_AUTO_START, kAskMilliseconds, pending_,
                           &StatusNotifierTray::on_told, new Told(std::move(told)));
  }
  static void on_told(GObject* bus, GAsyncResult* result, gpointer told_pointer) {
    std::unique_ptr<Told> told(static_cast<Told*>(told_pointer));
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
    const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    g_clear_error(&error);
    if (cancelled) return; // the tray is gone
    WatcherView view;
    if (reply) {
      const char* name = g_dbus_connection_get_unique_name(G_DBUS_CONNECTION(bus));
      view = read_watcher_view(reply, name ? name : "", kItemPath);
      g_variant_unref(reply);
    }
    (*told)(view);
  }

  // Asks until a panel shows the icon or the deadline passes: a watcher that
  // is not there yet, or has not listed the icon yet, may still.
  static constexpr guint kShownPollMilliseconds = 100;
  using Deadline = std::chrono::steady_clock::time_point;
  void wait_shown(Deadline deadline, std::function<void(bool)> answer) {
    if (!registration_) {
      // A bus still being joined may yet show it; none or a failed icon never will.
      if (!joining_ || std::chrono::steady_clock::now() >= deadline) return answer(false);
      return wait_again_soon(deadline, std::move(answer));
    }
    ask_watcher([this, deadline, answer = std::move(answer)](const WatcherView& view) {
      if (drawn_now(view)) return answer(true);
      if (std::chrono::steady_clock::now() >= deadline) return answer(false);
      wait_again_soon(deadline, answer);
    });
  }
  void wait_again_soon(Deadline deadline, std::function<void(bool)> answer) {
    const guint source = g_timeout_add(kShownPollMilliseconds, &StatusNotifierTray::wait_again, this);
    shown_waits_.emplace(source, ShownWait{deadline, std::move(answer)});
  }
  static gboolean wait_again(gpointer self_pointer) {
    auto* self = static_cast<StatusNotifierTray*>(self_pointer);
    const guint source = g_source_get_id(g_main_current_source());
    auto node = self->shown_waits_.extract(source);
    if (!node.empty()) self->wait_shown(node.mapped().deadline, std::move(node.mapped().answer));
    return G_SOURCE_REMOVE;
  }

  // Hosts take the icon by file: each face is written once as a PNG, in a
  // folder of the desktop's own that goes with the tray.
  std::expected<std::string, std::string> face_file(const RgbaImage& face) {
    std::uint64_t hash = 1469598103934665603ull;
    for (auto b : face.pixels)
      hash = (hash ^ b) * 1099511628211ull;
    std::lock_guard lock(faces_mutex_);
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

  GDBusConnection* bus_ = nullptr; // once joined
  bool joining_ = false;
  // What hosts read, on the GTK loop.
  std::string id_;
  std::string icon_path_;
  std::string tooltip_;
  GDBusNodeInfo* node_ = nullptr;
  guint registration_ = 0;
  DbusmenuServer* menu_server_ = nullptr;
  DbusmenuMenuitem* menu_root_ = nullptr;
  std::map<std::string, DbusmenuMenuitem*> items_;
  std::function<void(std::string)> on_menu_;
  // Following the watcher, on the GTK loop.
  guint watch_ = 0;
  HostSight sight_;
  guint host_names_ = 0;      // the bus's NameOwnerChanged
  guint watcher_signals_ = 0; // what the watcher's object signals
  guint host_check_ = 0;
  guint watcher_return_ = 0; // while a watcher that left may come back
  std::size_t host_checks_done_ = 0;
  bool host_registered_ = false; // at the last listing check
  std::function<void()> on_lost_;
  GCancellable* pending_ = nullptr; // the watcher calls in flight
  guint listing_check_ = 0;
  guint register_retry_ = 0;
  int register_retries_left_ = 0;
  guint check_seconds_ = kFirstCheckSeconds;
  bool listed_ = false; // at the last check
  bool asked_ = false;  // since the icon was last listed (logged once)
  // Questions waiting to ask the watcher again, by their timer.
  struct ShownWait {
    Deadline deadline;
    std::function<void(bool)> answer;
  };
  std::map<guint, ShownWait> shown_waits_;
  // The faces, from any thread.
  std::mutex faces_mutex_;
  std::map<std::uint64_t, std::string> files_;
  std::optional<platform::PrivateTempDir> faces_dir_;
};

} // namespace

std::unique_ptr<TrayBackend> make_status_notifier_tray() {
  return std::make_unique<StatusNotifierTray>();
}

} // namespace zel::desktop::shell
