// zel-call: calls one daemon-control operation by its snake_case name.
//   zel-call [--socket PATH] OPERATION [ARGS]   ARGS: a JSON array of the arguments
//   zel-call --list                             every operation: slot, name, method, route
// Prints one line: the result written compactly ("null" for nothing) or
// "error: " and the IpcError as JSON; exits 0 for both, 2 for a usage error.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include "zel/client/call.hpp"
#include "zel/client/daemon_client.hpp"
#include "zel/desktop/base/config_dir.hpp"

namespace {

constexpr const char* kUsage = "usage: zel-call [--socket PATH] OPERATION [ARGS]\n       zel-call --list\n";

int list() {
  for (const auto& op : zel::client::operation_table()) {
    const bool sends = !op.route.empty();
    std::printf("%3u %s %s %s\n", static_cast<unsigned>(op.slot), std::string(op.name).c_str(),
                sends ? (op.method == zel::client::Method::Get ? "GET" : "POST") : "-",
                sends ? std::string(op.route).c_str() : "-");
  }
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  std::optional<std::string> socket;
  std::optional<std::string> operation;
  std::optional<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--list" && argc == 2) return list();
    if (arg == "--socket" && i + 1 < argc && !socket && !operation) {
      socket = argv[++i];
    } else if (!operation && !arg.starts_with("--")) {
      operation = argv[i];
    } else if (operation && !args) {
      args = argv[i];
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (!operation) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  boost::asio::io_context io;
  zel::client::DaemonClient client(io.get_executor(), socket ? std::filesystem::path(*socket)
                                                             : zel::desktop::daemon_socket_path());
  std::optional<std::expected<std::string, zel::client::CallUsageError>> outcome;
  boost::asio::co_spawn(
      io,
      [&]() -> boost::asio::awaitable<void> {
        outcome.emplace(co_await zel::client::call_operation(client, *operation, args.value_or("")));
      },
      boost::asio::detached);
  io.run();
  if (!outcome || !*outcome) {
    std::fprintf(stderr, "zel-call: %s\n%s", outcome ? (*outcome).error().text.c_str() : "no outcome",
                 kUsage);
    return 2;
  }
  std::printf("%s\n", (**outcome).c_str());
  return 0;
}
