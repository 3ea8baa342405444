#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exit_code = -1;
  std::string out;
  std::string err;
};

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string quote(const std::string& arg) {
  std::string q = "'";
  for (char c : arg)
    q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class Entry : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/zel-entry-XXXXXX";
    dir_ = ::mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs zel-desktop with `args` and a bounded lifetime (the application mode idles).
  // `opens_window`: the application mode opens a window; without a display it gets a virtual one.
  Outcome run(const std::vector<std::string>& args, bool opens_window = false) {
    const char* display = std::getenv("DISPLAY");
    std::string cmd = (!opens_window || (display && *display)) ? "" : "xvfb-run -a ";
    // Every mode used here ends on its own; the bound only guards a hang (the
    // window's libraries load slowly on a busy machine, more so instrumented).
    // A started application installs the managed `zel` under HOME: a temporary one.
    // A session of its own: the single instance is the session's, and tests run side by side.
    fs::create_directories(dir_ / "runtime");
    fs::permissions(dir_ / "runtime", fs::perms::owner_all);
    cmd += "env HOME=" + quote(dir_ / "home") + " ZEL_INSTALL_STATE_DIR=" + quote(dir_ / "install-state") +
           " XDG_RUNTIME_DIR=" + quote(dir_ / "runtime") + " ";
    cmd += "timeout 60 " + quote(std::string(ZEL_BIN_DIR) + "/zel-desktop");
    for (const auto& a : args)
      cmd += " " + quote(a);
    cmd += " >" + quote(dir_ / "out") + " 2>" + quote(dir_ / "err");
    int status = std::system(cmd.c_str());
    return {WEXITSTATUS(status), slurp(dir_ / "out"), slurp(dir_ / "err")};
  }

  fs::path dir_;
};

TEST_F(Entry, WritesTheReleaseIdentity) {
  fs::path target = dir_ / "new" / "dir" / "identity.json";
  auto outcome = run({"--write-desktop-release-identity", target});
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "");
  std::string doc = slurp(target);
  EXPECT_TRUE(doc.starts_with("{\n  \"schema\": 2,\n  \"version\": \"0.4.0\",\n  \"platform\": \"")) << doc;
  EXPECT_NE(doc.find("\n  \"surface\": \"full\",\n  \"updaterEndpointBase\": "), std::string::npos) << doc;
  EXPECT_NE(doc.find("\n  \"defaultRing\": \"stable\",\n  \"hostedAnalyticsEnabled\": true,\n"
                     "  \"localAnalyticsEnabled\": true\n}"),
            std::string::npos)
      << doc;
  EXPECT_EQ(doc.back(), '}');

  // Writing again leaves one complete document and no temporary files.
  EXPECT_EQ(run({"--write-desktop-release-identity", target}).exit_code, 0);
  EXPECT_EQ(slurp(target), doc);
  EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator{}), 1);
}

TEST_F(Entry, ReleaseIdentityErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::string prefix = "could not write desktop release identity: ";
  const Case cases[] = {
      {{"--write-desktop-release-identity"}, "--write-desktop-release-identity requires an output path"},
      {{"--write-desktop-release-identity", dir_ / "a", dir_ / "b"},
       "--write-desktop-release-identity accepts exactly one output path"},
      {{"--write-desktop-release-identity", "/"}, "/ has no parent directory"},
  };
  for (const auto& c : cases) {
    auto outcome = run(c.args);
    EXPECT_EQ(outcome.exit_code, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, prefix + c.err + "\n");
  }
  EXPECT_FALSE(fs::exists(dir_ / "a"));
}

// --help and --version answer on standard output before anything of the
// application starts: no display needed, no hand-off, no file written.
TEST_F(Entry, HelpAndVersionAnswerAndWriteNothing) {
  const fs::path cfg = dir_ / "cfg";
  const std::string version = "zel-desktop 0.4.0\n";
  struct Case {
    std::vector<std::string> args;
    bool help;
  };
  const Case cases[] = {
      {{"--help"}, true},
      {{"--version"}, false},
      {{"--tray", "--config-dir", cfg, "--version", "--help"}, false},
      {{"--config-dir=" + cfg.string(), "--help"}, true},
  };
  for (const auto& c : cases) {
    // A bare environment: no display, no session bus, a home and XDG folders
    // that must stay unmade.
    std::string cmd = "env -i HOME=" + quote(dir_ / "home");
    for (const char* name :
         {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
      cmd += std::string(" ") + name + "=" + quote(dir_ / "home" / name);
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
      if (const char* value = std::getenv(name)) cmd += std::string(" ") + name + "=" + quote(value);
    cmd += " timeout 60 " + quote(std::string(ZEL_BIN_DIR) + "/zel-desktop");
    for (const auto& a : c.args)
      cmd += " " + quote(a);
    cmd += " >" + quote(dir_ / "out") + " 2>" + quote(dir_ / "err");
    int status = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.args.front();
    const std::string out = slurp(dir_ / "out");
    if (c.help) {
      EXPECT_TRUE(out.starts_with("Usage: zel-desktop [OPTION]...\n")) << out;
      for (const char* option :
           {"--config-dir DIR", "--tray", "--write-desktop-release-identity PATH", "--help", "--version"})
        EXPECT_NE(out.find(option), std::string::npos) << option;
    } else {
      EXPECT_EQ(out, version);
    }
    EXPECT_EQ(slurp(dir_ / "err"), "");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir_))
      left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"err", "out"}));
  }
}

TEST_F(Entry, OptionInALaterPlaceStartsTheApplication) {
  auto outcome = run(
      {"--tray", "--write-desktop-release-identity", dir_ / "x.json", "--config-dir", dir_ / "cfg"}, true);
  // A --tray start without this app's background service ends at once, with 0.
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_FALSE(fs::exists(dir_ / "x.json"));
  EXPECT_NE(outcome.out.find("[zel_desktop][INFO] desktop core up version=0.4.0"), std::string::npos)
      << outcome.out;
  EXPECT_NE(outcome.out.find("desktop launch mode=tray"), std::string::npos);
  EXPECT_NE(outcome.out.find("config_dir=" + (dir_ / "cfg").string()), std::string::npos);
  // The same records in the configuration directory's log file.
  EXPECT_NE(slurp(dir_ / "cfg" / "logs" / "desktop.log").find("desktop core up"), std::string::npos);
}

// One instance per user session: a later launch, with the same or another
// configuration directory, hands over and exits 0, and the first shows and
// focuses its window; the other directory is left untouched. A crashed
// instance's socket is taken over. Run as one script under one display.
TEST_F(Entry, ALaterLaunchHandsOverToTheSessionsInstanceAndExits) {
  const fs::path cfg = dir_ / "cfg", other = dir_ / "other", rc = dir_ / "rc", runtime = dir_ / "runtime";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  const fs::path sock = runtime / "zel-desktop-instance.sock";
  const std::string desktop = quote(std::string(ZEL_BIN_DIR) + "/zel-desktop");
  std::string script =
      "export HOME=" + quote(dir_ / "home") + " ZEL_INSTALL_STATE_DIR=" + quote(dir_ / "install-state") +
      " XDG_RUNTIME_DIR=" + quote(runtime) + "\n" + desktop + " --config-dir " + quote(cfg) +
      " >/dev/null 2>&1 & first=$!\n"
      "for i in $(seq 1500); do [ -S " +
      quote(sock) + " ] && break; sleep 0.02; done\n" + desktop + " --config-dir " + quote(cfg) +
      " --tray >/dev/null 2>&1; echo tray=$? >>" + quote(rc) + "\n" + desktop + " --config-dir " +
      quote(cfg) + " >/dev/null 2>&1; echo plain=$? >>" + quote(rc) + "\n" + "timeout 8 " + desktop +
      " --config-dir " + quote(other) + " >/dev/null 2>&1; echo other=$? >>" + quote(rc) + "\n" +
      "ZEL_CONFIG_DIR=" + quote(other) + " timeout 8 " + desktop +
      " >/dev/null 2>&1; echo other_variable=$? >>" + quote(rc) + "\n" +
      "sleep 1; kill -9 $first; wait $first 2>/dev/null\n" + "[ -S " + quote(sock) +
      " ] && echo stale=left >>" + quote(rc) + "\n" + "timeout 8 " + desktop + " --config-dir " + quote(cfg) +
      " >/dev/null 2>&1; echo after_crash=$? >>" + quote(rc) + "\n";
  { std::ofstream(dir_ / "scenario.sh") << script; }
  const char* display = std::getenv("DISPLAY");
  std::string cmd = (display && *display) ? "sh " : "xvfb-run -a sh ";
  ASSERT_EQ(std::system((cmd + quote(dir_ / "scenario.sh")).c_str()), 0);
  EXPECT_EQ(slurp(rc), "tray=0\nplain=0\nother=0\nother_variable=0\nstale=left\nafter_crash=124\n");
  const auto log = slurp(cfg / "logs" / "desktop.log");
  EXPECT_NE(log.find("single-instance: redundant --tray duplicate absorbed (no focus)"), std::string::npos)
      << log;
  std::size_t focused = 0;
  for (auto at = log.find("single-instance: manual second launch — focusing the existing window");
       at != std::string::npos; at = log.find("single-instance: manual second launch", at + 1))
    ++focused;
  EXPECT_EQ(focused, 3u) << log;
  EXPECT_FALSE(fs::exists(other)) << "a launch handed over wrote into its configuration directory";
}

// Whatever a later launch carries, it hands over and ends: an argument and a
// working folder that are not UTF-8 (bytes 0xff 0xfe), and a session runtime
// folder that does not exist yet (made owner-only by the first launch, met
// there by the second). Run as one script under one display.
TEST_F(Entry, ALaunchCarryingBytesOrAMissingRuntimeFolderStillHandsOver) {
  const fs::path cfg = dir_ / "cfg", rc = dir_ / "rc", runtime = dir_ / "not-yet" / "runtime";
  const fs::path sock = runtime / "zel-desktop-instance.sock";
  const std::string desktop = quote(std::string(ZEL_BIN_DIR) + "/zel-desktop");
  std::string script =
      "export HOME=" + quote(dir_ / "home") + " ZEL_INSTALL_STATE_DIR=" + quote(dir_ / "install-state") +
      " XDG_RUNTIME_DIR=" + quote(runtime) + "\n" + desktop + " --config-dir " + quote(cfg) +
      " >/dev/null 2>&1 & first=$!\n"
      "for i in $(seq 1500); do [ -S " +
      quote(sock) + " ] && break; sleep 0.02; done\n" + "stat -c %a " + quote(runtime) + " >>" + quote(rc) +
      "\n" + "odd=" + quote(dir_.string()) + "/\"$(printf 'w\\377')\"; mkdir \"$odd\"; cd \"$odd\"\n" +
      "timeout 8 " + desktop + " --config-dir " + quote(cfg) +
      " \"$(printf '\\377\\376')\" >/dev/null 2>&1; echo bytes=$? >>" + quote(rc) + "\n" +
      "sleep 1; kill $first; wait $first 2>/dev/null\n";
  { std::ofstream(dir_ / "scenario.sh") << script; }
  const char* display = std::getenv("DISPLAY");
  std::string cmd = (display && *display) ? "sh " : "xvfb-run -a sh ";
  ASSERT_EQ(std::system((cmd + quote(dir_ / "scenario.sh")).c_str()), 0);
  EXPECT_EQ(slurp(rc), "700\nbytes=0\n");
  const auto log = slurp(cfg / "logs" / "desktop.log");
  EXPECT_NE(log.find("single-instance: manual second launch — focusing the existing window"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("single-instance: not claimed"), std::string::npos) << log;
}

} // namespace
