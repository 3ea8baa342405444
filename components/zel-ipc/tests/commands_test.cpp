// The front-end helpers over a scripted control object.

#include "zel/ipc/commands.hpp"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <optional>
#include <vector>

using zel::contract::ControlError;
using namespace zel::ipc;
namespace asio = boost::asio;

namespace {

template <class T> using Op = asio::awaitable<std::expected<T, ControlError>>;

// Answers every operation with `failure` when set; otherwise with a value.
struct FakeControl {
  std::optional<ControlError> failure;
  mutable std::vector<std::string> profiles;

  template <class T> Op<T> answer(T value) const {
    if (failure) co_return std::unexpected(*failure);
    co_return value;
  }
  Op<std::vector<int>> accounts() const { return answer(std::vector<int>{}); }
  Op<int> deployment_status() const { return answer(1); }
  Op<int> notification_preferences() const { return answer(2); }
  Op<int> list_discovered() const { return answer(3); }
  Op<bool> resolve_inbox_attention(std::string profile, std::string_view, std::uint64_t, int) const {
    profiles.push_back(std::move(profile));
    return answer(false);
  }
};

template <class T> T run(asio::awaitable<T> op) {
  asio::io_context io;
  std::optional<T> out;
  asio::co_spawn(
      io, [&]() -> asio::awaitable<void> { out.emplace(co_await std::move(op)); }, asio::detached);
  io.run();
  return std::move(*out);
}

} // namespace

TEST(Commands, SuccessPassesTheValueOnUnchanged) {
  FakeControl control;
  auto accounts = run(ipc_accounts(control));
  ASSERT_TRUE(accounts.has_value());
  EXPECT_TRUE(accounts->empty()) << "no accounts is an empty list, not an error";
  EXPECT_EQ(run(ipc_deployment_status(control)).value(), 1);
  EXPECT_EQ(run(ipc_notification_preferences(control)).value(), 2);
  EXPECT_EQ(run(ipc_list_discovered(control)).value(), 3);
  auto resolved = run(ipc_resolve_inbox_attention(control, "", "item", 7, 0));
  ASSERT_TRUE(resolved.has_value());
  EXPECT_FALSE(*resolved) << "resolved false is a success";
  EXPECT_EQ(control.profiles, (std::vector<std::string>{""}));
}

TEST(Commands, FailuresReachThePageThroughTheOneTable) {
  FakeControl control;
  control.failure = ControlError::not_found();
  auto missing = run(ipc_deployment_status(control));
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().to_json(), R"({"kind":"NotFound"})");

  control.failure = ControlError::unavailable("dialing daemon: No such file or directory");
  const auto offline =
      IpcError::make(IpcErrorKind::DaemonOffline, "dialing daemon: No such file or directory");
  EXPECT_EQ(run(ipc_accounts(control)).error(), offline);
  EXPECT_EQ(run(ipc_deployment_status(control)).error(), offline);
  EXPECT_EQ(run(ipc_notification_preferences(control)).error(), offline);
  EXPECT_EQ(run(ipc_list_discovered(control)).error(), offline);
  EXPECT_EQ(run(ipc_resolve_inbox_attention(control, "p", "i", 1, 0)).error(), offline);
}
