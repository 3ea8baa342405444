// A native drop's URI list, as the shell reads it for the core: local files
// only, in the form the core's vetting of picked files recognises.

#include "native_drop.hpp"
#include "zel/desktop/core/picked_files.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using zel::desktop::shell::dropped_file_paths;

std::vector<std::string> paths_of(std::vector<const char*> uris) {
  uris.push_back(nullptr);
  return dropped_file_paths(uris.data());
}

TEST(NativeDrop, KeepsOnlyLocalFiles) {
  struct Case {
    const char* uri;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"file:///home/ada/My%20notes.md", {"/home/ada/My notes.md"}},
      {"file://localhost/tmp/a%23b.txt", {"/tmp/a#b.txt"}},
      {"file:///tmp/%C3%A9t%C3%A9.png", {"/tmp/\xC3\xA9t\xC3\xA9.png"}},
      {"file://fileserver/share/x.txt", {}},
      {"https://example.com/x.png", {}},
      {"/etc/passwd", {}},
      {"", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(paths_of({c.uri}), c.want) << c.uri;
  EXPECT_EQ(paths_of({"file:///a", "smb://host/b", "file:///c"}), (std::vector<std::string>{"/a", "/c"}));
  EXPECT_TRUE(dropped_file_paths(nullptr).empty());
}

TEST(NativeDrop, ADroppedFileIsOneTheCoreTakesAndNoOtherIs) {
  std::string templ = (std::filesystem::temp_directory_path() / "zel-drop-XXXXXX").native();
  const std::filesystem::path dir = ::mkdtemp(templ.data());
  const auto dropped = dir / "dropped file.txt";
  const auto other = dir / "other.txt";
  std::ofstream(dropped) << "x";
  std::ofstream(other) << "y";

  zel::desktop::PickedFiles picked;
  const std::string uri = "file://" + (dir / "dropped%20file.txt").string();
  picked.remember(paths_of({uri.c_str()}));
  EXPECT_TRUE(picked.contains(std::filesystem::canonical(dropped)));
  EXPECT_FALSE(picked.contains(std::filesystem::canonical(other)));
  std::filesystem::remove_all(dir);
}

} // namespace
