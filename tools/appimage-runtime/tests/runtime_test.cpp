// The runtime at the head of a real image built by tools/appimage: how it runs
// AppRun (mounted and extracted), what it leaves behind, how it extracts
// (faithfully, and safely for a hostile image), and libappimage's reading of
// the result.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "zel/platform/process.hpp"

extern "C" {
#include "extract.h"
}

namespace {

namespace fs = std::filesystem;
using zel::platform::EnvOverrides;
using zel::platform::ProgramRun;

const fs::path kRuntime = fs::path(ZEL_BIN_DIR) / "appimage-runtime";
const fs::path kJudge = fs::path(ZEL_BIN_DIR) / "appimage-judge";
const fs::path kPack = fs::path(ZEL_SOURCE_DIR) / "tools/appimage/appdir-to-appimage.sh";

// Reports what the runtime gave it, one line each; with "wait" it waits for
// SIGTERM (telling the runtime's id first) and exits 3, else it exits 7.
constexpr const char* kAppRun = R"(#!/bin/sh
echo "APPIMAGE=$APPIMAGE"
echo "APPDIR=$APPDIR"
echo "ARGV0=$ARGV0"
echo "OWD=$OWD"
for a in "$@"; do echo "arg=$a"; done
grep -q " $APPDIR " /proc/self/mountinfo && echo mounted
cmp -s "$APPDIR/usr/bin/blob" "$FIXTURE_BLOB" && echo blob-equal
touch "$APPDIR/written" 2>/dev/null && echo writable
if [ "$1" = wait ]; then
  trap 'echo term; exit 3' TERM
  echo $PPID > "$OWD/runtime.pid"
  while :; do sleep 0.05; done
fi
exit 7
)";

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::string& bytes, fs::perms mode = fs::perms(0644)) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
  fs::permissions(path, mode);
}

ProgramRun sh(const std::string& script, const EnvOverrides& env = {}) {
  auto run = zel::platform::run_program("/bin/sh", {"-c", script}, env, std::chrono::seconds(60));
  EXPECT_TRUE(run.has_value());
  return run ? *run : ProgramRun{};
}

std::string quoted(const fs::path& path) {
  std::string out = "'";
  for (char c : path.string())
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

bool empty_folder(const fs::path& dir) {
  return fs::is_directory(dir) && fs::is_empty(dir);
}

// Each entry of a tree: its kind and mode, a file's bytes, a link's target.
std::map<std::string, std::string> tree_of(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    const auto status = item.symlink_status();
    std::string description = std::to_string(static_cast<int>(status.permissions()) & 0777) + " ";
    if (fs::is_symlink(status))
      description += "link " + fs::read_symlink(item.path()).string();
    else if (fs::is_directory(status))
      description += "folder";
    else
      description += "file " + read_file(item.path());
    out[item.path().lexically_relative(root).string()] = description;
  }
  return out;
}

// Owner-writable again, so the test's temporary folder can be removed.
void make_writable(const fs::path& root) {
  for (const auto& item : fs::recursive_directory_iterator(root))
    if (!item.is_symlink() && item.is_directory())
      fs::permissions(item.path(), fs::perms::owner_all, fs::perm_options::add);
}

class Runtime : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    base_ = fs::path(::testing::TempDir()) / "runtime";
    appdir_ = base_ / "AppDir";
    image_ = base_ / "images" / "Fixture.AppImage";
    write_file(appdir_ / "AppRun", kAppRun, fs::perms(0755));
    std::mt19937 random(7);
    std::string blob(300000, '\0'); // several squashfs blocks
    for (char& c : blob)
      c = static_cast<char>(random());
    write_file(appdir_ / "usr/bin/blob", blob, fs::perms(0755));
    write_file(appdir_ / "d/e/private", "owner only\n", fs::perms(0600));
    write_file(appdir_ / "ro/inside", "in a read-only folder\n");
    fs::permissions(appdir_ / "ro", fs::perms(0555));
    fs::create_directories(appdir_ / "empty");
    fs::create_symlink("../usr/bin/blob", appdir_ / "d/link");
    fs::create_symlink("/etc/hostname", appdir_ / "absolute"); // made as a link, never followed
    const auto packed =
        sh(quoted(kPack) + " " + quoted(kRuntime) + " " + quoted(appdir_) + " " + quoted(image_));
    ASSERT_EQ(packed.exit_code, 0) << packed.err;
  }
  static void TearDownTestSuite() {
    make_writable(base_);
    fs::remove_all(base_);
  }

  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = base_ / test->name();
    runs_ = dir_ / "runs";
    work_ = dir_ / "work";
    fs::create_directories(runs_);
    fs::create_directories(work_);
  }
  void TearDown() override {
    make_writable(dir_);
    fs::remove_all(dir_);
  }

  // Runs the image from work/ through a link, with TMPDIR at runs/.
  ProgramRun run_image(const std::string& args, EnvOverrides env = {}) {
    fs::create_symlink(image_, work_ / "link.AppImage");
    env.emplace_back("TMPDIR", runs_.string());
    env.emplace_back("FIXTURE_BLOB", (appdir_ / "usr/bin/blob").string());
    return sh("cd " + quoted(work_) + " && exec ./link.AppImage " + args, env);
  }

  // The value of a KEY=value line AppRun printed.
  static std::string value(const std::string& out, const std::string& key) {
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
      if (line.starts_with(key + "=")) return line.substr(key.size() + 1);
    return "";
  }

  static inline fs::path base_, appdir_, image_;
  fs::path dir_, runs_, work_;
};

TEST_F(Runtime, ExtractAndRunGivesAppRunTheFormatsEnvironmentAndLeavesNothing) {
  const auto run = run_image("'two words' last", {{"APPIMAGE_EXTRACT_AND_RUN", "1"}});
  EXPECT_EQ(run.exit_code, 7) << run.err;
  EXPECT_EQ(value(run.out, "APPIMAGE"), fs::canonical(image_).string());
  EXPECT_EQ(value(run.out, "ARGV0"), "./link.AppImage");
  EXPECT_EQ(value(run.out, "OWD"), fs::canonical(work_).string());
  EXPECT_TRUE(value(run.out, "APPDIR").starts_with(fs::canonical(runs_).string() + "/")) << run.out;
  EXPECT_NE(run.out.find("\narg=two words\narg=last\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("blob-equal"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("mounted"), std::string::npos) << run.out;
  EXPECT_TRUE(empty_folder(runs_)) << "the extracted copy was left behind";
}

TEST_F(Runtime, MountsTheImageReadOnlyAndUnmountsItAtTheEnd) {
  if (::access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "no FUSE here: the runtime extracts instead";
  const auto run = run_image("one");
  EXPECT_EQ(run.exit_code, 7) << run.err;
  EXPECT_NE(run.out.find("mounted"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("blob-equal"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("writable"), std::string::npos) << run.out;
  const std::string appdir = value(run.out, "APPDIR");
  EXPECT_EQ(read_file("/proc/self/mountinfo").find(" " + appdir + " "), std::string::npos) << "still mounted";
  EXPECT_TRUE(empty_folder(runs_)) << "the mount point was left behind";
}

TEST_F(Runtime, PassesTerminationToAppRunAndStillRemovesItsCopy) {
  ProgramRun run;
  std::thread runner([&] { run = run_image("wait", {{"APPIMAGE_EXTRACT_AND_RUN", "1"}}); });
  const fs::path pid_file = work_ / "runtime.pid";
  for (int i = 0; i < 600 && read_file(pid_file).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const pid_t runtime = static_cast<pid_t>(std::atoi(read_file(pid_file).c_str()));
  ASSERT_GT(runtime, 0);
  ::kill(runtime, SIGTERM);
  runner.join();
  EXPECT_EQ(run.exit_code, 3) << run.err;
  EXPECT_NE(run.out.find("term"), std::string::npos) << run.out;
  EXPECT_TRUE(empty_folder(runs_)) << "the extracted copy was left behind";
}

TEST_F(Runtime, ExtractsAFaithfulCopyToSquashfsRoot) {
  const auto run = sh("cd " + quoted(work_) + " && exec " + quoted(image_) + " --appimage-extract");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(tree_of(work_ / "squashfs-root"), tree_of(appdir_));
}

TEST_F(Runtime, AnswersItsVersionAndRefusesOtherRuntimeOptions) {
  const auto version = sh(quoted(image_) + " --appimage-version");
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_TRUE(version.out.starts_with("appimage-runtime ")) << version.out;
  const auto unknown = sh(quoted(image_) + " --appimage-mount");
  EXPECT_EQ(unknown.exit_code, 2);
  EXPECT_NE(unknown.err.find("unknown option --appimage-mount"), std::string::npos) << unknown.err;
}

// A squashfs image of `tree`, as the packing script makes it.
void make_squashfs(const fs::path& tree, const fs::path& out) {
  const auto made = sh("mksquashfs " + quoted(tree) + " " + quoted(out) +
                       " -noappend -comp zstd -all-time 0 -mkfs-time 0 -quiet -no-progress >/dev/null");
  ASSERT_EQ(made.exit_code, 0) << made.err;
}

// Extraction on its own images, without the suite's fixture image.
class Extraction : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / "extraction";
    work_ = dir_ / "work";
    fs::create_directories(work_);
  }
  void TearDown() override {
    make_writable(dir_);
    fs::remove_all(dir_);
  }
  fs::path dir_, work_;
};

// A few KiB that unpack to 64 MiB under three names: the file stays sparse, its
// other names stay links to it, and the bytes it does hold land in place.
TEST_F(Extraction, KeepsSparseFilesAsHolesAndHardLinksAsLinks) {
  const fs::path tree = dir_ / "tree", image = dir_ / "Sparse.AppImage";
  fs::create_directories(tree);
  constexpr std::uintmax_t kSize = 64u << 20, kAt = 40u << 20;
  {
    std::ofstream big(tree / "big", std::ios::binary);
    big.seekp(static_cast<std::streamoff>(kAt));
    big << "in the middle";
  }
  fs::resize_file(tree / "big", kSize);
  fs::create_hard_link(tree / "big", tree / "second");
  fs::create_directories(tree / "sub");
  fs::create_hard_link(tree / "big", tree / "sub/third");
  make_squashfs(tree, dir_ / "sparse.squashfs");
  EXPECT_LT(fs::file_size(dir_ / "sparse.squashfs"), 8192u);
  write_file(image, read_file(kRuntime) + read_file(dir_ / "sparse.squashfs"), fs::perms(0755));

  const auto run = sh("cd " + quoted(work_) + " && exec " + quoted(image) + " --appimage-extract");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const fs::path root = work_ / "squashfs-root";
  struct stat big {
  }, second{}, third{};
  ASSERT_EQ(::stat((root / "big").c_str(), &big), 0);
  ASSERT_EQ(::stat((root / "second").c_str(), &second), 0);
  ASSERT_EQ(::stat((root / "sub/third").c_str(), &third), 0);
  EXPECT_EQ(static_cast<std::uintmax_t>(big.st_size), kSize);
  EXPECT_LT(big.st_blocks * 512, 1 << 20) << "the holes were written out";
  EXPECT_EQ(big.st_nlink, 3u);
  EXPECT_EQ(second.st_ino, big.st_ino);
  EXPECT_EQ(third.st_ino, big.st_ino);
  std::ifstream in(root / "big", std::ios::binary);
  in.seekg(static_cast<std::streamoff>(kAt - 2));
  std::string around(17, '?');
  in.read(around.data(), static_cast<std::streamsize>(around.size()));
  EXPECT_EQ(around, std::string("\0\0in the middle\0\0", 17));
}

// A folder its owner cannot search (0600), whose file has a second name
// outside it that comes later in the walk: both names extract, and the image
// starts, for a user without privileges (as root this runs as nobody).
TEST_F(Extraction, AnUnprivilegedUserExtractsAnOwnerOnlyFolderWithAHardLinkIntoIt) {
  std::vector<std::string> as_user;
  if (::geteuid() == 0) {
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to drop to an unprivileged user";
    as_user = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  }
  const fs::path tree = dir_ / "tree";
  write_file(tree / "AppRun", "#!/bin/sh\ncat \"$APPDIR/z\"\nstat -c %A \"$APPDIR/a\"\n", fs::perms(0755));
  write_file(tree / "a/f", "one file, two names\n");
  fs::create_hard_link(tree / "a/f", tree / "z");
  fs::permissions(tree / "a", fs::perms(0600));
  make_squashfs(tree, dir_ / "private.squashfs");
  // Its own folder, which the user it runs as owns (the test's folder may be private to root).
  char box_template[] = "/tmp/zel-unprivileged-XXXXXX";
  ASSERT_NE(::mkdtemp(box_template), nullptr);
  const fs::path box = box_template, image = box / "Private.AppImage";
  struct RemoveBox {
    fs::path box;
    ~RemoveBox() {
      make_writable(box);
      fs::remove_all(box);
    }
  } remove_box{box};
  write_file(image, read_file(kRuntime) + read_file(dir_ / "private.squashfs"), fs::perms(0755));
  fs::create_directories(box / "runs");
  if (::geteuid() == 0) {
    for (const auto& path : {box, image, box / "runs"})
      ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  }
  auto run_as_user = [&](const std::string& args, const EnvOverrides& env) {
    const std::string script = "cd " + quoted(box) + " && exec ./Private.AppImage " + args;
    std::vector<std::string> argv = as_user;
    argv.insert(argv.end(), {"/bin/sh", "-c", script});
    const std::string program = argv.front();
    argv.erase(argv.begin());
    auto run = zel::platform::run_program(program, argv, env, std::chrono::seconds(60));
    EXPECT_TRUE(run.has_value());
    return run ? *run : ProgramRun{};
  };
  const auto extracted = run_as_user("--appimage-extract", {});
  EXPECT_EQ(extracted.exit_code, 0) << extracted.err;
  const fs::path root = box / "squashfs-root";
  EXPECT_EQ(fs::status(root / "a").permissions() & fs::perms::all, fs::perms(0600));
  fs::permissions(root / "a", fs::perms::owner_all);
  struct stat first {
  }, second{};
  ASSERT_EQ(::stat((root / "a/f").c_str(), &first), 0);
  ASSERT_EQ(::stat((root / "z").c_str(), &second), 0);
  EXPECT_EQ(first.st_ino, second.st_ino);
  EXPECT_EQ(read_file(root / "z"), "one file, two names\n");

  const auto launched =
      run_as_user("", {{"APPIMAGE_EXTRACT_AND_RUN", "1"}, {"TMPDIR", (box / "runs").string()}});
  EXPECT_EQ(launched.exit_code, 0) << launched.err;
  EXPECT_EQ(launched.out, "one file, two names\ndrw-------\n");
  EXPECT_TRUE(empty_folder(box / "runs")) << "the launch left its copy behind";
}

// Ten MiB of one letter pack into a few KiB: what an image unpacks to is
// measured first, and refused whole when it does not fit.
TEST_F(Extraction, RefusesAnImageThatNeedsMoreRoomThanThereIs) {
  const fs::path tree = dir_ / "tree", out = dir_ / "out";
  write_file(tree / "first", "a small file that comes first\n");
  write_file(tree / "letters", std::string(10u << 20, 'A'));
  make_squashfs(tree, dir_ / "letters.squashfs");
  fs::create_directories(out);
  const int image = ::open((dir_ / "letters.squashfs").c_str(), O_RDONLY | O_CLOEXEC);
  const int target = ::open(out.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(image, 0);
  ASSERT_GE(target, 0);
  volatile sig_atomic_t stop = 0;
  ::testing::internal::CaptureStderr();
  const int refused = extract_image(image, 0, target, "out", 8u << 20, &stop);
  const std::string message = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(refused, -1);
  EXPECT_NE(message.find("cannot extract to out: the image needs 11 MiB and only 8 MiB are free there"),
            std::string::npos)
      << message;
  EXPECT_TRUE(empty_folder(out)) << "something was written before the refusal";
  EXPECT_EQ(extract_image(image, 0, target, "out", 12u << 20, &stop), 0);
  EXPECT_EQ(fs::file_size(out / "letters"), 10u << 20);
  ::close(image);
  ::close(target);
}

// Two entries turned to point at the folder that holds them: a walk would
// visit it 2^depth times; it is refused before anything is written.
TEST_F(Extraction, RefusesAFolderThatHoldsItself) {
  const fs::path tree = dir_ / "tree", out = dir_ / "out";
  write_file(tree / "dddd/LOOPX", "");
  write_file(tree / "dddd/LOOPY", "");
  fs::create_directories(out);
  const auto made =
      sh("mksquashfs " + quoted(tree) + " " + quoted(dir_ / "loop.squashfs") +
         " -noappend -noI -noD -noF -noX -all-time 0 -mkfs-time 0 -quiet -no-progress >/dev/null");
  ASSERT_EQ(made.exit_code, 0) << made.err;
  std::string bytes = read_file(dir_ / "loop.squashfs");
  // A directory entry: inode offset (2 bytes), inode number, type, name size, then the name.
  const auto folder = bytes.find("dddd");
  ASSERT_NE(folder, std::string::npos);
  for (const char* name : {"LOOPX", "LOOPY"}) {
    const auto entry = bytes.find(name);
    ASSERT_NE(entry, std::string::npos);
    bytes.replace(entry - 8, 2, bytes.substr(folder - 8, 2));
  }
  write_file(dir_ / "loop.squashfs", bytes);

  const int image = ::open((dir_ / "loop.squashfs").c_str(), O_RDONLY | O_CLOEXEC);
  const int target = ::open(out.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(image, 0);
  ASSERT_GE(target, 0);
  volatile sig_atomic_t stop = 0;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(extract_image(image, 0, target, "out", UINT64_MAX, &stop), -1);
  const std::string message = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("out/dddd/LOOPX: the folder appears twice in the image"), std::string::npos)
      << message;
  EXPECT_TRUE(empty_folder(out));
  ::close(image);
  ::close(target);
}

// A hostile image: names changed in the uncompressed directory table after
// mksquashfs wrote it, which no folder on disk could hold.
struct Hostile {
  const char* name;
  void (*fill)(const fs::path& tree, const fs::path& outside);
  std::map<std::string, std::string> renames; // placeholder -> hostile name, same length
};

const Hostile kHostile[] = {
    {"a folder named ..",
     [](const fs::path& tree, const fs::path&) { write_file(tree / "%%/PWNED", "x"); },
     {{"%%", ".."}}},
    {"a name with a slash",
     [](const fs::path& tree, const fs::path&) { write_file(tree / "..%ESCAPED", "x"); },
     {{"..%ESCAPED", "../ESCAPED"}}},
    {"a folder of the same name after a link out",
     [](const fs::path& tree, const fs::path& outside) {
       fs::create_symlink(outside, tree / "LLLLLLLLLLLLLLLLQ");
       write_file(tree / "MMMMMMMMMMMMMMMMQ/THROUGH", "x");
     },
     {{"MMMMMMMMMMMMMMMMQ", "LLLLLLLLLLLLLLLLQ"}}},
};

TEST_F(Runtime, RefusesEntriesThatWouldLandOutsideItsFolder) {
  for (const Hostile& hostile : kHostile) {
    SCOPED_TRACE(hostile.name);
    const fs::path tree = dir_ / "tree", box = dir_ / "box", outside = dir_ / "outside";
    fs::remove_all(tree);
    fs::remove_all(box);
    fs::remove_all(outside);
    fs::create_directories(box);
    fs::create_directories(outside);
    fs::create_directories(tree);
    hostile.fill(tree, outside);
    const fs::path squashfs = dir_ / "hostile.squashfs", image = dir_ / "Hostile.AppImage";
    const auto made =
        sh("mksquashfs " + quoted(tree) + " " + quoted(squashfs) +
           " -noappend -noI -noD -noF -noX -all-time 0 -mkfs-time 0 -quiet -no-progress >/dev/null");
    ASSERT_EQ(made.exit_code, 0) << made.err;
    std::string bytes = read_file(squashfs);
    for (const auto& [placeholder, name] : hostile.renames) {
      const auto at = bytes.find(placeholder);
      ASSERT_NE(at, std::string::npos);
      ASSERT_EQ(bytes.find(placeholder, at + 1), std::string::npos) << "placeholder not unique";
      bytes.replace(at, name.size(), name);
    }
    write_file(image, read_file(kRuntime) + bytes, fs::perms(0755));

    const auto run = sh("cd " + quoted(box) + " && exec " + quoted(image) + " --appimage-extract");
    EXPECT_NE(run.exit_code, 0);
    EXPECT_NE(run.err.find("could not extract"), std::string::npos) << run.err;
    EXPECT_TRUE(empty_folder(outside));
    std::vector<std::string> in_box;
    for (const auto& item : fs::directory_iterator(box))
      in_box.push_back(item.path().filename().string());
    EXPECT_EQ(in_box, std::vector<std::string>{"squashfs-root"});
    EXPECT_FALSE(fs::exists(dir_ / "PWNED"));
    EXPECT_FALSE(fs::exists(dir_ / "ESCAPED"));
  }
}

TEST_F(Runtime, LibappimageReadsTheImageAsItsAppDir) {
  const auto judged = zel::platform::run_program(kJudge, {image_.string(), appdir_.string()});
  ASSERT_TRUE(judged);
  EXPECT_EQ(judged->exit_code, 0) << judged->out << judged->err;
  EXPECT_NE(judged->out.find("type 2"), std::string::npos) << judged->out;

  // The judge is no rubber stamp: one changed byte in the AppDir is named.
  const fs::path other = dir_ / "OtherAppDir";
  ASSERT_EQ(sh("cp -a " + quoted(appdir_) + " " + quoted(other)).exit_code, 0);
  write_file(other / "d/e/private", "owner onlY\n", fs::perms(0600));
  const auto differs = zel::platform::run_program(kJudge, {image_.string(), other.string()});
  ASSERT_TRUE(differs);
  EXPECT_EQ(differs->exit_code, 1);
  EXPECT_NE(differs->out.find("d/e/private: differs"), std::string::npos) << differs->out;
}

} // namespace
