#pragma once
// Minisign key pairs and signatures for tests, made with Debian's `minisign`.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "zel/platform/base64.hpp"

namespace zel::desktop_update::testing {

class MinisignKeys {
public:
  // Generates a password-less key pair in `dir`.
  explicit MinisignKeys(std::filesystem::path dir) : dir_(std::move(dir)) {
    std::filesystem::create_directories(dir_);
    run("minisign -G -W -f -p '" + (dir_ / "key.pub").string() + "' -s '" + (dir_ / "key.sec").string() +
        "'");
  }

  // The public-key file, base64 (the form a build carries).
  std::string public_key() const { return platform::base64_encode(read(dir_ / "key.pub")); }

  // The signature file of `data`, base64 (the form a release document carries).
  std::string sign(const std::string& data, bool legacy = false) const {
    const auto message = dir_ / "message";
    std::ofstream(message, std::ios::binary) << data;
    run("minisign -S " + std::string(legacy ? "-l " : "") + "-s '" + (dir_ / "key.sec").string() + "' -m '" +
        message.string() + "' -x '" + (dir_ / "message.sig").string() + "' -t 'orvo test release'");
    return platform::base64_encode(read(dir_ / "message.sig"));
  }
  // Signs a file in place: `<file>.minisig` beside it, base64.
  std::string sign_file(const std::filesystem::path& file) const {
    run("minisign -S -s '" + (dir_ / "key.sec").string() + "' -m '" + file.string() + "' -x '" +
        (dir_ / "file.sig").string() + "' -t 'orvo test release'");
    return platform::base64_encode(read(dir_ / "file.sig"));
  }

  static std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

private:
  static void run(const std::string& command) {
    if (std::system((command + " >/dev/null 2>&1 </dev/null").c_str()) != 0)
      throw std::runtime_error("failed: " + command);
  }
  std::filesystem::path dir_;
};

} // namespace zel::desktop_update::testing
