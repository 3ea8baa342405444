// Secrets in owner-only files and on a real Secret Service (gnome-keyring on a
// private D-Bus), and the bootstrap lock across threads and processes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include "zel/platform/replace_file.hpp"
#include "zel/secure_store/analytics_key.hpp"
#include "zel/secure_store/encrypted_database.hpp"
#include "zel/secure_store/secure_store.hpp"

extern char** environ;

namespace zel::secure_store {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path temp_dir() {
  std::string tmpl = (fs::temp_directory_path() / "zel-secrets-XXXXXX").string();
  return mkdtemp(tmpl.data());
}

mode_t mode_of(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 07777;
}

// Runs a shell line and gives its standard output.
std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[512];
  while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
    out.append(buffer, got);
  ::pclose(pipe);
  return out;
}

TEST(FileSecrets, OwnerOnlyFilesNamedByHex) {
  const fs::path root = temp_dir();
  const mode_t old_umask = ::umask(0); // modes must not depend on the umask
  FileSecretProvider files(root / "a" / "analytics-secrets");
  EXPECT_EQ(files.read("never").value(), std::nullopt);
  EXPECT_TRUE(files.remove("never"));
  ASSERT_TRUE(files.write("ab", "a longer first value"));
  ASSERT_TRUE(files.write("ab", "short"));
  ::umask(old_umask);
  EXPECT_EQ(files.read("ab").value(), "short");
  EXPECT_EQ(mode_of(root / "a" / "analytics-secrets" / "6162"), 0600u);
  EXPECT_EQ(mode_of(root / "a" / "analytics-secrets"), 0700u);
  EXPECT_EQ(mode_of(root / "a"), 0700u);
  ASSERT_TRUE(files.write("zel:analytics:key:v1:x", ""));
  EXPECT_EQ(files.read("zel:analytics:key:v1:x").value(), ""); // empty, not absent
  EXPECT_EQ(secret_file_name("zel:analytics:key:v1:x").size(), 44u);
  EXPECT_EQ(std::distance(fs::directory_iterator(root / "a" / "analytics-secrets"), {}), 2);
  EXPECT_EQ(files.custody(), KeyCustody::SameRootFileDegraded);

  // A reader over the same folder; a directory where the file should be is an I/O error.
  ReadOnlyFileSecretReader reader(root / "a" / "analytics-secrets");
  EXPECT_EQ(reader.read("ab").value(), "short");
  fs::create_directories(root / "a" / "analytics-secrets" / secret_file_name("dir"));
  FileSecretProvider blocked(root / "a" / "analytics-secrets");
  auto failed = blocked.write("dir", "x");
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().text().starts_with("secure storage I/O failed at " +
                                                (root / "a" / "analytics-secrets").string()))
      << failed.error().text();
  EXPECT_TRUE(files.remove("ab"));
  EXPECT_EQ(files.read("ab").value(), std::nullopt);
  fs::remove_all(root);
}

struct FailingReader : SecretReader {
  std::string debug_description() const override { return "FailingReader"; }
  Result<std::optional<Bytes>> read(std::string_view) const override {
    return std::unexpected(SecureStoreError{BackendError{"no bus"}});
  }
};
struct EmptyReader : SecretReader {
  std::string debug_description() const override { return "EmptyReader"; }
  Result<std::optional<Bytes>> read(std::string_view) const override { return std::nullopt; }
};

TEST(FileSecrets, FallbackReaderAndErrorTexts) {
  const fs::path dir = temp_dir();
  ASSERT_TRUE(FileSecretProvider(dir).write("k", "v"));
  std::vector<std::string> warnings;
  set_secure_store_log([&](std::string_view message, std::string_view error) {
    warnings.push_back(std::string(message) + " / " + std::string(error));
  });
  FallbackSecretReader fallback(std::make_unique<FailingReader>(),
                                std::make_unique<ReadOnlyFileSecretReader>(dir));
  EXPECT_EQ(fallback.read("k").value(), "v");
  EXPECT_EQ(fallback.read("other").value(), std::nullopt);
  EXPECT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0], "analytics keychain unavailable; using same-root 0600 file custody / "
                         "secure storage backend failed: no bus");
  FallbackSecretReader empty(std::make_unique<EmptyReader>(),
                             std::make_unique<ReadOnlyFileSecretReader>(dir));
  EXPECT_EQ(empty.read("k").value(), std::nullopt);
  EXPECT_EQ(warnings.size(), 2u);
  set_secure_store_log(nullptr);
  EXPECT_EQ(fallback.debug_description(),
            "FallbackSecretReader { primary: FailingReader, fallback: ReadOnlyFileSecretReader { dir: \"" +
                dir.string() + "\" } }");
  EXPECT_EQ(SecureStoreError{LockTimeout{"/x/l"}}.text(), "secure storage bootstrap lock timed out at /x/l");
  EXPECT_EQ(SecureStoreError{DatabaseError{"e"}}.text(), "encrypted database failed: e");
  EXPECT_EQ(SecureStoreError{Unreadable{"/d"}}.text(),
            "encrypted database is unreadable (wrong key or corrupt file) at /d");
  // The file writer's own failures, as a write reports them.
  using zel::platform::ReplaceErrc;
  const SecureStoreError crowded{IoError{"/d", make_error_code(ReplaceErrc::TooManyTempFiles)}};
  EXPECT_EQ(crowded.text(), "secure storage I/O failed at /d: too many temporary files exist");
  const SecureStoreError stuck{IoError{"/d/.tmpAbC123", make_error_code(ReplaceErrc::WriteZero)}};
  EXPECT_EQ(stuck.text(), "secure storage I/O failed at /d/.tmpAbC123: failed to write whole buffer");
  fs::remove_all(dir);
}

TEST(BootstrapLock, ExcludesThreadsAndProcessesAndIsNotInherited) {
  const fs::path dir = temp_dir() / "new" / "dir";
  auto first = acquire_bootstrap_lock(dir, "product-analytics.bootstrap.lock");
  ASSERT_TRUE(first) << first.error().text();
  const auto start = std::chrono::steady_clock::now();
  auto second = acquire_bootstrap_lock(dir, "product-analytics.bootstrap.lock");
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().text(), "secure storage bootstrap lock timed out at " +
                                       (dir / "product-analytics.bootstrap.lock").string());
  EXPECT_GE(std::chrono::steady_clock::now() - start, 4900ms);

  // A child process started while the lock is held does not hold it after we let go;
  // another process waits for our release.
  const std::string lock_path = (dir / "product-analytics.bootstrap.lock").string();
  pid_t sleeper = 0;
  const char* sleep_argv[] = {"sleep", "30", nullptr};
  ASSERT_EQ(::posix_spawnp(&sleeper, "sleep", nullptr, nullptr, const_cast<char**>(sleep_argv), environ), 0);
  std::jthread release([&] {
    std::this_thread::sleep_for(100ms);
    auto moved = std::move(*first);
    first = std::unexpected(SecureStoreError{BackendError{"released"}});
  });
  const std::string other = run("flock -w 3 " + lock_path + " -c 'echo taken'");
  EXPECT_EQ(other, "taken\n");
  ::kill(sleeper, SIGKILL);
  ::waitpid(sleeper, nullptr, 0);
  fs::remove_all(dir.parent_path().parent_path());
}

// Runs before the Secret Service tests: libsecret keeps the first bus it reaches.
TEST(Keychain, NoBusIsABackendFailure) {
  const fs::path dir = temp_dir();
  ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (dir / "none").string()).c_str(), 1);
  auto failed = KeychainSecretProvider("svc").read("k");
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().text().starts_with("secure storage backend failed: ")) << failed.error().text();
  fs::remove_all(dir);
}

// Environment settings of the key custody, restored after each case.
class AnalyticsKey : public ::testing::Test {
protected:
  void SetUp() override {
    ::unsetenv("ZEL_SECRET_STORE");
    ::unsetenv("ZEL_ANALYTICS_KEY_HEX");
    dir_ = temp_dir();
  }
  void TearDown() override {
    ::unsetenv("ZEL_SECRET_STORE");
    ::unsetenv("ZEL_ANALYTICS_KEY_HEX");
    set_secure_store_log(nullptr);
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(AnalyticsKey, FileCustodyCreatesOneOwnerOnlyKeyOnceUnlessTheWordIsExact) {
  for (const char* value : {"", "Keychain", "keychain "}) {
    if (*value) ::setenv("ZEL_SECRET_STORE", value, 1);
    auto custody = resolve_key_custody(dir_).value();
    EXPECT_EQ(custody->custody(), KeyCustody::SameRootFileDegraded) << value;
    EXPECT_EQ(key_protection(*custody), KeyCustody::SameRootFileDegraded);
  }
  auto custody = resolve_key_custody(dir_).value();
  const std::string name = analytics_key_name(dir_);
  ASSERT_EQ(name.size(), 87u);
  const std::string key = load_or_create_key(*custody, name).value();
  EXPECT_EQ(key.size(), 64u);
  EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(load_or_create_key(*custody, name).value(), key);
  const fs::path file = dir_ / "analytics-secrets" / secret_file_name(name);
  EXPECT_EQ(secret_file_name(name).size(), 174u);
  EXPECT_EQ(mode_of(file), 0600u);
  EXPECT_EQ(mode_of(dir_ / "analytics-secrets"), 0700u);
  EXPECT_EQ(load_database_key(*analytics_key_reader(dir_), name).value(), key);
  // Another directory, another name; another spelling of this one, the same name.
  EXPECT_NE(analytics_key_name(dir_ / "other"), name);
  fs::create_directories(dir_ / "sub");
  EXPECT_EQ(analytics_key_name(dir_ / "sub" / ".."), name);
}

TEST_F(AnalyticsKey, AdministratorKeyWinsUncheckedCaseAndBadShapesAreRefused) {
  auto custody = resolve_key_custody(dir_).value();
  const std::string name = analytics_key_name(dir_);
  const std::string upper(64, 'A');
  ::setenv("ZEL_ANALYTICS_KEY_HEX", upper.c_str(), 1);
  EXPECT_EQ(load_or_create_key(*custody, name).value(), upper);
  EXPECT_EQ(key_protection(*custody), KeyCustody::AdminProvided);
  EXPECT_FALSE(fs::exists(dir_ / "analytics-secrets"));
  for (const std::string& bad :
       {std::string(63, 'a'), std::string(65, 'a'), std::string(63, 'a') + "g", std::string()}) {
    ::setenv("ZEL_ANALYTICS_KEY_HEX", bad.c_str(), 1);
    auto refused = load_or_create_key(*custody, name);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text(), "secure storage backend failed: ZEL_ANALYTICS_KEY_HEX must contain "
                                      "exactly 64 hexadecimal characters");
  }
  ::unsetenv("ZEL_ANALYTICS_KEY_HEX");
  ASSERT_TRUE(custody->write(name, std::string(64, 'b') + "\n"));
  EXPECT_EQ(load_database_key(*custody, name).error().text(),
            "secure storage backend failed: stored encryption key has an invalid shape");
  ASSERT_TRUE(custody->write(name, std::string(64, '\xff')));
  EXPECT_EQ(load_database_key(*custody, name).error().text(),
            "secure storage backend failed: stored key is not UTF-8 hex");
}

TEST_F(AnalyticsKey, KeychainThatRefusesTheProbeFallsBackToFilesWithOneWarning) {
  std::vector<std::string> warnings;
  set_secure_store_log([&](std::string_view message, std::string_view) { warnings.emplace_back(message); });
  ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (dir_ / "none").string()).c_str(), 1);
  ::setenv("ZEL_SECRET_STORE", "keychain", 1);
  auto custody = resolve_key_custody(dir_);
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  ASSERT_TRUE(custody);
  EXPECT_EQ((*custody)->custody(), KeyCustody::SameRootFileDegraded);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "analytics keychain unavailable; using same-root 0600 file custody");
}

TEST_F(AnalyticsKey, ConnectionsRefuseAnotherKeyAsUnreadableAndReadOnlyLeavesNoCompanions) {
  const fs::path db = dir_ / "store.db";
  const std::string key_a(64, 'a'), key_b(64, 'b');
  {
    auto rw = open_encrypted_connection(db, key_a);
    ASSERT_TRUE(rw) << rw.error().text();
    ASSERT_TRUE(rw->exec("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (1);"));
    auto mode = rw->prepare("PRAGMA journal_mode").value();
    ASSERT_TRUE(mode.step().value());
    EXPECT_EQ(mode.text(0).value(), "wal");
  }
  ASSERT_FALSE(fs::exists(db.string() + "-wal")); // the last connection checkpointed it away
  auto wrong = open_encrypted_connection(db, key_b);
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error().text(),
            "encrypted database is unreadable (wrong key or corrupt file) at " + db.string());
  EXPECT_EQ(wrong.error().text().find(key_b), std::string::npos);
  {
    auto ro = open_read_only_connection(db, key_a);
    ASSERT_TRUE(ro) << ro.error().text();
    EXPECT_FALSE(ro->exec("INSERT INTO t VALUES (2);")); // query_only
  }
  EXPECT_FALSE(fs::exists(db.string() + "-wal"));
  EXPECT_FALSE(fs::exists(db.string() + "-shm"));
  EXPECT_FALSE(open_read_only_connection(db, key_b));
  // A "-wal" file that cannot be read fails the read-write open, naming it.
  std::ofstream(db.string() + "-wal").put('x');
  fs::permissions(db.string() + "-wal", fs::perms::none);
  if (::geteuid() != 0) {
    auto blocked = open_encrypted_connection(db, key_a);
    ASSERT_FALSE(blocked);
    EXPECT_NE(blocked.error().text().find("secure storage I/O failed at " + db.string() + "-wal"),
              std::string::npos)
        << blocked.error().text();
  }
}

// A private session bus without service directories and a Secret Service on it.
class SecretService : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    home_ = temp_dir();
    std::ofstream(home_ / "bus.conf")
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
           "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"
           "<busconfig><type>session</type><listen>unix:dir="
        << home_.string()
        << "</listen><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
           "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>";
    const std::string started = run("dbus-daemon --config-file=" + (home_ / "bus.conf").string() +
                                    " --fork --print-address=1 --print-pid=1");
    const auto newline = started.find('\n');
    if (newline == std::string::npos) return;
    address_ = started.substr(0, newline);
    bus_pid_ = std::atoi(started.c_str() + newline + 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    ::setenv("HOME", home_.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", home_.c_str(), 1);
    const char* argv[] = {"gnome-keyring-daemon", "--foreground", "--components=secrets", "--unlock",
                          nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int input[2];
    if (::pipe(input) != 0) return;
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, input[1]);
    ::posix_spawnp(&keyring_pid_, "gnome-keyring-daemon", &actions, nullptr, const_cast<char**>(argv),
                   environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    const char password[] = "test";
    (void)!::write(input[1], password, sizeof password - 1);
    ::close(input[1]);
    for (int i = 0; i < 100 && run("dbus-send --session --print-reply --dest=org.freedesktop.DBus / "
                                   "org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets")
                                       .find("true") == std::string::npos;
         ++i) {
      std::this_thread::sleep_for(50ms);
    }
  }
  static void TearDownTestSuite() {
    if (keyring_pid_ > 0) ::kill(keyring_pid_, SIGTERM), ::waitpid(keyring_pid_, nullptr, 0);
    if (bus_pid_ > 0) ::kill(bus_pid_, SIGTERM);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    std::error_code ec; // the daemons may still be leaving their files
    fs::remove_all(home_, ec);
  }
  static inline fs::path home_;
  static inline std::string address_;
  static inline pid_t bus_pid_ = 0;
  static inline pid_t keyring_pid_ = 0;
};

TEST_F(SecretService, StoresReadsAndRemovesItems) {
  ASSERT_FALSE(address_.empty()) << "no private D-Bus";
  KeychainSecretProvider keychain("com.quarnel.zel.analytics");
  EXPECT_EQ(keychain.read("k").value(), std::nullopt);
  auto written = keychain.write("k", std::string("\x00\x01key", 5));
  ASSERT_TRUE(written) << written.error().text();
  EXPECT_EQ(keychain.read("k").value(), std::string("\x00\x01key", 5));
  ASSERT_TRUE(keychain.write("k", "v2"));
  EXPECT_EQ(keychain.read("k").value(), "v2");
  EXPECT_EQ(run("secret-tool lookup target k.com.quarnel.zel.analytics user k"), "v2");
  ASSERT_TRUE(keychain.remove("k"));
  EXPECT_TRUE(keychain.remove("k"));
  EXPECT_EQ(keychain.read("k").value(), std::nullopt);
  EXPECT_EQ(keychain.custody(), KeyCustody::OsKeychain);
}

TEST_F(SecretService, KeychainCustodyKeepsTheKeyAndLeavesNoProbe) {
  ASSERT_FALSE(address_.empty()) << "no private D-Bus";
  const fs::path dir = temp_dir();
  ::setenv("ZEL_SECRET_STORE", "keychain", 1);
  auto custody = resolve_key_custody(dir);
  ASSERT_TRUE(custody) << custody.error().text();
  EXPECT_EQ((*custody)->custody(), KeyCustody::OsKeychain);
  const std::string name = analytics_key_name(dir);
  const std::string key = load_or_create_key(**custody, name).value();
  EXPECT_EQ(load_database_key(*analytics_key_reader(dir), name).value(), key);
  ::unsetenv("ZEL_SECRET_STORE");
  EXPECT_FALSE(fs::exists(dir / "analytics-secrets"));
  EXPECT_EQ(
      run("secret-tool search --all service com.quarnel.zel.analytics 2>&1").find("__zel_analytics_probe__"),
      std::string::npos);
  EXPECT_EQ(run("secret-tool lookup user " + name), key);
  fs::remove_all(dir);
}

} // namespace
} // namespace zel::secure_store
