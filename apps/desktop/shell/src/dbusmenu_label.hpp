#pragma once

#include <string>
#include <string_view>

namespace zel::desktop::shell {

// A menu label as dbusmenu takes it: there '_' marks the next character as
// the access key and "__" stands for one '_'.
inline std::string dbusmenu_label(std::string_view label) {
  std::string escaped;
  escaped.reserve(label.size());
  for (char c : label) {
    escaped += c;
    if (c == '_') escaped += '_';
  }
  return escaped;
}

} // namespace zel::desktop::shell
