// The files the user chose in the native open dialog during this run. A path
// that the page hands over for the daemon to copy in must be one of them (or
// lie in the artifact store): a page script cannot pick files by itself.
// Likewise the targets chosen in the native save dialog: a command that writes
// where the page says (the analytics export) writes only to one of them.
#pragma once

#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace zel::desktop {

class PickedFiles {
public:
  // Records each path in its canonical form; one that does not resolve is skipped.
  void remember(const std::vector<std::string>& paths);
  bool contains(const std::filesystem::path& canonical) const;

  // A save target need not exist yet: it is kept as its canonical folder and name.
  void remember_save_target(const std::string& path);
  bool is_save_target(const std::filesystem::path& path) const;

private:
  mutable std::mutex mutex_;
  std::set<std::filesystem::path> paths_;
  std::set<std::filesystem::path> save_targets_;
};

} // namespace zel::desktop
