// Figures of the managed `zel` upkeep and of the process runner, each against
// the least the same work can cost done by hand, measured in one run:
//   runner:      /bin/true through run_command_captured vs posix_spawn + waitpid
//   maintenance: a 20 MiB tool installed by maintain_managed_cli vs two copies,
//                three backups and six saves of the install record, all fsynced
#include "zel/desktop/cli_install/cli_artifacts.hpp"
#include "zel/desktop/cli_install/managed_cli.hpp"
#include "zel/desktop/cli_install/process_runner.hpp"
#include "zel/install_state/store.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace zel::desktop;
using Clock = std::chrono::steady_clock;

template <class F> double best_ms(int rounds, F&& f) {
  double best = 1e18;
  for (int i = 0; i < rounds; ++i) {
    const auto start = Clock::now();
    f();
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return best;
}

void raw_true() {
  pid_t pid = 0;
  char* argv[] = {const_cast<char*>("/bin/true"), nullptr};
  if (::posix_spawn(&pid, "/bin/true", nullptr, nullptr, argv, environ) != 0) std::abort();
  int status = 0;
  ::waitpid(pid, &status, 0);
}

void by_hand(const fs::path& root, const fs::path& shipped) {
  const fs::path state = root / "hand-state", bin = root / "hand-bin";
  fs::create_directories(state / "bin");
  fs::create_directories(bin);
  for (const auto& [from, to] : {std::pair{bin / "zel", state / "target.backup"},
                                 std::pair{state / "bin" / "zel", state / "anchor.backup"}})
    if (fs::exists(from)) (void)copy_flushed(from, to, std::nullopt);
  std::ofstream(state / "cli-install.json") << "{}";
  (void)copy_flushed(state / "cli-install.json", state / "record.backup", std::nullopt);
  (void)copy_flushed(shipped, state / "bin" / "zel", 0755);
  (void)copy_flushed(shipped, bin / "zel", 0755);
  zel::install_state::IntegrationInstallRecord record;
  for (int i = 0; i < 6; ++i) {
    ++record.install_record_revision;
    (void)zel::install_state::write_integration_install_record(state, record);
  }
}

} // namespace

int main() {
  char pattern[] = "/tmp/zel-cli-bench-XXXXXX";
  const fs::path root = ::mkdtemp(pattern);

  const double runner =
      best_ms(200, [] { (void)run_command_captured("/bin/true", {}, std::chrono::seconds(10)); });
  const double raw = best_ms(200, raw_true);
  std::printf("runner /bin/true: %.3f ms, raw posix_spawn + waitpid: %.3f ms, ratio %.2f (limit 1.5)\n",
              runner, raw, runner / raw);

  const fs::path shipped = root / "app" / "zel";
  fs::create_directories(shipped.parent_path());
  {
    std::mt19937_64 random(7);
    std::string bytes(20 << 20, '\0');
    for (auto& c : bytes)
      c = static_cast<char>(random());
    std::ofstream(shipped, std::ios::binary) << bytes;
  }
  ManagedCliInputs inputs{.shipped_cli = shipped, .version = "0.4.0", .environment = {}};
  inputs.environment.home = (root / "home").string();
  inputs.environment.install_state_dir_override = (root / "state").string();
  // The directory is already on PATH: no shell profile is touched.
  inputs.environment.persistent_path =
      zel::setup::PersistentPath{(root / "home" / ".local" / "bin").string(), false};
  (void)maintain_managed_cli(inputs);
  by_hand(root, shipped);
  const double maintenance = best_ms(7, [&] {
    if (!maintain_managed_cli(inputs)) std::abort();
  });
  const double hand = best_ms(7, [&] { by_hand(root, shipped); });
  std::printf("maintenance, 20 MiB tool: %.1f ms, by hand: %.1f ms, ratio %.2f (limit 2)\n", maintenance,
              hand, maintenance / hand);
  fs::remove_all(root);
}
