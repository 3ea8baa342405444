// zeld-stub: the stand-in daemon as a program.
//   zeld-stub SOCKET [--version V] [--wire N] [--route PATH STATUS BODY]...
// Serves until it receives SIGINT or SIGTERM, or POST /v1/shutdown.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "zeld_stub.hpp"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: zeld-stub SOCKET [--version V] [--wire N] [--route PATH STATUS BODY]...\n");
    return 2;
  }
  std::string version = "0.0.0-stub";
  std::optional<std::uint32_t> wire = 6;
  std::vector<std::pair<std::string, zel::stub::Reply>> routes;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--version" && i + 1 < argc) {
      version = argv[++i];
    } else if (arg == "--wire" && i + 1 < argc) {
      wire = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--route" && i + 3 < argc) {
      zel::stub::Reply reply;
      std::string path = argv[++i];
      reply.status = static_cast<std::uint16_t>(std::strtoul(argv[++i], nullptr, 10));
      reply.body = argv[++i];
      routes.emplace_back(std::move(path), std::move(reply));
    } else {
      std::fprintf(stderr, "zeld-stub: unknown or incomplete argument %s\n", arg.c_str());
      return 2;
    }
  }
  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);
  try {
    zel::stub::ZeldStub stub(argv[1]);
    stub.set_ping(version, wire);
    for (auto& [path, reply] : routes) stub.on(path, reply);
    while (!g_stop && stub.request_count("/v1/shutdown") == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zeld-stub: %s\n", e.what());
    return 1;
  }
  return 0;
}
