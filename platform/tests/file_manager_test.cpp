#include "zel/platform/file_manager.hpp"

#include <gtest/gtest.h>

#include <gio/gio.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "zel/platform/process.hpp"

namespace zel::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kInterface = R"(<node><interface name="org.freedesktop.FileManager1">
  <method name="ShowItems"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
</interface></node>)";

// A file manager on a bus: owns org.freedesktop.FileManager1 and records the
// URIs each ShowItems asks for, refusing them all when told to.
class StandInFileManager {
public:
  StandInFileManager(const std::string& address, bool refuse) : refuse_(refuse) {
    thread_ = std::thread([this, address] { serve(address); });
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return ready_; });
  }
  ~StandInFileManager() {
    g_main_loop_quit(loop_);
    thread_.join();
  }
  std::vector<std::string> shown() {
    std::lock_guard lock(mutex_);
    return shown_;
  }
  bool owned() const { return owned_; }

private:
  static void call(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
                   GDBusMethodInvocation* invocation, gpointer self_pointer) {
    auto* self = static_cast<StandInFileManager*>(self_pointer);
    GVariantIter* uris = nullptr;
    const char* startup = nullptr;
    g_variant_get(parameters, "(as&s)", &uris, &startup);
    {
      std::lock_guard lock(self->mutex_);
      const char* uri = nullptr;
      while (g_variant_iter_next(uris, "&s", &uri))
        self->shown_.emplace_back(uri);
    }
    g_variant_iter_free(uris);
    if (self->refuse_)
      g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed", "no");
    else
      g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  void serve(const std::string& address) {
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    loop_ = g_main_loop_new(context, FALSE);
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
    static const GDBusInterfaceVTable vtable{call, nullptr, nullptr, {}};
    if (bus) {
      g_dbus_connection_register_object(bus, "/org/freedesktop/FileManager1", node->interfaces[0], &vtable,
                                        this, nullptr, nullptr);
      GVariant* reply = g_dbus_connection_call_sync(
          bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
          g_variant_new("(su)", "org.freedesktop.FileManager1", 4u), G_VARIANT_TYPE("(u)"),
          G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
      if (reply) {
        guint32 answer = 0;
        g_variant_get(reply, "(u)", &answer);
        owned_ = answer == 1;
        g_variant_unref(reply);
      }
    }
    {
      std::lock_guard lock(mutex_);
      ready_ = true;
    }
    changed_.notify_all();
    if (bus) g_main_loop_run(loop_);
    if (bus) {
      g_dbus_connection_close_sync(bus, nullptr, nullptr);
      g_object_unref(bus);
    }
    g_dbus_node_info_unref(node);
    g_main_loop_unref(loop_);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  bool refuse_;
  bool owned_ = false;
  bool ready_ = false;
  GMainLoop* loop_ = nullptr;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> shown_;
};

// A private session bus, a file to reveal, and a stand-in `xdg-open` first
// on PATH that records what it was given. The machine's own bus is never used.
class FileManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zel-file-manager-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "runtime");
    fs::create_directories(dir_ / "store/0a1b");
    file_ = dir_ / "store/0a1b/notes v2.md";
    std::ofstream(file_) << "x";
    std::ofstream(dir_ / "bin/xdg-open")
        << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" << (dir_ / "opened").string() << "\"\n";
    fs::permissions(dir_ / "bin/xdg-open", fs::perms::owner_all);
    for (const char* name : {"PATH", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"})
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
    ::setenv("PATH", ((dir_ / "bin").string() + ":" + std::getenv("PATH")).c_str(), 1);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("XDG_RUNTIME_DIR", (dir_ / "runtime").c_str(), 1);
  }
  void TearDown() override {
    if (bus_pid_ > 0) {
      ::kill(bus_pid_, SIGTERM);
      ::waitpid(bus_pid_, nullptr, 0);
    }
    for (const char* name : {"PATH", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"})
      ::unsetenv(name);
    for (const auto& [name, value] : saved_)
      ::setenv(name.c_str(), value.c_str(), 1);
    fs::remove_all(dir_);
  }

  // Starts a bus of this test's own; its address, or nothing without dbus-daemon.
  std::optional<std::string> start_bus() {
    const fs::path socket = dir_ / "bus.socket";
    auto pid = spawn_child(
        "dbus-daemon", {"--session", "--nofork", "--nopidfile", "--address=unix:path=" + socket.string()});
    if (!pid) return std::nullopt;
    bus_pid_ = *pid;
    for (int i = 0; i < 500 && !fs::exists(socket); ++i)
      std::this_thread::sleep_for(10ms);
    if (!fs::exists(socket)) return std::nullopt;
    return "unix:path=" + socket.string();
  }
  std::string opened() const {
    std::ifstream in(dir_ / "opened");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string file_uri() const {
    char* uri = g_filename_to_uri(file_.c_str(), nullptr, nullptr);
    std::string out = uri;
    g_free(uri);
    return out;
  }

  fs::path dir_, file_;
  pid_t bus_pid_ = -1;
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(FileManagerTest, AFileManagerOnTheBusShowsTheFileSelected) {
  auto address = start_bus();
  if (!address) GTEST_SKIP() << "no dbus-daemon here";
  ::setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
  StandInFileManager manager(*address, false);
  ASSERT_TRUE(manager.owned());
  ASSERT_TRUE(reveal_in_file_manager(file_).has_value());
  EXPECT_EQ(manager.shown(), std::vector<std::string>{file_uri()});
  EXPECT_EQ(opened(), "") << "the folder was opened as well";
}

// No file manager on the bus, one that refuses, or no bus at all: the folder
// that holds the file is opened instead.
TEST_F(FileManagerTest, WithoutAFileManagerTheFolderIsOpened) {
  const std::string folder = file_.parent_path().string() + "\n";
  ASSERT_TRUE(reveal_in_file_manager(file_).has_value()); // no bus: none is started for the asking
  EXPECT_EQ(opened(), folder);

  auto address = start_bus();
  if (!address) GTEST_SKIP() << "no dbus-daemon here";
  ::setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
  ASSERT_TRUE(reveal_in_file_manager(file_).has_value());
  EXPECT_EQ(opened(), folder + folder);
  {
    StandInFileManager refusing(*address, true);
    ASSERT_TRUE(refusing.owned());
    ASSERT_TRUE(reveal_in_file_manager(file_).has_value());
    EXPECT_EQ(refusing.shown(), std::vector<std::string>{file_uri()});
    EXPECT_EQ(opened(), folder + folder + folder);
  }
  ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (dir_ / "no-bus").string()).c_str(), 1);
  ASSERT_TRUE(reveal_in_file_manager(file_).has_value());
  EXPECT_EQ(opened(), folder + folder + folder + folder);
}

TEST_F(FileManagerTest, TheSessionBusIsTheVariableElseTheRuntimeFoldersSocket) {
  EXPECT_EQ(session_bus_address(), std::nullopt);
  std::ofstream(dir_ / "runtime/bus") << "not a socket";
  EXPECT_EQ(session_bus_address(), std::nullopt);
  fs::remove(dir_ / "runtime/bus");
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un name{};
  name.sun_family = AF_UNIX;
  const std::string path = (dir_ / "runtime/bus").string();
  ASSERT_LT(path.size(), sizeof name.sun_path);
  path.copy(name.sun_path, path.size());
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&name), sizeof name), 0);
  EXPECT_EQ(session_bus_address(), "unix:path=" + path);
  ::close(listener);
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/elsewhere", 1);
  EXPECT_EQ(session_bus_address(), "unix:path=/elsewhere");
}

} // namespace
} // namespace zel::platform
