#include "entry.hpp"

#include "zel/desktop/command_line.hpp"
#include "zel/desktop/config_dir.hpp"
#include "zel/version.hpp"

#include <csignal>
#include <cstdio>

namespace zel::desktop {

int run(const std::vector<std::string>& args) {
  if (auto dir = scan_config_dir_option(args)) set_config_dir_override(*dir);
  bool tray = scan_tray_option(args);
  auto socket = daemon_socket_path();

  std::fprintf(stderr, "desktop core up version=%s config_dir=%s daemon=%s tray=%s\n",
               std::string(build_version()).c_str(), resolve_config_dir().string().c_str(),
               socket.string().c_str(), tray ? "true" : "false");

  // Until the window event loop exists the process idles until it is told to stop.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  int received = 0;
  sigwait(&stop_signals, &received);
  return 0;
}

} // namespace zel::desktop
