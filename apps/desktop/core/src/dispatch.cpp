#include "zel/desktop/core/dispatch.hpp"

#include <algorithm>
#include <cstring>
#include <typeindex>

namespace zel::desktop {

// The core's families, one per file of commands under commands/.
std::span<const CommandEntry> relayed_commands();
std::span<const CommandEntry> app_commands();
std::span<const CommandEntry> daemon_commands();
std::span<const CommandEntry> log_commands();
std::span<const CommandEntry> room_commands();
std::span<const CommandEntry> managed_commands();
std::span<const CommandEntry> task_commands();
std::span<const CommandEntry> plan_commands();
std::span<const CommandEntry> artifact_commands();
std::span<const CommandEntry> agent_commands();
std::span<const CommandEntry> runtime_commands();
std::span<const CommandEntry> account_commands();
std::span<const CommandEntry> link_commands();
std::span<const CommandEntry> analytics_commands();
std::span<const CommandEntry> statusline_commands();
std::span<const CommandEntry> notification_commands();
std::span<const CommandEntry> autostart_commands();

std::expected<CommandTable, std::string> CommandTable::build(std::vector<CommandFamily> families) {
  CommandTable table;
  std::vector<std::type_index> context_types;
  for (auto& family : families) {
    for (const auto& e : family.entries) {
      if (e.name.size() < kMinName || e.name.size() > kMaxName)
        return std::unexpected("the command name `" + std::string(e.name) + "` is not of 3 to 31 bytes");
      if (table.find(e.name))
        return std::unexpected("the command `" + std::string(e.name) + "` is given twice");
      table.by_length_[e.name.size()].push_back(e);
    }
    if (!family.context.has_value()) continue;
    const std::type_index type(family.context.type());
    if (std::ranges::find(context_types, type) != context_types.end())
      return std::unexpected(std::string("two command families bring a context of one type (") + type.name() +
                             ")");
    context_types.push_back(type);
    table.contexts_.push_back(std::move(family.context));
  }
  return table;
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
    for (const auto& e : group)
      out.push_back(e.name);
  std::ranges::sort(out);
  return out;
}

std::vector<CommandFamily> core_command_families() {
  std::vector<CommandFamily> families;
  for (auto entries :
       {relayed_commands(), app_commands(), daemon_commands(), log_commands(), room_commands(),
        managed_commands(), agent_commands(), runtime_commands(), account_commands(), task_commands(),
        plan_commands(), artifact_commands(), link_commands(), statusline_commands(), notification_commands(),
        autostart_commands(), analytics_commands()})
    families.push_back({entries, {}});
  return families;
}

} // namespace zel::desktop
