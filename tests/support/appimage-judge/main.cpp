// appimage-judge IMAGE APPDIR: libappimage's view of IMAGE must be APPDIR.
#include <appimage/appimage.h>
#include <appimage/core/AppImage.h>
#include <stdlib.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using appimage::core::PayloadEntryType;

namespace {

enum class Kind { File, Folder, Link };

struct Entry {
  Kind kind;
  std::string content; // a file's bytes, a link's target
};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::map<std::string, Entry> appdir_entries(const fs::path& appdir) {
  std::map<std::string, Entry> entries;
  for (const auto& item : fs::recursive_directory_iterator(appdir)) {
    const std::string path = item.path().lexically_relative(appdir).string();
    if (item.is_symlink())
      entries[path] = {Kind::Link, fs::read_symlink(item.path()).string()};
    else if (item.is_directory())
      entries[path] = {Kind::Folder, {}};
    else
      entries[path] = {Kind::File, read_file(item.path())};
  }
  return entries;
}

const char* kind_name(Kind kind) {
  switch (kind) {
  case Kind::File:
    return "file";
  case Kind::Folder:
    return "folder";
  case Kind::Link:
    return "link";
  }
  return "?";
}

int judge(const std::string& image, const fs::path& appdir, const fs::path& scratch) {
  int differences = 0;
  auto differ = [&](const std::string& path, const std::string& what) {
    std::printf("appimage-judge: %s: %s\n", path.c_str(), what.c_str());
    ++differences;
  };
  const int type = appimage_get_type(image.c_str(), false);
  const appimage::core::AppImage reader(image);
  if (type != 2 || reader.getFormat() != appimage::core::AppImageFormat::TYPE_2)
    differ(image, "libappimage takes it for type " + std::to_string(type) + ", not type 2");

  std::map<std::string, Entry> expected = appdir_entries(appdir);
  std::map<std::string, Entry> listed;
  auto files = reader.files();
  for (auto it = files.begin(); it != files.end(); ++it) {
    const std::string path = it.path();
    switch (it.type()) {
    case PayloadEntryType::DIR:
      listed[path] = {Kind::Folder, {}};
      break;
    case PayloadEntryType::LINK:
      listed[path] = {Kind::Link, it.linkTarget()};
      break;
    case PayloadEntryType::REGULAR: {
      std::ostringstream bytes;
      bytes << it.read().rdbuf();
      listed[path] = {Kind::File, bytes.str()};
      break;
    }
    default:
      differ(path, "is of a kind libappimage does not know");
      break;
    }
  }
  // Once more, each file as libappimage extracts it (an entry is read only once).
  int extracted = 0;
  auto again = reader.files();
  for (auto it = again.begin(); it != again.end(); ++it) {
    if (it.type() != PayloadEntryType::REGULAR) continue;
    const fs::path copy = scratch / std::to_string(extracted++);
    it.extractTo(copy.string());
    if (read_file(copy) != listed[it.path()].content)
      differ(it.path(), "extracts differently from how it reads");
    fs::remove(copy);
  }

  int counts[3] = {0, 0, 0};
  for (const auto& [path, entry] : expected) {
    auto found = listed.find(path);
    if (found == listed.end()) {
      differ(path, "is in the AppDir but not listed");
      continue;
    }
    if (found->second.kind != entry.kind)
      differ(path, std::string("is a ") + kind_name(found->second.kind) + " in the image, a " +
                       kind_name(entry.kind) + " in the AppDir");
    else if (found->second.content != entry.content)
      differ(path, entry.kind == Kind::Link ? "links elsewhere" : "differs from the AppDir's bytes");
    ++counts[static_cast<int>(entry.kind)];
  }
  for (const auto& [path, entry] : listed)
    if (!expected.contains(path)) differ(path, "is listed but not in the AppDir");

  if (differences) return 1;
  std::printf(
      "appimage-judge: %s: type 2, payload at byte %lld; %zu entries (%d files, %d folders, %d links), "
      "each equal to %s\n",
      image.c_str(), static_cast<long long>(reader.getPayloadOffset()), expected.size(), counts[0], counts[1],
      counts[2], appdir.c_str());
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: appimage-judge IMAGE APPDIR\n");
    return 2;
  }
  std::string scratch = (fs::temp_directory_path() / "appimage-judge-XXXXXX").string();
  if (!::mkdtemp(scratch.data())) {
    std::perror("appimage-judge: mkdtemp");
    return 2;
  }
  int result = 1;
  try {
    result = judge(argv[1], argv[2], scratch);
  } catch (const std::exception& error) {
    std::printf("appimage-judge: libappimage could not read %s: %s\n", argv[1], error.what());
  }
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  return result;
}
