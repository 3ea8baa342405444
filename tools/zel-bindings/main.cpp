// zel-bindings: writes the page's typed bindings module from the command
// catalogue and the record descriptions.
//
//   zel-bindings                  print the module
//   zel-bindings FILE             write it to FILE
//   zel-bindings --check FILE     exit 1 when FILE differs from a fresh generation
//   zel-bindings --unresolved     list the record paths nothing declares yet

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "typescript.hpp"
#include "zel/desktop/catalogue/catalogue.hpp"

namespace {

int usage() {
  std::cerr << "usage: zel-bindings [FILE | --check FILE | --unresolved]\n";
  return 2;
}

} // namespace

int main(int argc, char** argv) {
  zel::json::TypeCollection tc;
  auto commands = zel::desktop::command_descriptions(tc);
  auto events = zel::desktop::event_descriptions(tc);
  std::string module = zel::bindings::typescript_module(commands, events, tc);

  std::string first = argc > 1 ? argv[1] : "";
  if (argc == 1) {
    std::cout << module;
    return 0;
  }
  if (first == "--unresolved" && argc == 2) {
    for (const auto& path : zel::desktop::unresolved_paths(commands, events, tc))
      std::cout << path << "\n";
    return 0;
  }
  if (first == "--check" && argc == 3) {
    std::ifstream in(argv[2], std::ios::binary);
    std::stringstream current;
    current << in.rdbuf();
    if (in && current.str() == module) return 0;
    std::cerr << argv[2] << " differs from a fresh generation of the bindings; regenerate it with\n"
              << "  build/ci/bin/zel-bindings " << argv[2] << "\n";
    return 1;
  }
  if (argc != 2 || first.starts_with("--")) return usage();
  std::ofstream out(first, std::ios::binary | std::ios::trunc);
  out << module;
  out.close();
  if (!out) {
    std::cerr << "zel-bindings: cannot write " << first << "\n";
    return 1;
  }
  return 0;
}
