#pragma once
// Starting outside programs without a shell: a run whose output is captured
// and waited for, and a detached start that outlives this process.

#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace zel::platform {

using EnvOverrides = std::vector<std::pair<std::string, std::string>>;

// How a captured run ended.
struct ProgramRun {
  std::optional<int> exit_code; // none when a signal ended it
  int signal = 0;
  bool timed_out = false; // killed at the time limit
  // Waiting failed: the child was left running, nothing else is set.
  std::error_code wait_error;
  // The child ended but its status could not be collected.
  std::error_code collect_error;
  std::string out;
  std::string err;
};

// "exit code: N" (N in hex with 0x when its top bit is set) or "signal: N".
std::string exit_status_text(const ProgramRun& run);

// Runs `program` (searched on PATH when it has no slash) with `args`, the
// inherited environment plus `env`, standard input from /dev/null and both
// output streams captured, in a process group of its own, and waits until it
// has ended and both streams are closed. With a limit, the whole group is
// killed when it runs out and reading ends: `timed_out` when the child itself
// was still running (a grandchild keeping a stream open is killed, the
// child's own status stands). Fails only when the program cannot be started.
std::expected<ProgramRun, std::error_code> run_program(const std::filesystem::path& program,
                                                       const std::vector<std::string>& args,
                                                       const EnvOverrides& env = {},
                                                       std::optional<std::chrono::milliseconds> limit = {});

// Starts `program` (searched on PATH when it has no slash) with `args` as a
// child of this process: standard streams on /dev/null, the inherited
// environment, default signal handling. The caller waits for it.
std::expected<pid_t, std::error_code> spawn_child(const std::filesystem::path& program,
                                                  const std::vector<std::string>& args);

// Starts `program` without arguments in a session of its own (no controlling
// terminal), not as a child of this process: standard input from /dev/null,
// standard output and error appended to `stdio_log` (created owner-only), the
// inherited environment plus `env`, default signal handling. Returns the new
// process id, or the error that kept it from starting (program not found or
// not executable included). Nothing waits for or stops the process.
std::expected<pid_t, std::error_code> spawn_detached(const std::filesystem::path& program,
                                                     const EnvOverrides& env,
                                                     const std::filesystem::path& stdio_log);

} // namespace zel::platform
