#include "zel/desktop/core/single_instance.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

#include "zel/json/define.hpp"
#include "zel/platform/hex.hpp"
#include "zel/platform/unix_socket.hpp"
#include "zel/platform/utf8.hpp"

using namespace zel::json;

ZEL_JSON_DEFINE(zel::desktop::SecondLaunch, record<Self>("SecondLaunch", "zel_desktop::single_instance")
                                                .doc("A later launch handed to the running instance.")
                                                .fields(field("args", &Self::args), field("cwd", &Self::cwd)))

namespace zel::desktop {

namespace {

namespace fs = std::filesystem;
namespace asio = boost::asio;
using asio::local::stream_protocol;

constexpr std::size_t kMaxMessage = 1 << 20;
constexpr auto kAnswerTimeout = std::chrono::seconds(5);

// Serialises the check-and-listen of launches that start together.
class LaunchLock {
public:
  explicit LaunchLock(const fs::path& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_.get() >= 0) ::flock(fd_.get(), LOCK_EX);
  }
  ~LaunchLock() {
    if (fd_.get() >= 0) ::flock(fd_.get(), LOCK_UN);
  }

private:
  platform::UniqueFd fd_;
};

// Waits for `events` on a blocking-mode-free socket, up to the answer timeout.
bool wait_fd(int fd, short events) {
  pollfd p{fd, events, 0};
  const int ms = static_cast<int>(std::chrono::milliseconds(kAnswerTimeout).count());
  int r;
  do
    r = ::poll(&p, 1, ms);
  while (r < 0 && errno == EINTR);
  return r > 0;
}

// A launch's texts are bytes (arguments and folders need not be UTF-8) but
// travel as JSON strings, which hold UTF-8 only: each byte outside a valid
// UTF-8 character, and "%" itself, travels as "%" and two hex digits.
std::string escape_bytes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = platform::utf8_char_length(bytes, i);
    if (bytes[i] != '%' && platform::is_utf8(bytes.substr(i, n))) {
      out.append(bytes.substr(i, n));
      i += n;
      continue;
    }
    out += '%';
    out += platform::hex(bytes.substr(i++, 1));
  }
  return out;
}

std::optional<std::string> unescape_bytes(std::string_view text) {
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = digit(text[i + 1]);
    const int low = digit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

std::string launch_message(const SecondLaunch& self) {
  SecondLaunch wire{{}, escape_bytes(self.cwd)};
  for (const auto& arg : self.args)
    wire.args.push_back(escape_bytes(arg));
  return json::to_compact_text(wire) + "\n";
}

std::optional<SecondLaunch> read_launch_message(std::string_view line) {
  auto wire = json::from_text<SecondLaunch>(line);
  if (!wire) return std::nullopt;
  SecondLaunch launch;
  auto cwd = unescape_bytes(wire->cwd);
  if (!cwd) return std::nullopt;
  launch.cwd = std::move(*cwd);
  for (const auto& arg : wire->args) {
    auto bytes = unescape_bytes(arg);
    if (!bytes) return std::nullopt;
    launch.args.push_back(std::move(*bytes));
  }
  return launch;
}

// Sends the launch and waits for the running instance's "ok".
std::expected<void, std::string> hand_over(int fd, const fs::path& address, const SecondLaunch& self) {
  if (auto same = platform::check_peer_is_same_user(fd, address); !same) return std::unexpected(same.error());
  std::string message = launch_message(self);
  std::size_t sent = 0;
  while (sent < message.size()) {
    if (!wait_fd(fd, POLLOUT)) return std::unexpected("the running instance does not take the launch");
    const ssize_t n = ::send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return std::unexpected(std::string("sending the launch: ") + std::strerror(errno));
    sent += static_cast<std::size_t>(n);
  }
  std::string answer;
  char buf[16];
  while (answer.find('\n') == std::string::npos) {
    if (!wait_fd(fd, POLLIN)) return std::unexpected("the running instance did not answer");
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return std::unexpected("the running instance closed the connection");
    answer.append(buf, static_cast<std::size_t>(n));
  }
  if (answer != "ok\n") return std::unexpected("the running instance refused the launch");
  return {};
}

} // namespace

struct InstanceListener::State {
  explicit State(asio::any_io_executor executor) : acceptor(asio::make_strand(executor)) {}
  stream_protocol::acceptor acceptor;
  LaunchHandler on_launch;
  fs::path address;
};

InstanceListener::~InstanceListener() {
  auto state = state_;
  asio::post(state->acceptor.get_executor(), [state] {
    boost::system::error_code ignored;
    state->acceptor.close(ignored);
  });
}

namespace {

asio::awaitable<void> serve_launch(std::shared_ptr<InstanceListener::State> state,
                                   stream_protocol::socket peer) {
  // Another user's process may not steer this instance.
  if (!platform::check_peer_is_same_user(peer.native_handle(), state->address)) co_return;
  asio::steady_timer deadline(peer.get_executor(), kAnswerTimeout);
  deadline.async_wait([&peer](boost::system::error_code ec) {
    if (!ec) peer.close(ec);
  });
  asio::streambuf buffer(kMaxMessage);
  boost::system::error_code ec;
  const std::size_t n =
      co_await asio::async_read_until(peer, buffer, '\n', asio::redirect_error(asio::use_awaitable, ec));
  deadline.cancel();
  if (ec) co_return;
  std::string line(asio::buffers_begin(buffer.data()), asio::buffers_begin(buffer.data()) + n - 1);
  auto launch = read_launch_message(line);
  const std::string_view answer = launch ? "ok\n" : "refused\n";
  co_await asio::async_write(peer, asio::buffer(answer), asio::redirect_error(asio::use_awaitable, ec));
  if (launch && state->on_launch) state->on_launch(std::move(*launch));
}

asio::awaitable<void> accept_launches(std::shared_ptr<InstanceListener::State> state) {
  for (;;) {
    boost::system::error_code ec;
    stream_protocol::socket peer(state->acceptor.get_executor());
    co_await state->acceptor.async_accept(peer, asio::redirect_error(asio::use_awaitable, ec));
    if (ec == asio::error::operation_aborted || !state->acceptor.is_open()) co_return;
    if (ec) continue;
    // One launch at a time: a slow peer only delays the next, up to the timeout.
    co_await serve_launch(state, std::move(peer));
  }
}

} // namespace

namespace {

// `dir` as a folder of this user's own that others cannot write to, made
// (owner-only, with any missing parents) when it is not there.
std::expected<fs::path, std::string> own_folder(const fs::path& dir) {
  fs::path made;
  for (const auto& part : dir) {
    made /= part;
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST)
      return std::unexpected("cannot make " + made.string() + ": " + std::strerror(errno));
  }
  struct stat info {};
  if (::lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
      (info.st_mode & 022) != 0)
    return std::unexpected(dir.string() + " is not a folder of this user's own");
  return dir;
}

} // namespace

std::expected<fs::path, std::string> session_instance_dir() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    // A session folder that is not there (yet) is made, so that the launches
    // of this session still meet in it rather than each starting alone.
    const fs::path dir(runtime);
    struct stat info {};
    if (::lstat(dir.c_str(), &info) != 0 && errno == ENOENT) return own_folder(dir);
    return dir;
  }
  // No session folder: one of this user's own in the temporary folder, made
  // owner-only; one that another user made or can write to is refused.
  std::error_code ec;
  return own_folder(fs::temp_directory_path(ec) / ("zel-desktop-" + std::to_string(::getuid())));
}

fs::path instance_socket_path(const fs::path& instance_dir) {
  return instance_dir / "zel-desktop-instance.sock";
}

std::expected<InstanceClaim, std::string> claim_single_instance(Runtime& runtime,
                                                                const fs::path& instance_dir,
                                                                const SecondLaunch& self,
                                                                LaunchHandler on_launch) {
  auto address = platform::unix_socket_address(instance_socket_path(instance_dir));
  if (!address) return std::unexpected(address.error());
  if (auto safe = platform::check_socket_directory(*address); !safe) return std::unexpected(safe.error());

  LaunchLock lock(instance_dir / "zel-desktop-instance.lock");
  if (auto running = platform::connect_unix_once(*address)) {
    if (auto handed = hand_over(running->get(), *address, self); !handed)
      return std::unexpected(handed.error());
    return InstanceClaim{.forwarded = true, .listener = nullptr};
  }
  // Nobody answers: a stale socket is replaced.
  auto fd = platform::listen_unix(*address, 16);
  if (!fd) return std::unexpected(fd.error());
  auto state = std::make_shared<InstanceListener::State>(runtime.executor());
  state->on_launch = std::move(on_launch);
  state->address = *address;
  state->acceptor.assign(stream_protocol(), fd->release());
  // On the acceptor's own strand, where closing it is posted too.
  asio::co_spawn(state->acceptor.get_executor(), accept_launches(state), asio::detached);
  return InstanceClaim{.forwarded = false, .listener = std::make_unique<InstanceListener>(state)};
}

} // namespace zel::desktop
