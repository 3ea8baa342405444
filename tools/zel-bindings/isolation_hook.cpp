// zel-isolation-hook: writes the isolation frame's hook script from its
// template, with the command catalogue's names as the frame's allow-list, so
// the frame lets through exactly the commands the core dispatches.
//
//   zel-isolation-hook TEMPLATE OUT

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "zel/desktop/catalogue/catalogue.hpp"

namespace {

constexpr std::string_view kPlaceholder = "__ZEL_ALLOWED_COMMANDS__";

// The names quoted for a JavaScript array, in name order, a few to a line.
std::string quoted_names(std::vector<std::string_view> names) {
  std::ranges::sort(names);
  constexpr std::size_t kWidth = 110;
  std::string out, line = "   ";
  for (auto name : names) {
    const std::string item = " '" + std::string(name) + "',";
    if (line.size() + item.size() > kWidth) {
      out += line + "\n";
      line = "   ";
    }
    line += item;
  }
  return out + line;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: zel-isolation-hook TEMPLATE OUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string hook = text.str();
  const auto at = hook.find(kPlaceholder);
  if (!in || at == std::string::npos) {
    std::cerr << "zel-isolation-hook: " << argv[1] << " has no " << kPlaceholder << "\n";
    return 1;
  }
  // Command names are snake_case words; anything else would not be one JavaScript string.
  const auto names = zel::desktop::command_names();
  for (auto name : names)
    if (name.empty() || !std::ranges::all_of(name, [](char c) {
          return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        })) {
      std::cerr << "zel-isolation-hook: not a command name: " << name << "\n";
      return 1;
    }
  hook.replace(at, kPlaceholder.size(), quoted_names(names));
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << hook;
  out.close();
  if (!out) {
    std::cerr << "zel-isolation-hook: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
