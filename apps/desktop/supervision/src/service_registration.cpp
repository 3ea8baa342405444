#include "zel/desktop/supervision/service_registration.hpp"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include "zel/desktop/supervision/side_programs.hpp"
#include "zel/platform/replace_file.hpp"
#include "zel/service/registration.hpp"

namespace zel::desktop {

namespace fs = std::filesystem;

namespace {

enum class FileRead { Ok, Missing, Failed };

FileRead read_file(const fs::path& path, std::string& out) {
  std::error_code ec;
  auto status = fs::status(path, ec);
  if (ec) return ec == std::errc::no_such_file_or_directory ? FileRead::Missing : FileRead::Failed;
  if (!fs::is_regular_file(status)) return FileRead::Failed;
  std::ifstream in(path, std::ios::binary);
  if (!in) return FileRead::Failed;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return FileRead::Failed;
  out = std::move(text).str();
  return FileRead::Ok;
}

ServiceRegistration registration_from(std::string_view command_line) {
  return {service::config_dir_from_command_line(command_line),
          service::program_from_command_line(command_line)};
}

} // namespace

SupervisionHost process_supervision_host() {
  return {executable_dir(), process_environment()};
}

std::optional<fs::path> user_config_home(const EnvLookup& env) {
  if (auto xdg = env("XDG_CONFIG_HOME"); xdg && fs::path(*xdg).is_absolute()) return fs::path(*xdg);
  if (auto home = env("HOME"); home && !home->empty()) return fs::path(*home) / ".config";
  return std::nullopt;
}

fs::path app_daemon_path(const SupervisionHost& host) {
  if (host.side_program_dir) {
    if (auto found = find_side_program_in(*host.side_program_dir, "zeld", {})) return *found;
  }
  return "zeld";
}

std::string bundled_daemon_path(const SupervisionHost& host) {
  return service::stable_daemon_path(app_daemon_path(host)).string();
}

UnitQuery query_zel_service_unit(const SupervisionHost& host) {
  auto config_home = user_config_home(host.env);
  if (!config_home) return UnitQueryFailed{};
  const fs::path user_units = *config_home / "systemd/user";
  std::string text;
  switch (read_file(user_units / service::unit_file_name(), text)) {
  case FileRead::Missing:
    return UnitNotRegistered{};
  case FileRead::Failed:
    return UnitQueryFailed{};
  case FileRead::Ok:
    break;
  }
  if (service::trim_unicode_space(text).empty()) return UnitNotRegistered{};
  auto link = platform::path_presence(user_units / "default.target.wants" / service::unit_file_name());
  return UnitText{std::move(text), link == platform::PathPresence::Present};
}

ServiceRegistrationRead read_background_service_registration(const SupervisionHost& host) {
  UnitQuery unit = query_zel_service_unit(host);

  // The autostart entry is read every time, also when the unit exists.
  std::optional<std::string> entry_exec;
  bool entry_failed = false;
  if (auto config_home = user_config_home(host.env)) {
    std::string text;
    switch (read_file(*config_home / "autostart" / service::daemon_autostart_file_name(), text)) {
    case FileRead::Ok:
      entry_exec = service::ini_value(text, "Desktop Entry", "Exec");
      break;
    case FileRead::Missing:
      break;
    case FileRead::Failed:
      entry_failed = true;
      break;
    }
  } else {
    entry_failed = true;
  }

  if (auto* found = std::get_if<UnitText>(&unit)) {
    auto exec = service::ini_value(found->text, "Service", "ExecStart");
    if (!exec) return ServiceRegistration{};
    return registration_from(*exec);
  }
  if (entry_exec) return registration_from(*entry_exec);
  if (std::holds_alternative<UnitNotRegistered>(unit) && !entry_failed) return RegistrationNotRegistered{};
  return RegistrationUnreadable{};
}

std::optional<ScheduledTask> read_supervised_daemon_task(const fs::path& config_dir,
                                                         const SupervisionHost& host) {
  auto unit = query_zel_service_unit(host);
  auto* found = std::get_if<UnitText>(&unit);
  if (!found) return std::nullopt;
  auto exec = service::ini_value(found->text, "Service", "ExecStart");
  if (!exec) return std::nullopt;
  auto dir = service::config_dir_from_command_line(*exec);
  if (!dir || !service::same_service_path(*dir, config_dir)) return std::nullopt;
  if (!found->enabled) return std::nullopt;
  return ScheduledTask{std::string(service::kServiceLabel), service::program_from_command_line(*exec)};
}

std::optional<std::string> registered_daemon_for_config_dir(const fs::path& config_dir,
                                                            const SupervisionHost& host) {
  auto read = read_background_service_registration(host);
  auto* registration = std::get_if<ServiceRegistration>(&read);
  if (!registration || !registration->config_dir) return std::nullopt;
  if (!service::same_service_path(*registration->config_dir, config_dir)) return std::nullopt;
  return registration->program;
}

ServiceInstallState background_service_install_state(const fs::path& config_dir,
                                                     const SupervisionHost& host) {
  const std::string stable = bundled_daemon_path(host);
  auto read = read_background_service_registration(host);
  if (std::holds_alternative<RegistrationNotRegistered>(read)) return ServiceInstallState::NotInstalled;
  if (std::holds_alternative<RegistrationUnreadable>(read)) return ServiceInstallState::Unreadable;
  const auto& registration = std::get<ServiceRegistration>(read);
  if (registration.config_dir && service::same_service_path(*registration.config_dir, config_dir) &&
      registration.program && service::is_app_owned_program(registration.program, stable)) {
    return ServiceInstallState::Ours;
  }
  return ServiceInstallState::Foreign;
}

} // namespace zel::desktop
