#include "native_drop.hpp"

#include <glib.h>

#include <string_view>

namespace zel::desktop::shell {

std::vector<std::string> dropped_file_paths(const char* const* uris) {
  std::vector<std::string> paths;
  for (; uris && *uris; ++uris) {
    gchar* host = nullptr;
    gchar* path = g_filename_from_uri(*uris, &host, nullptr);
    const bool local = path && (!host || std::string_view(host) == "localhost");
    if (local) paths.emplace_back(path);
    g_free(path);
    g_free(host);
  }
  return paths;
}

} // namespace zel::desktop::shell
