#pragma once
// The managed `zel`: its journaled install (at every start and on request),
// its uninstall, and the read of where it stands. Blocking; each takes the
// install-state lock without waiting, except the status read.

#include "zel/desktop/cli_install/cli_layout.hpp"
#include "zel/desktop/cli_install/managed_cli_outcome.hpp"
#include "zel/desktop/records/cli_install.hpp"
#include "zel/setup/cli.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace zel::desktop {

// What one install works from.
struct ManagedCliInputs {
  std::optional<std::filesystem::path> shipped_cli; // the `zel` beside the executable
  std::string version;                              // this build's
  InstallEnvironment environment;
};
ManagedCliInputs current_managed_cli_inputs();

CliInstall install_managed_cli(const ManagedCliInputs& inputs);
CliInstall install_managed_cli();
CliUninstall uninstall_managed_cli(const InstallEnvironment& environment);
CliUninstall uninstall_managed_cli();

ManagedCliOutcome managed_cli_outcome(const CliInstall& install);

// The install, as an outcome; run at every start and on refresh or retry.
ManagedCliOutcome maintain_managed_cli(const ManagedCliInputs& inputs);
ManagedCliOutcome maintain_managed_cli();

// The managed copies the ownership record names, without any lock.
std::optional<setup::ManagedCliPaths> read_managed_cli_status(const InstallEnvironment& environment);
std::optional<setup::ManagedCliPaths> read_managed_cli_status();

// How start-up logs an outcome: "ok path=<p> on_path=<b>" or "error: <text>".
std::string describe_managed_cli_outcome(const ManagedCliOutcome& outcome);

} // namespace zel::desktop
