#pragma once
// Scratch directories and whole-file reads shared by the analytics tests.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace zel::analytics::testing {

// An empty path under the test's temporary directory, unique to the process.
inline std::filesystem::path fresh_dir(const std::string& prefix, const std::string& name) {
  const auto dir =
      std::filesystem::path(::testing::TempDir()) / (prefix + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return dir;
}

inline std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace zel::analytics::testing
