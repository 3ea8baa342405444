// Check, download and verify of a 64 MiB package from the stand-in update
// service, against a plain GET of the same bytes through the same client, in
// one run; and the client process's peak memory during the update path.
// The service runs in a child process so that its copies of the package do
// not count.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "../tests/minisign_keys.hpp"
#include "update_server.hpp"
#include "zel/desktop/desktop_update/engine.hpp"
#include "zel/https/client.hpp"

namespace {

namespace fs = std::filesystem;
using namespace zel;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kPackage = 64u << 20;

long peak_rss_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main() {
  const fs::path dir = fs::temp_directory_path() / ("zel-update-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Removed however the run ends (the forked service leaves with _exit, so it never removes it).
  struct RemoveAtEnd {
    fs::path dir;
    ~RemoveAtEnd() {
      std::error_code ignored;
      fs::remove_all(dir, ignored);
    }
  } remove_at_end{dir};
  test::shared_pki(); // one CA, trusted here and inherited by the service
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return 1;
  const pid_t child = ::fork();
  if (child == 0) {
    // The service: makes the package, signs it, serves it until killed.
    std::string package(kPackage, '\0');
    std::mt19937_64 random(7);
    for (std::size_t i = 0; i + 8 <= package.size(); i += 8) {
      const auto v = random();
      std::memcpy(package.data() + i, &v, 8);
    }
    desktop_update::testing::MinisignKeys keys(dir / "keys");
    const std::string signature = keys.sign(package);
    test::UpdateServer updates;
    updates.publish("stable", "9.0.0", package, signature);
    updates.server.on("/plain", {.body = package});
    const std::string hello =
        updates.endpoint_base() + "\n" + keys.public_key() + "\n" + updates.server.origin() + "\n";
    (void)!::write(pipe_fds[1], hello.data(), hello.size());
    ::pause();
    _exit(0);
  }
  ::close(pipe_fds[1]);
  std::string hello;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) {
    hello.append(buffer, static_cast<std::size_t>(n));
    if (std::count(hello.begin(), hello.end(), '\n') == 3) break;
  }
  const std::string base = hello.substr(0, hello.find('\n'));
  const std::string rest = hello.substr(hello.find('\n') + 1);
  const std::string key = rest.substr(0, rest.find('\n'));
  const std::string origin = rest.substr(rest.find('\n') + 1, rest.rfind('\n') - rest.find('\n') - 1);

  desktop_update::UpdateHost host;
  host.build = {.version = "0.4.0", .arch = "x86_64", .endpoint_base = base, .public_key = key};
  const desktop_update::EligibleReady ready{
      key,  base + "/full/stable/latest.json",         desktop_update::DesktopUpdateSurface::Full,
      true, desktop_update::DesktopUpdateRing::Stable, desktop_update::DesktopPackageKind::LinuxAppImage};
  const long rss_before = peak_rss_kib();
  double update_ms = 1e9, plain_ms = 1e9;
  for (int round = 0; round < 3; ++round) {
    const auto start = Clock::now();
    auto checked = desktop_update::check_for_desktop_update(ready, host);
    if (!checked || !*checked) {
      std::fprintf(stderr, "check failed: %s\n", checked ? "no update" : checked.error().message.c_str());
      ::kill(child, SIGTERM);
      return 1;
    }
    auto bytes = desktop_update::download_desktop_update(
        **checked, [](const auto&) {}, host);
    if (!bytes) {
      std::fprintf(stderr, "download failed: %s\n", bytes.error().message.c_str());
      ::kill(child, SIGTERM);
      return 1;
    }
    update_ms = std::min(update_ms, ms(Clock::now() - start));
  }
  const long rss_update = peak_rss_kib();
  for (int round = 0; round < 3; ++round) {
    const auto start = Clock::now();
    https::Options options;
    options.body_limit = kPackage + 1;
    options.timeout = std::chrono::minutes(5);
    auto reply = https::fetch({.url = origin + "/plain"}, options);
    if (!reply || reply->body.size() != kPackage) {
      std::fprintf(stderr, "plain GET failed\n");
      ::kill(child, SIGTERM);
      return 1;
    }
    plain_ms = std::min(plain_ms, ms(Clock::now() - start));
  }
  ::kill(child, SIGTERM);
  ::waitpid(child, nullptr, 0);
  std::printf("check + download + verify of 64 MiB: %.1f ms (best of 3)\n", update_ms);
  std::printf("plain GET of the same 64 MiB:        %.1f ms (best of 3)\n", plain_ms);
  std::printf("ratio: %.2fx (limit 1.25x)\n", update_ms / plain_ms);
  std::printf("peak RSS: %.1f MiB before, %.1f MiB after the update path (limit: start + package + 32 MiB = "
              "%.1f MiB)\n",
              rss_before / 1024.0, rss_update / 1024.0, rss_before / 1024.0 + 64 + 32);
  return 0;
}
