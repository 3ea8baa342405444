#include "zel/desktop/atomic_file.hpp"

#include "zel/platform/replace_file.hpp"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <fmt/format.h>
#include <random>
#include <unistd.h>

namespace zel::desktop {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view temp_prefix = ".zel-desktop-";
constexpr std::string_view temp_suffix = ".tmp";
constexpr std::string_view name_alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int max_name_attempts = 65536;

std::error_code last_error() {
  return {errno, std::system_category()};
}

std::string random_temp_name() {
  thread_local std::mt19937_64 rng{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, name_alphabet.size() - 1);
  std::string name(temp_prefix);
  for (int i = 0; i < 6; ++i)
    name += name_alphabet[pick(rng)];
  name += temp_suffix;
  return name;
}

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

std::expected<ReplacementFile, std::string> create_temp_file(const fs::path& dir) {
  for (int attempt = 0; attempt < max_name_attempts; ++attempt) {
    fs::path path = dir / random_temp_name();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return ReplacementFile{fd, std::move(path)};
    if (errno != EEXIST) return std::unexpected(os_error_text(last_error()));
  }
  return std::unexpected(fmt::format("too many temporary files exist in {}", display(dir)));
}

std::expected<void, std::string> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(os_error_text(last_error()));
    }
    if (n == 0) return std::unexpected(std::string("failed to write whole buffer"));
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

// Removes an abandoned temporary file (unlink first, then close: the file is
// ours alone, so the order only matters for what a crash would leave).
void discard(ReplacementFile& file) {
  ::unlink(file.path.c_str());
  ::close(file.fd);
  file.fd = -1;
}

} // namespace

std::string ReplaceError::text() const {
  if (kind == Kind::CommittedNotDurable)
    return message + "; replacement committed but is not confirmed durable";
  return message;
}

std::string os_error_text(const std::error_code& ec) {
  return fmt::format("{} (os error {})", ec.message(), ec.value());
}

ReplaceError sync_replacement_error(const fs::path& target, const std::error_code& ec) {
  return failed(fmt::format("could not sync replacement for {}: {}", display(target), os_error_text(ec)));
}

std::expected<void, ReplaceError> persist_replacement_file(ReplacementFile file, const fs::path& target) {
  ::close(file.fd);
  std::error_code ec = platform::move_file_replace(file.path, target);
  if (!ec) return {};

  std::string message = fmt::format("could not replace {}: {}", display(target), os_error_text(ec));
  bool still_there = platform::path_presence(file.path) == platform::PathPresence::Present;
  if (still_there) ::unlink(file.path.c_str());
  return std::unexpected(
      ReplaceError{still_there ? ReplaceError::Kind::Failed : ReplaceError::Kind::CommittedNotDurable,
                   std::move(message)});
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

  auto file = create_temp_file(parent.empty() ? fs::path(".") : parent);
  if (!file)
    return std::unexpected(
        failed(fmt::format("could not create replacement for {}: {}", display(target), file.error())));

  if (auto written = write_all(file->fd, *text); !written) {
    discard(*file);
    return std::unexpected(
        failed(fmt::format("could not write replacement for {}: {}", display(target), written.error())));
  }
  if (::fsync(file->fd) != 0) {
    auto error = sync_replacement_error(target, last_error());
    discard(*file);
    return std::unexpected(std::move(error));
  }
  return persist_replacement_file(std::move(*file), target);
}

} // namespace zel::desktop
