#pragma once

namespace zel::desktop {

// The program entry: handles the release-identity mode, otherwise runs the
// application. Returns the process exit code.
int desktop_main(int argc, char** argv);

} // namespace zel::desktop
