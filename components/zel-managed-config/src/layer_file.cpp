// Reading one source file as a layer. The file is opened without blocking and
// checked to be a regular file before it is read, so a FIFO or device at a
// source path cannot stall every settings read.
#include "zel/managed_config/policy.hpp"

#include "zel/json/error.hpp"
#include "zel/json/text_reader.hpp"
#include "zel/platform/unique_fd.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef ZEL_MACHINE_POLICY_FILE
#define ZEL_MACHINE_POLICY_FILE "/etc/zel/policy.json"
#endif

namespace zel::managed_config {
namespace {

std::string os_text(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// Checks the opened file before its bytes are trusted; an error message or nothing.
using FileRule = std::optional<std::string> (*)(const struct stat&, const std::filesystem::path&, uid_t);

ManagedConfigLayer read_layer(const std::filesystem::path& path, ManagedConfigSource source, FileRule rule,
                              uid_t owner) {
  ManagedConfigLayer layer;
  layer.source = source;
  auto unreadable = [&](std::string message) {
    layer.errors.push_back(ManagedConfigError::unreadable(std::move(message), source));
    return layer;
  };
  platform::UniqueFd file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (file.get() < 0) {
    if (errno == ENOENT) return layer;
    return unreadable(os_text(errno));
  }
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) return unreadable(os_text(errno));
  if (S_ISDIR(st.st_mode)) return unreadable(os_text(EISDIR));
  if (!S_ISREG(st.st_mode)) return unreadable(fmt::format("{} is not a regular file", path.string()));
  if (rule) {
    if (auto refused = rule(st, path, owner)) return unreadable(std::move(*refused));
  }
  std::string text;
  text.resize(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0);
  std::size_t have = 0;
  for (;;) {
    if (have == text.size()) text.resize(text.size() + 4096);
    auto n = ::read(file.get(), text.data() + have, text.size() - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      return unreadable(os_text(errno));
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  text.resize(have);

  // Another type at the top is refused where it starts, so that its message
  // names the place like every other reading error.
  json::TextReader top(text);
  if (int first = top.peek_ws(); first >= 0 && first != '{') {
    top.invalid_type("a map");
    return unreadable("invalid JSON: " + top.take_error().text());
  }
  json::Value value;
  json::Error error;
  if (!json::parse_value(text, value, error)) return unreadable("invalid JSON: " + error.text());
  for (auto& [key, member] : value.members())
    layer.values.emplace(key, std::move(member));
  return layer;
}

std::optional<std::string> administrator_only(const struct stat& st, const std::filesystem::path& path,
                                              uid_t owner) {
  if (st.st_uid == owner && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0) return std::nullopt;
  return fmt::format(
      "{} is ignored: the machine policy must be owned by uid {} and not writable by group or others",
      path.string(), owner);
}

} // namespace

ManagedConfigLayer read_managed_layer_file(const std::filesystem::path& path, ManagedConfigSource source) {
  return read_layer(path, source, nullptr, 0);
}

MachinePolicy MachinePolicy::system() {
  return {ZEL_MACHINE_POLICY_FILE, 0};
}

ManagedConfigLayer read_linux_machine_policy(const MachinePolicy& policy) {
  return read_layer(policy.file, ManagedConfigSource::LinuxMachinePolicy, administrator_only,
                    policy.trusted_owner);
}

} // namespace zel::managed_config
