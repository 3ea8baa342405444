#pragma once
// A client and a stand-in daemon in a private temporary directory.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <unistd.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include "zel/client/daemon_client.hpp"
#include "zeld_stub.hpp"

namespace zel::client::testing {

namespace asio = boost::asio;

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "zel-client-XXXXXX").native();
    path = ::mkdtemp(templ.data());
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

class ClientTest : public ::testing::Test {
protected:
  TempDir dir;
  std::filesystem::path socket = dir.path / "zel.sock";
  asio::io_context io;
  std::optional<stub::ZeldStub> daemon{std::in_place, socket};

  DaemonClient make_client(std::chrono::nanoseconds timeout = std::chrono::seconds(2)) {
    return DaemonClient(io.get_executor(), socket, timeout);
  }

  // Drives `op` on the test's context until it completes.
  template <class T> T run(asio::awaitable<T> op) {
    std::optional<T> out;
    asio::co_spawn(
        io, [&]() -> asio::awaitable<void> { out.emplace(co_await std::move(op)); }, asio::detached);
    io.restart();
    while (!out)
      io.run_one();
    return std::move(*out);
  }

  void run_void(asio::awaitable<void> op) {
    bool done = false;
    asio::co_spawn(
        io,
        [&]() -> asio::awaitable<void> {
          co_await std::move(op);
          done = true;
        },
        asio::detached);
    io.restart();
    while (!done)
      io.run_one();
  }
};

} // namespace zel::client::testing
