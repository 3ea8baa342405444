#pragma once
// Results of installing and removing the `zel` command-line tool, as the page
// receives them: tagged by `kind`, variant names in camelCase.

#include <optional>
#include <string>
#include <variant>

#include "zel/json/codec.hpp"

namespace zel::desktop {

enum class CliInstallScope { UserLocal };

namespace cli_install {
struct Linked {
  std::string path;
  bool dir_on_path = false;
  bool operator==(const Linked&) const = default;
};
struct Copied {
  std::string path;
  std::string version;
  bool dir_on_path = false;
  bool operator==(const Copied&) const = default;
};
struct AlreadyOurs {
  std::string path;
  bool dir_on_path = false;
  bool operator==(const AlreadyOurs&) const = default;
};
struct Repaired {
  std::string path;
  bool operator==(const Repaired&) const = default;
};
struct Conflict {
  std::string existing;
  std::optional<std::string> version; // written as null when unknown
  bool operator==(const Conflict&) const = default;
};
struct NeedsPathEntry {
  std::string dir;
  bool operator==(const NeedsPathEntry&) const = default;
};
struct Failed {
  std::string reason;
  bool operator==(const Failed&) const = default;
};
struct Removed {
  std::string path;
  bool operator==(const Removed&) const = default;
};
struct NotInstalled {
  bool operator==(const NotInstalled&) const = default;
};
struct NotOurs {
  std::string existing;
  bool operator==(const NotOurs&) const = default;
};
} // namespace cli_install

struct CliInstall
    : std::variant<cli_install::Linked, cli_install::Copied, cli_install::AlreadyOurs, cli_install::Repaired,
                   cli_install::Conflict, cli_install::NeedsPathEntry, cli_install::Failed> {
  using variant::variant;
};

struct CliUninstall : std::variant<cli_install::Removed, cli_install::NotInstalled, cli_install::NotOurs,
                                   cli_install::Failed> {
  using variant::variant;
};

enum class CliInstallKind { Symlink, Copy };

// `cli-install.json`: which managed copies the desktop placed, from which
// shipped tool and build, with which hashes, and whether the install put
// their directory on the user's PATH. Paths are held as their UTF-8 text.
struct CliInstallRecord {
  std::optional<std::string> target;
  std::string hook;
  CliInstallKind kind = CliInstallKind::Copy;
  std::string app_path;
  std::string version;
  std::optional<std::string> target_sha256;
  std::optional<std::string> hook_sha256;
  bool path_entry_added = false;
  std::optional<std::string> path_dir;
  bool operator==(const CliInstallRecord&) const = default;
};

} // namespace zel::desktop

ZEL_JSON_DECLARE(zel::desktop::CliInstallKind)
ZEL_JSON_DECLARE(zel::desktop::CliInstallRecord)
ZEL_JSON_DECLARE(zel::desktop::CliInstallScope)
ZEL_JSON_DECLARE(zel::desktop::CliInstall)
ZEL_JSON_DECLARE(zel::desktop::CliUninstall)
