#pragma once
// Runs outside programs (the `zel` tool above all) to completion or a time
// limit, with everything they print captured. Blocking: call from a worker.

#include "zel/contract/copilot_status.hpp"

#include <chrono>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace zel::desktop {

// The limit for a child whose caller names none.
inline constexpr std::chrono::seconds default_child_limit{10};

// What a run that ended within its limit printed, and how it ended.
struct CapturedOutput {
  std::string stdout_bytes;
  std::string stderr_bytes;
  std::uint32_t status = 0; // the exit code; 0 when a signal ended it
  int signal = 0;           // the signal that ended it, else 0
};

// The program, one space, the arguments joined by single spaces, unquoted.
std::string command_display(std::string_view program, const std::vector<std::string>& args);

// "exit status: N", or "signal: N" when a signal ended the child.
std::string exit_status_wording(const CapturedOutput& output);

// Runs `program` (searched on PATH when it has no slash) with `args`, standard
// input from /dev/null, both streams captured and ZEL_CONFIG_DIR set to the
// desktop's configuration directory. The child and whatever it starts form
// one process group, killed whole when the limit runs out. A non-zero exit is
// not an error here. Errors name the command: "running `{}`: {}", "waiting
// for `{}`: {}", "collecting `{}` status: {}", "`{}` timed out after {}s{}".
std::expected<CapturedOutput, std::string> run_command_captured(const std::string& program,
                                                                const std::vector<std::string>& args,
                                                                std::chrono::nanoseconds limit);

// The tail appended to error texts: "\nstdout:\n<text>" and/or
// "\nstderr:\n<text>" of the trimmed lossy-UTF-8 streams, cut to its last
// 1,600 bytes (at a character boundary) behind "\n..." when longer.
std::string format_process_output_tail(std::string_view stdout_bytes, std::string_view stderr_bytes);

// "copilot", "status", "--json".
std::vector<std::string> copilot_status_args();

// Runs the command under a 20 s limit and reads the Copilot status report
// from its standard output: "`{}` failed with {}{}" on a non-zero exit,
// "`{}` returned invalid JSON: {}{}" when the output is not one report.
std::expected<contract::copilot::CopilotStatusReport, std::string>
run_copilot_status_probe(const std::string& program, const std::vector<std::string>& args);

} // namespace zel::desktop
