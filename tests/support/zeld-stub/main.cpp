// zeld-stub: the stand-in daemon as a program.
//   zeld-stub SOCKET [--version V] [--wire N] [--record FILE] [--world FILE] [--refuse-stop] [--route PATH
//   STATUS BODY]... zeld-stub            (as `zeld`: serves $ZEL_CONFIG_DIR/zel.sock) zeld-stub --version
//   (prints the version it would answer with)
// Serves until it receives SIGINT or SIGTERM, or POST /v1/shutdown, or its
// socket file is removed (its folder deleted included). Without
// --version it answers with $ZELD_STUB_VERSION, else this build's version;
// $ZELD_STUB_WIRE sets the wire the same way. --world FILE (or
// $ZELD_STUB_WORLD, else a demo-world.json beside the executable) answers the
// routes from a workspace fixture (world.hpp).
// GET /v1/deploymentStatus reports the fingerprint of the effective server of
// the socket's directory, resolved once at start as the desktop resolves it.
// --refuse-stop (or $ZELD_STUB_REFUSE_STOP=1) ignores POST /v1/shutdown, as a
// daemon that will not stop.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <sys/stat.h>

#include "world.hpp"
#include "zel/domain/deployment.hpp"
#include "zel/json/codec.hpp"
#include "zel/managed_config/settings.hpp"
#include "zel/version.hpp"
#include "zeld_stub.hpp"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) {
  g_stop = 1;
}
} // namespace

int main(int argc, char** argv) {
  const char* env_version = std::getenv("ZELD_STUB_VERSION");
  std::string version = env_version ? env_version : std::string(zel::build_version());
  std::optional<std::uint32_t> wire = 6;
  if (const char* env_wire = std::getenv("ZELD_STUB_WIRE")) {
    wire = static_cast<std::uint32_t>(std::strtoul(env_wire, nullptr, 10));
  }
  if (argc == 2 && std::string(argv[1]) == "--version") {
    std::printf("%s\n", version.c_str());
    return 0;
  }
  std::string socket;
  if (argc >= 2) {
    socket = argv[1];
  } else if (const char* config_dir = std::getenv("ZEL_CONFIG_DIR"); config_dir && *config_dir) {
    socket = std::string(config_dir) + "/zel.sock";
  } else {
    std::fprintf(stderr, "usage: zeld-stub SOCKET [--version V] [--wire N] [--record FILE] [--world FILE] "
                         "[--refuse-stop] [--route PATH STATUS BODY]...\n");
    return 2;
  }
  std::vector<std::pair<std::string, zel::stub::Reply>> routes;
  std::optional<std::string> record;
  std::optional<std::string> world_file;
  const char* env_refuse = std::getenv("ZELD_STUB_REFUSE_STOP");
  bool refuse_stop = env_refuse && std::string(env_refuse) == "1";
  if (const char* env_world = std::getenv("ZELD_STUB_WORLD"); env_world && *env_world) {
    world_file = env_world;
  } else {
    // In a demonstration package the stand-in serves the workspace installed
    // beside it, so the window has something to show.
    std::error_code ec;
    const auto beside = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "demo-world.json";
    if (!ec && std::filesystem::is_regular_file(beside, ec)) world_file = beside.string();
  }
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--version" && i + 1 < argc) {
      version = argv[++i];
    } else if (arg == "--wire" && i + 1 < argc) {
      wire = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--world" && i + 1 < argc) {
      world_file = argv[++i];
    } else if (arg == "--refuse-stop") {
      refuse_stop = true;
    } else if (arg == "--record" && i + 1 < argc) {
      record = argv[++i];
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
  std::shared_ptr<zel::stub::World> world;
  if (world_file) {
    auto loaded = zel::stub::World::load(*world_file);
    if (!loaded) {
      std::fprintf(stderr, "zeld-stub: world %s: %s\n", world_file->c_str(), loaded.error().c_str());
      return 2;
    }
    world = std::move(*loaded);
  }
  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);
  try {
    // Nothing is answered before every route is in: a request that came the
    // moment the socket appeared would get a 404 no daemon gives.
    zel::stub::ZeldStub stub(socket, zel::stub::ZeldStub::Serving::once_opened);
    stub.set_ping(version, wire);
    const std::string fingerprint =
        zel::managed_config::resolve_server_base_url(std::filesystem::path(socket).parent_path(),
                                                     zel::managed_config::compiled_service_url())
            .revision;
    if (world) {
      world->set_fingerprint(fingerprint);
      world->serve(stub);
    } else {
      zel::domain::DeploymentStatus status;
      status.fingerprint = fingerprint;
      stub.on("/v1/deploymentStatus",
              zel::stub::Reply{200, "{\"status\":" + zel::json::to_compact_text(status) + "}"});
    }
    for (auto& [path, reply] : routes)
      stub.on(path, reply);
    if (record) stub.record_to(*record);
    stub.open();
    // It also ends once its socket file is gone or another took its place (a
    // test removed its folder), so no stand-in outlives the test that started it.
    // Gone already when first looked at counts as gone.
    struct stat bound {};
    const bool bound_found = ::stat(socket.c_str(), &bound) == 0;
    const auto still_bound = [&] {
      struct stat now {};
      return bound_found && ::stat(socket.c_str(), &now) == 0 && now.st_ino == bound.st_ino &&
             now.st_dev == bound.st_dev;
    };
    while (!g_stop && (refuse_stop || stub.request_count("/v1/shutdown") == 0) && still_bound()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zeld-stub: %s\n", e.what());
    return 1;
  }
  return 0;
}
