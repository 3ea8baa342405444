#pragma once
// What is registered to start the daemon in the background, read from the
// files that `zel daemon install` writes: a systemd user unit
// ($XDG_CONFIG_HOME/systemd/user/com.quarnel.zel.service, enabled by its link
// in default.target.wants) or, without a user manager, an XDG autostart entry
// ($XDG_CONFIG_HOME/autostart/com.quarnel.zel.daemon.desktop). The unit
// stands where the Windows build reads a scheduled task, the entry where it
// reads a Run value. Nothing here writes either file.

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "zel/desktop/base/config_dir.hpp"

namespace zel::desktop {

// Where the supervision looks: the side-program directory and the environment
// (XDG_CONFIG_HOME, HOME, APPIMAGE, APPDIR). Tests point both elsewhere.
struct SupervisionHost {
  std::optional<std::filesystem::path> side_program_dir; // none: the executable's directory is unknown
  EnvLookup env;
};

// The running executable's directory and the process environment.
SupervisionHost process_supervision_host();

// $XDG_CONFIG_HOME (absolute), else $HOME/.config.
std::optional<std::filesystem::path> user_config_home(const EnvLookup& env);

// The daemon beside the executable, or the bare name "zeld" (found on PATH).
std::filesystem::path app_daemon_path(const SupervisionHost& host);
// The stable path text of app_daemon_path: registered programs are compared with it.
std::string bundled_daemon_path(const SupervisionHost& host);

// The unit file as read.
struct UnitText {
  std::string text;
  bool enabled = false; // linked into default.target.wants
};
struct UnitNotRegistered {};
struct UnitQueryFailed {};
using UnitQuery = std::variant<UnitText, UnitNotRegistered, UnitQueryFailed>;
UnitQuery query_zel_service_unit(const SupervisionHost& host);

struct ServiceRegistration {
  std::optional<std::string> config_dir;
  std::optional<std::string> program;
  bool operator==(const ServiceRegistration&) const = default;
};
struct RegistrationNotRegistered {
  bool operator==(const RegistrationNotRegistered&) const = default;
};
struct RegistrationUnreadable {
  bool operator==(const RegistrationUnreadable&) const = default;
};
using ServiceRegistrationRead =
    std::variant<RegistrationNotRegistered, RegistrationUnreadable, ServiceRegistration>;

// The unit when there is one (enabled or not), else the autostart entry.
ServiceRegistrationRead read_background_service_registration(const SupervisionHost& host);

// An enabled unit that runs the daemon of a given configuration directory.
struct ScheduledTask {
  std::string name; // always the service label
  std::optional<std::string> program;
  bool operator==(const ScheduledTask&) const = default;
};
std::optional<ScheduledTask> read_supervised_daemon_task(const std::filesystem::path& config_dir,
                                                         const SupervisionHost& host);

// The program of whatever registration targets `config_dir`, enabled or not.
std::optional<std::string> registered_daemon_for_config_dir(const std::filesystem::path& config_dir,
                                                            const SupervisionHost& host);

enum class ServiceInstallState { NotInstalled, Ours, Foreign, Unreadable };
ServiceInstallState background_service_install_state(const std::filesystem::path& config_dir,
                                                     const SupervisionHost& host);

} // namespace zel::desktop
