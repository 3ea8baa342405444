#include "zel/desktop/cli_install/user_path_entry.hpp"

#include "zel/desktop/base/log.hpp"
#include "zel/desktop/cli_install/cli_layout.hpp"
#include "zel/platform/user_path.hpp"
#include "zel/setup/cli.hpp"

namespace zel::desktop {

std::expected<UserPathOutcome, std::string> update_user_path(const std::filesystem::path& home,
                                                             const std::filesystem::path& dir, bool remove) {
  auto change = remove ? platform::remove_from_user_path(home) : platform::add_to_user_path(home, dir);
  if (!change) return std::unexpected("could not update user PATH: " + change.error());
  return *change == platform::UserPathChange::Added ? UserPathOutcome::Added : UserPathOutcome::Present;
}

std::string missing_committed_record_error() {
  return "committed CLI ownership record is missing";
}

UserPathOutcome ensure_cli_dir_on_user_path(const std::filesystem::path& dir,
                                            const InstallEnvironment& environment) {
  if (const auto& path = environment.persistent_path) {
    for (const auto& entry : setup::path_list_entries(path->value)) {
      if (entry.empty() || !setup::same_path_components(entry, dir)) continue;
      // The process's own PATH may hold entries no new shell gets.
      if (!path->from_process_environment) return UserPathOutcome::Present;
      break;
    }
  }
  std::expected<UserPathOutcome, std::string> outcome =
      environment.home ? update_user_path(*environment.home, dir, false)
                       : std::unexpected("could not update user PATH: " + std::string(kNoHomeText));
  if (outcome) return *outcome;
  log_warn("zel_desktop::cli_install", "could not add zel CLI directory to user PATH",
           {{"reason", outcome.error()}, {"path", dir.string()}});
  return UserPathOutcome::NotAdded;
}

std::expected<void, std::string> record_path_entry_added(const std::filesystem::path& record_path,
                                                         CliInstallRecord record) {
  record.path_entry_added = true;
  return write_cli_install_record(record_path, record);
}

} // namespace zel::desktop
