#pragma once
// The start-up steps of the daemon supervision, the notifications and the
// tray, filled into the setup's hooks. Lives as long as the process.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "zel/desktop/core/setup.hpp"
#include "zel/desktop/core/state.hpp"
#include "zel/desktop/records/daemon_health.hpp"
#include "zel/desktop/shell/shell.hpp"

namespace zel::desktop {

class Runtime;

class SupervisionSteps {
public:
  SupervisionSteps(Runtime& runtime, Shell& shell);
  ~SupervisionSteps();

  // Sets the tray guard, daemon, login item, notification, stop hint, tray and link hooks.
  void fill(StartupHooks& hooks);

  struct Parts;

private:
  Runtime& runtime_;
  Shell& shell_;
  // What start-up found, until the application state takes it over (main thread).
  DaemonHealth startup_health_;
  std::unique_ptr<Parts> parts_;
};

} // namespace zel::desktop
