// The relayed commands: one dispatch row per ZEL_RELAYED row of the command
// catalogue, whose whole body is the daemon operation of its name applied to
// its arguments as read. The catalogue describes the same rows to the page, so
// the keys and types read here are the ones the page is told.
#include <optional>
#include <string>

#include "zel/client/operation_rows.hpp"
#include "zel/client/operation_types.hpp"
#include "zel/desktop/core/command_kit.hpp"

namespace zel::desktop {

// The argument types of the relayed rows live in a named namespace: they are
// template arguments of the command kit's coroutine templates, whose frames,
// defined in a header, may not hold a type of this file's anonymous namespace.
namespace relayed_detail {

// "chat_id" -> "chatId", the key the page sends an argument under.
template <std::size_t N> struct CamelKey {
  char text[N]{};
  std::size_t size = 0;
  constexpr explicit CamelKey(const ArgKey<N>& snake) {
    bool upper = false;
    for (char c : snake.view()) {
      if (c == '_') {
        upper = true;
        continue;
      }
      text[size++] = upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      upper = false;
    }
  }
  constexpr std::string_view view() const { return {text, size}; }
};

// The value an argument is passed on as: a chat id as its text.
template <class T> struct Passed {
  using type = T;
  static T from(T value) { return value; }
};
template <> struct Passed<domain::ChatId> {
  using type = std::string;
  static std::string from(domain::ChatId id) { return std::move(id.value); }
};

// A relayed row's argument `Name` of type `T`: a required one, or an
// std::optional one that may be absent or null.
template <ArgKey Name, class T> struct RelayedArg {
  static constexpr CamelKey key{Name};
  using type = typename Passed<T>::type;
  static std::expected<type, std::string> read(const Args& args, std::string_view command) {
    auto value = args.get<T>(command, key.view());
    if (!value) return std::unexpected(std::move(value.error()));
    return Passed<T>::from(std::move(*value));
  }
};
template <ArgKey Name, class T> struct RelayedArg<Name, std::optional<T>> {
  static constexpr CamelKey key{Name};
  using type = std::optional<typename Passed<T>::type>;
  static std::expected<type, std::string> read(const Args& args, std::string_view command) {
    auto value = args.get_optional<T>(command, key.view());
    if (!value) return std::unexpected(std::move(value.error()));
    if (!*value) return type{};
    return type{Passed<T>::from(std::move(**value))};
  }
};

template <class... A> struct RelayedArgs {};

} // namespace relayed_detail

namespace {

using relayed_detail::RelayedArg;
using relayed_detail::RelayedArgs;

template <auto Operation, class... A> constexpr AsyncHandler relayed(RelayedArgs<A...>) {
  return &pass_through<Operation, A...>;
}

#define ZEL_RELAYED_ARG_(param) RelayedArg<ZEL_OP_NAME_TEXT_(param), ZEL_OP_TYPE_(param)>
#define ZEL_RELAYED(name, arguments, doc)                                                                    \
  async_command(#name, relayed<&client::Control::name>(                                                      \
                           RelayedArgs<ZEL_OP_MAP_(ZEL_RELAYED_ARG_, ZEL_OP_REM_ arguments)>{})),

constexpr CommandEntry kRelayedCommands[] = {
#include "zel/desktop/catalogue/commands.def"
};

#undef ZEL_RELAYED_ARG_

} // namespace

std::span<const CommandEntry> relayed_commands() {
  return kRelayedCommands;
}

} // namespace zel::desktop
