// Command dispatch: the table of front-end commands, found by exact name.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "zel/desktop/core/seam.hpp"

namespace zel::desktop {

class Core;

enum class HandlerKind : std::uint8_t {
  Sync,          // runs inside the dispatch call and replies before it returns
  ArglessAsync,  // a task that receives only the reply handle
  Async,         // a task that receives the whole invoke
};

using SyncHandler = void (*)(Core&, Invoke&);
using AsyncHandler = boost::asio::awaitable<void> (*)(Core&, Invoke);

struct CommandEntry {
  std::string_view name;
  HandlerKind kind = HandlerKind::Async;
  SyncHandler sync = nullptr;
  AsyncHandler async = nullptr;
};

constexpr CommandEntry sync_command(std::string_view name, SyncHandler handler) {
  return {name, HandlerKind::Sync, handler, nullptr};
}
constexpr CommandEntry argless_command(std::string_view name, AsyncHandler handler) {
  return {name, HandlerKind::ArglessAsync, nullptr, handler};
}
constexpr CommandEntry async_command(std::string_view name, AsyncHandler handler) {
  return {name, HandlerKind::Async, nullptr, handler};
}

// Names are snake_case ASCII of 3 to 31 bytes. A name is matched by its
// length first, then byte for byte against the names of that length only.
class CommandTable {
public:
  static constexpr std::size_t kMinName = 3;
  static constexpr std::size_t kMaxName = 31;

  explicit CommandTable(std::span<const CommandEntry> entries);

  const CommandEntry* find(std::string_view name) const;
  std::vector<std::string_view> names() const;

  // The commands whose bodies this build has.
  static const CommandTable& registered();

private:
  std::array<std::vector<CommandEntry>, kMaxName + 1> by_length_;
};

// The table's entries: the relayed commands (one per ZEL_RELAYED row of the
// catalogue's commands.def), then one family per file of commands with bodies
// of their own.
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

// A family whose bodies live in a library above the core (desktop updates).
// Added at start-up, before anything first asks for the registered table.
void add_command_family(std::span<const CommandEntry> family);

}  // namespace zel::desktop
