// Command dispatch: the table of front-end commands, found by exact name.
#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "zel/desktop/core/seam.hpp"

namespace zel::desktop {

class Core;

enum class HandlerKind : std::uint8_t {
  Sync,         // runs inside the dispatch call and replies before it returns
  ArglessAsync, // a task that receives only the reply handle
  Async,        // a task that receives the whole invoke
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

// A family of commands and what its handlers need from the program that runs
// them (its context: an environment, waits, hooks), which they read through
// Core::family_context<T>(). A family without one leaves `context` empty.
struct CommandFamily {
  std::span<const CommandEntry> entries;
  std::any context;
};

// Names are snake_case ASCII of 3 to 31 bytes. A name is matched by its
// length first, then byte for byte against the names of that length only.
class CommandTable {
public:
  static constexpr std::size_t kMinName = 3;
  static constexpr std::size_t kMaxName = 31;

  // The table of every command of `families`, with their contexts. Refuses a
  // name given twice, a name no call could match (outside 3 to 31 bytes) and
  // two contexts of one type, so that no command or context is shadowed.
  static std::expected<CommandTable, std::string> build(std::vector<CommandFamily> families);

  const CommandEntry* find(std::string_view name) const;
  std::vector<std::string_view> names() const;

  // The context of type T a family brought, or null when none did.
  template <class T> const T* context() const {
    for (const auto& context : contexts_)
      if (const T* found = std::any_cast<T>(&context)) return found;
    return nullptr;
  }

private:
  CommandTable() = default;

  std::array<std::vector<CommandEntry>, kMaxName + 1> by_length_;
  std::vector<std::any> contexts_;
};

// The core's own command families: the relayed commands (one per ZEL_RELAYED
// row of the catalogue's commands.def), then one family per file of commands
// with bodies of their own. None has a context.
std::vector<CommandFamily> core_command_families();

} // namespace zel::desktop
