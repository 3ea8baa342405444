#include "zel/platform/opener.hpp"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <thread>

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include "zel/platform/process.hpp"

namespace zel::platform {

namespace {

using Clock = std::chrono::steady_clock;

// xdg-open's documented exit codes.
std::string exit_meaning(int code) {
  switch (code) {
  case 1:
    return "it was given a bad argument";
  case 2:
    return "the file does not exist";
  case 3:
    return "a tool it needs is missing";
  case 4:
    return "the handler failed";
  default:
    return fmt::format("exit code {}", code);
  }
}

// Waits for `pid` to end, up to `patience`; the wait status, or none when it
// is still running.
std::optional<int> wait_for(pid_t pid, std::chrono::milliseconds patience) {
  const auto deadline = Clock::now() + patience;
  int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  while (true) {
    int status = 0;
    pid_t done = ::waitpid(pid, &status, WNOHANG);
    // ECHILD (children reaped elsewhere) leaves the outcome unknown: taken as opened.
    if (done == pid || (done < 0 && errno != EINTR)) {
      if (pidfd >= 0) ::close(pidfd);
      return done == pid ? std::optional<int>(status) : std::optional<int>(0);
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left <= std::chrono::milliseconds::zero()) break;
    if (pidfd >= 0) {
      pollfd polled{pidfd, POLLIN, 0};
      ::poll(&polled, 1, static_cast<int>(left.count()) + 1);
    } else {
      std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(10)));
    }
  }
  if (pidfd >= 0) ::close(pidfd);
  return std::nullopt;
}

} // namespace

std::expected<void, std::string> open_with_desktop(const std::string& target,
                                                   std::chrono::milliseconds patience) {
  auto pid = spawn_child("xdg-open", {target});
  if (!pid) {
    if (pid.error().value() == ENOENT) return std::unexpected("xdg-open was not found on PATH");
    return std::unexpected("xdg-open could not be started: " + pid.error().message());
  }
  auto status = wait_for(*pid, patience);
  if (!status) {
    // A handler that keeps xdg-open waiting has received the target.
    std::thread([child = *pid] {
      int ignored = 0;
      while (::waitpid(child, &ignored, 0) < 0 && errno == EINTR) {
      }
    }).detach();
    return {};
  }
  if (WIFEXITED(*status)) {
    if (WEXITSTATUS(*status) == 0) return {};
    return std::unexpected("xdg-open failed: " + exit_meaning(WEXITSTATUS(*status)));
  }
  return std::unexpected(fmt::format("xdg-open was ended by signal {}", WTERMSIG(*status)));
}

} // namespace zel::platform
