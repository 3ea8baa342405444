#include "zel/desktop/cli_install/process_runner.hpp"

#include "zel/desktop/base/config_dir.hpp"
#include "zel/platform/process.hpp"
#include "zel/platform/utf8.hpp"
#include "zel/service/registration.hpp"

#include <fmt/format.h>

namespace zel::desktop {

namespace {

constexpr std::size_t kTailBytes = 1600;

std::string os_text(const std::error_code& ec) {
  return ec.message();
}

bool continuation_byte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::string command_display(std::string_view program, const std::vector<std::string>& args) {
  std::string text(program);
  text += ' ';
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) text += ' ';
    text += args[i];
  }
  return text;
}

std::string exit_status_wording(const CapturedOutput& output) {
  if (output.signal != 0) return fmt::format("signal: {}", output.signal);
  return fmt::format("exit status: {}", output.status);
}

std::expected<CapturedOutput, std::string> run_command_captured(const std::string& program,
                                                                const std::vector<std::string>& args,
                                                                std::chrono::nanoseconds limit) {
  const std::string display = command_display(program, args);
  auto limit_ms = std::chrono::ceil<std::chrono::milliseconds>(limit);
  auto run =
      platform::run_program(program, args, {{"ZEL_CONFIG_DIR", resolve_config_dir().string()}}, limit_ms);
  if (!run) return std::unexpected(fmt::format("running `{}`: {}", display, os_text(run.error())));
  if (run->wait_error)
    return std::unexpected(fmt::format("waiting for `{}`: {}", display, os_text(run->wait_error)));
  if (run->collect_error)
    return std::unexpected(fmt::format("collecting `{}` status: {}", display, os_text(run->collect_error)));
  if (run->timed_out) {
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
    return std::unexpected(fmt::format("`{}` timed out after {}s{}", display, seconds,
                                       format_process_output_tail(run->out, run->err)));
  }
  CapturedOutput output{std::move(run->out), std::move(run->err), 0, run->signal};
  if (run->exit_code) output.status = static_cast<std::uint32_t>(*run->exit_code);
  return output;
}

std::string format_process_output_tail(std::string_view stdout_bytes, std::string_view stderr_bytes) {
  std::string out = platform::utf8_lossy(stdout_bytes);
  std::string err = platform::utf8_lossy(stderr_bytes);
  std::string_view out_text = service::trim_unicode_space(out);
  std::string_view err_text = service::trim_unicode_space(err);
  std::string tail;
  if (!out_text.empty()) tail.append("\nstdout:\n").append(out_text);
  if (!err_text.empty()) tail.append("\nstderr:\n").append(err_text);
  if (tail.size() <= kTailBytes) return tail;
  // Cut forward to the next character boundary: the text stays valid UTF-8.
  std::size_t cut = tail.size() - kTailBytes;
  while (cut < tail.size() && continuation_byte(tail[cut]))
    ++cut;
  return "\n..." + tail.substr(cut);
}

std::vector<std::string> copilot_status_args() {
  return {"copilot", "status", "--json"};
}

std::expected<contract::copilot::CopilotStatusReport, std::string>
run_copilot_status_probe(const std::string& program, const std::vector<std::string>& args) {
  auto output = run_command_captured(program, args, std::chrono::seconds(20));
  if (!output) return std::unexpected(output.error());
  const std::string display = command_display(program, args);
  if (output->status != 0 || output->signal != 0)
    return std::unexpected(
        fmt::format("`{}` failed with {}{}", display, exit_status_wording(*output),
                    format_process_output_tail(output->stdout_bytes, output->stderr_bytes)));
  auto report = json::from_text<contract::copilot::CopilotStatusReport>(output->stdout_bytes);
  if (!report)
    return std::unexpected(
        fmt::format("`{}` returned invalid JSON: {}{}", display, report.error().text(),
                    format_process_output_tail(output->stdout_bytes, output->stderr_bytes)));
  return *report;
}

} // namespace zel::desktop
