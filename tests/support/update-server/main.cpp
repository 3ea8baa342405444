// update-server --ca FILE: the stand-in update service as a program, for tests
// that run a real desktop. Writes the certificate of the CA that signs its
// certificate to FILE, prints the update endpoint base a build under test
// carries, then reads commands, one a line, until standard input ends:
//
//   publish RING VERSION PACKAGE SIGNATURE   serves PACKAGE (a file) as VERSION on RING, signed by the
//                                            minisign signature file SIGNATURE; answers "published"
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "update_server.hpp"
#include "zel/platform/base64.hpp"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "--ca") {
    std::fprintf(stderr, "usage: update-server --ca FILE\n");
    return 2;
  }
  zel::test::UpdateServer server;
  std::error_code copied;
  std::filesystem::copy_file(zel::test::shared_pki().ca_file(), argv[2],
                             std::filesystem::copy_options::overwrite_existing, copied);
  if (copied) {
    std::fprintf(stderr, "update-server: cannot write %s: %s\n", argv[2], copied.message().c_str());
    return 1;
  }
  std::cout << server.endpoint_base() << std::endl;
  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream words(line);
    std::string command, ring, version, package, signature;
    words >> command >> ring >> version >> package >> signature;
    if (command != "publish" || signature.empty()) {
      std::cout << "error: unknown command: " << line << std::endl;
      continue;
    }
    server.publish(ring, version, read_file(package), zel::platform::base64_encode(read_file(signature)));
    std::cout << "published" << std::endl;
  }
  return 0;
}
