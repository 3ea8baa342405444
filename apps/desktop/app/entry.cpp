#include "entry.hpp"

#include "zel/desktop_update/release_identity.hpp"

#include <cstdio>
#include <optional>
#include <string_view>

namespace zel::desktop {

namespace {

constexpr std::string_view release_identity_option = "--write-desktop-release-identity";

int report_identity_failure(const std::string& text) {
  std::fprintf(stderr, "could not write desktop release identity: %s\n", text.c_str());
  return 2;
}

} // namespace

int desktop_main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  if (args.size() < 2 || args[1] != release_identity_option) return run(args);

  if (args.size() == 2)
    return report_identity_failure("--write-desktop-release-identity requires an output path");
  if (args.size() > 3)
    return report_identity_failure("--write-desktop-release-identity accepts exactly one output path");
  if (auto error = desktop_update::write_release_identity(args[2])) return report_identity_failure(*error);
  return 0;
}

} // namespace zel::desktop
