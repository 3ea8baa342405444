#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zel::desktop {

// The program entry. With "--write-desktop-release-identity PATH" first, it
// writes the release identity and returns 0, or prints one line on stderr and
// returns 2. With --help or --version it prints the usage or the version and
// returns 0. Otherwise it runs the application.
int desktop_main(int argc, char** argv);

// The application: honours --config-dir and --tray, then runs until the
// process is told to stop. Returns the exit code.
int run(const std::vector<std::string>& args);

// The same, calling `on_first_paint` with the main page's first contentful
// paint (milliseconds since the Unix epoch): for benchmarks.
int run(const std::vector<std::string>& args, std::function<void(double)> on_first_paint);

} // namespace zel::desktop
