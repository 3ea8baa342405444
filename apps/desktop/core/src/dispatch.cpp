#include "zel/desktop/core/dispatch.hpp"

#include <algorithm>
#include <cstring>

namespace zel::desktop {

CommandTable::CommandTable(std::span<const CommandEntry> entries) {
  for (const auto& e : entries) {
    if (e.name.size() < kMinName || e.name.size() > kMaxName) continue;
    by_length_[e.name.size()].push_back(e);
  }
}

const CommandEntry* CommandTable::find(std::string_view name) const {
  const std::size_t n = name.size();
  if (n < kMinName || n > kMaxName) return nullptr;
  for (const auto& e : by_length_[n])
    if (std::memcmp(e.name.data(), name.data(), n) == 0) return &e;
  return nullptr;
}

std::vector<std::string_view> CommandTable::names() const {
  std::vector<std::string_view> out;
  for (const auto& group : by_length_)
    for (const auto& e : group) out.push_back(e.name);
  std::ranges::sort(out);
  return out;
}

namespace {
std::vector<std::span<const CommandEntry>>& added_families() {
  static std::vector<std::span<const CommandEntry>> families;
  return families;
}
}  // namespace

void add_command_family(std::span<const CommandEntry> family) { added_families().push_back(family); }

const CommandTable& CommandTable::registered() {
  static const CommandTable table = [] {
    std::vector<CommandEntry> all;
    for (auto family : added_families()) all.insert(all.end(), family.begin(), family.end());
    for (auto family : {relayed_commands(), app_commands(), daemon_commands(), log_commands(), room_commands(),
                        managed_commands(), agent_commands(), runtime_commands(), account_commands(),
                        task_commands(), plan_commands(), artifact_commands(), link_commands(),
                        statusline_commands(), notification_commands(), autostart_commands(),
                        analytics_commands()})
      all.insert(all.end(), family.begin(), family.end());
    return CommandTable(all);
  }();
  return table;
}

}  // namespace zel::desktop
