#include "zel/desktop/user_path_entry.hpp"

#include "zel/platform/user_path.hpp"

namespace zel::desktop {

std::expected<UserPathOutcome, std::string> update_user_path(const std::filesystem::path& home,
                                                             const std::filesystem::path& dir, bool remove) {
  auto change = remove ? platform::remove_from_user_path(home) : platform::add_to_user_path(home, dir);
  if (!change) return std::unexpected("could not update user PATH: " + change.error());
  return *change == platform::UserPathChange::Added ? UserPathOutcome::Added : UserPathOutcome::Present;
}

std::string missing_committed_record_error() { return "committed CLI ownership record is missing"; }

}  // namespace zel::desktop
