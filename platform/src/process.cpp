#include "zel/platform/process.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

extern char** environ;

namespace zel::platform {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Tags of the messages a detached spawn reports on its pipe.
constexpr int kStarted = 1;
constexpr int kExecFailed = 2;

std::error_code errno_code(int e) {
  return {e, std::system_category()};
}

// The inherited environment with `env` set on top, as owned strings.
std::vector<std::string> environment_with(const EnvOverrides& env) {
  std::vector<std::string> out;
  for (char** e = environ; e && *e; ++e) {
    std::string_view entry(*e);
    auto eq = entry.find('=');
    std::string_view name = entry.substr(0, eq);
    bool overridden = false;
    for (const auto& [key, value] : env)
      overridden = overridden || key == name;
    if (!overridden) out.emplace_back(entry);
  }
  for (const auto& [key, value] : env)
    out.push_back(key + "=" + value);
  return out;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (auto& t : texts)
    out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

// The program's path: itself when it names a path, else the first executable
// file of that name on PATH.
std::expected<fs::path, std::error_code> resolve_program(const fs::path& program) {
  if (program.string().find('/') != std::string::npos) return program;
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  int error = ENOENT;
  while (true) {
    auto colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    fs::path candidate = fs::path(dir.empty() ? "." : dir) / program;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
      error = EACCES;
    }
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return std::unexpected(errno_code(error));
}

// Spawn attributes giving the child no blocked signals and default handlers,
// and with `own_group` a process group of its own.
void init_default_signals(posix_spawnattr_t& attr, bool own_group) {
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (own_group) {
    posix_spawnattr_setpgroup(&attr, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&attr, flags);
}

void read_available(int& fd, std::string& into) {
  char buffer[4096];
  while (fd >= 0) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      into.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    ::close(fd);
    fd = -1;
  }
}

void record_status(ProgramRun& run, int status) {
  if (WIFEXITED(status))
    run.exit_code = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    run.signal = WTERMSIG(status);
}

} // namespace

std::string exit_status_text(const ProgramRun& run) {
  if (!run.exit_code) return fmt::format("signal: {}", run.signal);
  auto code = static_cast<std::uint32_t>(*run.exit_code);
  if (code & 0x80000000u) return fmt::format("exit code: {:#x}", code);
  return fmt::format("exit code: {}", *run.exit_code);
}

std::expected<ProgramRun, std::error_code> run_program(const fs::path& program,
                                                       const std::vector<std::string>& args,
                                                       const EnvOverrides& env,
                                                       std::optional<std::chrono::milliseconds> limit) {
  auto resolved = resolve_program(program);
  if (!resolved) return std::unexpected(resolved.error());

  int out_pipe[2] = {-1, -1};
  int err_pipe[2] = {-1, -1};
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) return std::unexpected(errno_code(errno));
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) {
    int e = errno;
    ::close(out_pipe[0]);
    ::close(out_pipe[1]);
    return std::unexpected(errno_code(e));
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  posix_spawnattr_t attr;
  init_default_signals(attr, /*own_group=*/true);

  std::vector<std::string> argv_text{resolved->string()};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  auto argv = pointers(argv_text);
  auto env_text = environment_with(env);
  auto envp = pointers(env_text);

  pid_t pid = -1;
  int spawned = ::posix_spawn(&pid, resolved->c_str(), &actions, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  if (spawned != 0) {
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    return std::unexpected(errno_code(spawned));
  }
  ::fcntl(out_pipe[0], F_SETFL, O_NONBLOCK);
  ::fcntl(err_pipe[0], F_SETFL, O_NONBLOCK);

  ProgramRun run;
  int fds[2] = {out_pipe[0], err_pipe[0]};
  // The child is reaped only at the end: until then its id, which is also
  // its process group's, cannot be reused, so killing the group is safe.
  int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  bool exited = false;
  const auto deadline = limit ? std::optional(Clock::now() + *limit) : std::nullopt;
  while (!exited || fds[0] >= 0 || fds[1] >= 0) {
    int timeout = -1;
    if (deadline) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      if (left <= 0) {
        // The whole group goes, so a grandchild holding a pipe cannot keep the run going.
        ::kill(-pid, SIGKILL);
        run.timed_out = !exited;
        break;
      }
      timeout = static_cast<int>(std::min<long long>(left, 60'000));
    }
    // Without a pidfd (old kernels) the exit is noticed by polling.
    if (pidfd < 0 && !exited) timeout = timeout < 0 ? 20 : std::min(timeout, 20);

    pollfd polled[3];
    nfds_t count = 0;
    for (int fd : fds) {
      if (fd >= 0) polled[count++] = pollfd{fd, POLLIN, 0};
    }
    if (!exited && pidfd >= 0) polled[count++] = pollfd{pidfd, POLLIN, 0};
    if (::poll(polled, count, timeout) < 0 && errno != EINTR) {
      run.wait_error = errno_code(errno);
      break;
    }
    read_available(fds[0], run.out);
    read_available(fds[1], run.err);
    if (!exited) {
      siginfo_t info{};
      if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
          info.si_pid == pid)
        exited = true;
    }
  }
  for (int fd : fds) {
    if (fd >= 0) ::close(fd);
  }
  if (pidfd >= 0) ::close(pidfd);
  if (run.wait_error) return run;

  int status = 0;
  pid_t reaped;
  while ((reaped = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  if (reaped == pid)
    record_status(run, status);
  else
    run.collect_error = errno_code(errno);
  return run;
}

std::expected<pid_t, std::error_code> spawn_child(const fs::path& program,
                                                  const std::vector<std::string>& args) {
  auto resolved = resolve_program(program);
  if (!resolved) return std::unexpected(resolved.error());

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  init_default_signals(attr, /*own_group=*/false);

  std::vector<std::string> argv_text{resolved->string()};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  auto argv = pointers(argv_text);
  pid_t pid = -1;
  int spawned = ::posix_spawn(&pid, resolved->c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (spawned != 0) return std::unexpected(errno_code(spawned));
  return pid;
}

std::expected<pid_t, std::error_code> spawn_detached(const fs::path& program, const EnvOverrides& env,
                                                     const fs::path& stdio_log) {
  auto resolved = resolve_program(program);
  if (!resolved) return std::unexpected(resolved.error());

  std::error_code ec;
  if (!stdio_log.parent_path().empty()) fs::create_directories(stdio_log.parent_path(), ec);
  int log_fd = ::open(stdio_log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (log_fd < 0) log_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  int null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  int report[2] = {-1, -1};
  if (log_fd < 0 || null_fd < 0 || ::pipe2(report, O_CLOEXEC) != 0) {
    int e = errno;
    if (log_fd >= 0) ::close(log_fd);
    if (null_fd >= 0) ::close(null_fd);
    return std::unexpected(errno_code(e));
  }

  std::vector<std::string> argv_text{resolved->string()};
  auto argv = pointers(argv_text);
  auto env_text = environment_with(env);
  auto envp = pointers(env_text);
  const char* path = resolved->c_str();

  // Only async-signal-safe calls between fork and exec.
  pid_t middle = ::fork();
  if (middle == 0) {
    ::setsid();
    pid_t daemon = ::fork();
    if (daemon != 0) {
      int sent[2] = {kStarted, daemon > 0 ? static_cast<int>(daemon) : -errno};
      (void)!::write(report[1], sent, sizeof sent);
      ::_exit(0);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig = 1; sig < NSIG; ++sig)
      ::signal(sig, SIG_DFL);
    ::dup2(null_fd, 0);
    ::dup2(log_fd, 1);
    ::dup2(log_fd, 2);
    ::execve(path, argv.data(), envp.data());
    int failed[2] = {kExecFailed, errno};
    (void)!::write(report[1], failed, sizeof failed);
    ::_exit(127);
  }
  int fork_error = errno;
  ::close(report[1]);
  ::close(log_fd);
  ::close(null_fd);
  if (middle < 0) {
    ::close(report[0]);
    return std::unexpected(errno_code(fork_error));
  }
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }

  // Two writers share the pipe and either may come first; each message is one write
  // of less than PIPE_BUF, so it arrives whole, and its tag says whose it is.
  int values[4] = {0, 0, 0, 0};
  std::size_t got = 0;
  auto* bytes = reinterpret_cast<char*>(values);
  while (got < sizeof values) {
    ssize_t n = ::read(report[0], bytes + got, sizeof values - got);
    if (n > 0)
      got += static_cast<std::size_t>(n);
    else if (n < 0 && errno == EINTR)
      continue;
    else
      break;
  }
  ::close(report[0]);
  std::optional<int> started;
  std::optional<int> exec_error;
  for (std::size_t i = 0; (i + 1) * 2 * sizeof(int) <= got; ++i) {
    if (values[2 * i] == kStarted) started = values[2 * i + 1];
    if (values[2 * i] == kExecFailed) exec_error = values[2 * i + 1];
  }
  if (!started) return std::unexpected(errno_code(ECHILD));
  if (*started < 0) return std::unexpected(errno_code(-*started));
  if (exec_error) return std::unexpected(errno_code(*exec_error));
  return static_cast<pid_t>(*started);
}

} // namespace zel::platform
