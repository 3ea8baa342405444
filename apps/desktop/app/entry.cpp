#include "entry.hpp"

#include "zel/desktop/base/atomic_file.hpp"
#include "zel/desktop/records/release_identity.hpp"
#include "zel/version.hpp"

#include <cstdio>
#include <optional>
#include <string_view>

namespace zel::desktop {

namespace {

constexpr std::string_view release_identity_option = "--write-desktop-release-identity";

// Also the source of the manual page (help2man reads it), so it keeps to
// help2man's layout: a usage line, a paragraph, indented options.
constexpr std::string_view usage_text =
    "Usage: zel-desktop [OPTION]...\n"
    "Open the Zel window: rooms, agents and people, over the local daemon zeld.\n"
    "A second start with the same configuration directory shows the window that\n"
    "is already open and ends.\n"
    "\n"
    "Options:\n"
    "      --config-dir DIR, --config-dir=DIR\n"
    "                   keep the configuration, the logs and the daemon's socket\n"
    "                   in DIR (default: $ZEL_CONFIG_DIR, else $XDG_DATA_HOME/zel,\n"
    "                   else ~/.local/share/zel)\n"
    "      --tray       start hidden in the tray, as the login item does\n"
    "      --write-desktop-release-identity PATH\n"
    "                   as the first option: write this build's release identity\n"
    "                   to PATH as JSON and exit\n"
    "      --help       print this help and exit\n"
    "      --version    print the version and exit\n"
    "\n"
    "Other arguments are ignored.\n";

int report_identity_failure(const std::string& text) {
  std::fprintf(stderr, "could not write desktop release identity: %s\n", text.c_str());
  return 2;
}

enum class InfoOption { help, version };

// --help or --version anywhere, the first one winning; the argument after a
// bare --config-dir is the directory, whatever it says.
std::optional<InfoOption> scan_info_option(const std::vector<std::string>& args) {
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--config-dir")
      ++i;
    else if (args[i] == "--help")
      return InfoOption::help;
    else if (args[i] == "--version")
      return InfoOption::version;
  }
  return std::nullopt;
}

int print(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "zel-desktop: could not write to standard output\n");
    return 1;
  }
  return 0;
}

} // namespace

int desktop_main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  if (args.size() < 2 || args[1] != release_identity_option) {
    // Answered before anything of the application starts: no window, no
    // hand-off to a running instance, nothing written.
    if (auto info = scan_info_option(args)) {
      if (*info == InfoOption::help) return print(usage_text);
      return print("zel-desktop " + std::string(build_version()) + "\n");
    }
    return run(args);
  }

  if (args.size() == 2)
    return report_identity_failure("--write-desktop-release-identity requires an output path");
  if (args.size() > 3)
    return report_identity_failure("--write-desktop-release-identity accepts exactly one output path");
  if (auto written = write_json_atomically(args[2], current_release_identity()); !written)
    return report_identity_failure(written.error().text());
  return 0;
}

} // namespace zel::desktop
