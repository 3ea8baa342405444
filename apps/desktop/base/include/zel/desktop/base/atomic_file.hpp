#pragma once

#include "zel/json/codec.hpp"

#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace zel::desktop {

// Why a whole-file replacement did not complete.
struct ReplaceError {
  enum class Kind {
    Failed,              // the target was not replaced
    CommittedNotDurable, // the new content most likely stands, durability unconfirmed
  };
  Kind kind = Kind::Failed;
  std::string message;

  std::string text() const;
};

// An operating-system error as "<message> (os error <code>)".
std::string os_error_text(const std::error_code& ec);

// "could not sync replacement for <target>: <error>".
ReplaceError sync_replacement_error(const std::filesystem::path& target, const std::error_code& ec);

// Produces the document text, or the serializer's error text.
using SerializeFn = std::function<std::expected<std::string, std::string>()>;

// Replaces `target` whole with the serialized document: creates the parent
// chain, serializes in memory, then has the platform's replacement write and
// flush a sibling temporary file ".zel-desktop-XXXXXX.tmp" and rename it over
// the target. Readers see the old or the new file, never a mix; the target
// itself is never opened.
std::expected<void, ReplaceError> replace_file_atomically(const std::filesystem::path& target,
                                                          const SerializeFn& serialize);

// The record's two-space pretty JSON, replaced atomically at `target`.
template <class Record>
std::expected<void, ReplaceError> write_json_atomically(const std::filesystem::path& target,
                                                        const Record& record) {
  return replace_file_atomically(
      target, [&]() -> std::expected<std::string, std::string> { return json::to_pretty_text(record); });
}

} // namespace zel::desktop
