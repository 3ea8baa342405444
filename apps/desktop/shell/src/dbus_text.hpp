#pragma once
// D-Bus texts must be UTF-8; a version text from the daemon, a folder name or
// a cut message excerpt need not be.

#include <glib.h>

#include <string>

namespace zel::desktop::shell {

inline std::string valid_utf8(std::string text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  gchar* made = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string valid(made);
  g_free(made);
  return valid;
}

} // namespace zel::desktop::shell
