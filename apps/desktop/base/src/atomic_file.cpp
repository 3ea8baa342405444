#include "zel/desktop/base/atomic_file.hpp"

#include "zel/platform/replace_file.hpp"

#include <fmt/format.h>

namespace zel::desktop {

namespace fs = std::filesystem;

namespace {

ReplaceError failed(std::string message) {
  return {ReplaceError::Kind::Failed, std::move(message)};
}

std::string display(const fs::path& path) {
  return path.string();
}

// A target has a parent unless it is empty or names only a root.
bool has_parent(const fs::path& target) {
  return !target.empty() && !target.relative_path().empty();
}

ReplaceError replace_error(const fs::path& target, const platform::ReplaceFailure& failure) {
  using Step = platform::ReplaceFailure::Step;
  switch (failure.step) {
  case Step::Create: {
    if (failure.code == platform::ReplaceErrc::TooManyTempFiles) {
      fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
      return failed(fmt::format("could not create replacement for {}: {} in {}", display(target),
                                failure.code.message(), display(dir)));
    }
    return failed(
        fmt::format("could not create replacement for {}: {}", display(target), os_error_text(failure.code)));
  }
  case Step::Write:
    return failed(
        fmt::format("could not write replacement for {}: {}", display(target), os_error_text(failure.code)));
  case Step::Sync:
    return sync_replacement_error(target, failure.code);
  case Step::Rename:
    return failed(fmt::format("could not replace {}: {}", display(target), os_error_text(failure.code)));
  case Step::SyncDirectory:
    return {ReplaceError::Kind::CommittedNotDurable,
            fmt::format("could not replace {}: {}", display(target), os_error_text(failure.code))};
  }
  return failed("could not replace " + display(target));
}

} // namespace

std::string ReplaceError::text() const {
  if (kind == Kind::CommittedNotDurable)
    return message + "; replacement committed but is not confirmed durable";
  return message;
}

std::string os_error_text(const std::error_code& ec) {
  // Only the system's errors have an os error number.
  if (ec.category() != std::system_category() && ec.category() != std::generic_category())
    return ec.message();
  return fmt::format("{} (os error {})", ec.message(), ec.value());
}

ReplaceError sync_replacement_error(const fs::path& target, const std::error_code& ec) {
  return failed(fmt::format("could not sync replacement for {}: {}", display(target), os_error_text(ec)));
}

std::expected<void, ReplaceError> replace_file_atomically(const fs::path& target,
                                                          const SerializeFn& serialize) {
  if (!has_parent(target))
    return std::unexpected(failed(fmt::format("{} has no parent directory", display(target))));
  fs::path parent = target.parent_path();

  if (!parent.empty()) {
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec)
      return std::unexpected(
          failed(fmt::format("could not create {}: {}", display(parent), os_error_text(ec))));
  }

  auto text = serialize();
  if (!text)
    return std::unexpected(failed(fmt::format("could not serialize {}: {}", display(target), text.error())));

  auto replaced = platform::replace_file_contents(target, *text, ".zel-desktop-", ".tmp");
  if (!replaced) return std::unexpected(replace_error(target, replaced.error()));
  return {};
}

} // namespace zel::desktop
