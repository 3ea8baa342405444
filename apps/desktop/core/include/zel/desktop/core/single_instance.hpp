// One running desktop per user session, whatever configuration directory a
// launch names. The first launch listens on an owner-only Unix socket in the
// session's runtime folder; a later launch hands it its arguments and working
// directory and ends. A socket left by a crashed instance is recognised
// (nobody answers) and replaced.
#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zel/desktop/core/runtime.hpp"
#include "zel/json/codec.hpp"

namespace zel::desktop {

// What a later launch hands to the running instance.
struct SecondLaunch {
  std::vector<std::string> args; // the program path first
  std::string cwd;
  friend bool operator==(const SecondLaunch&, const SecondLaunch&) = default;
};

// Keeps the running instance's socket served until destroyed.
class InstanceListener {
public:
  struct State;
  explicit InstanceListener(std::shared_ptr<State> state) : state_(std::move(state)) {}
  ~InstanceListener();
  InstanceListener(const InstanceListener&) = delete;
  InstanceListener& operator=(const InstanceListener&) = delete;

private:
  std::shared_ptr<State> state_;
};

struct InstanceClaim {
  // Set when this launch was handed to a running instance: the process ends with 0.
  bool forwarded = false;
  // Set when this launch is the running instance.
  std::unique_ptr<InstanceListener> listener;
};

using LaunchHandler = std::function<void(SecondLaunch)>;

// The folder of this user session's instance socket: $XDG_RUNTIME_DIR, else
// an owner-only folder of this user's in the temporary folder.
std::expected<std::filesystem::path, std::string> session_instance_dir();

// The socket of the instance whose socket lies in `instance_dir`.
std::filesystem::path instance_socket_path(const std::filesystem::path& instance_dir);

// Hands `self` to the running instance of `instance_dir`, or becomes it: later
// launches reach `on_launch` on the runtime. Peers running as another user
// are refused.
std::expected<InstanceClaim, std::string> claim_single_instance(Runtime& runtime,
                                                                const std::filesystem::path& instance_dir,
                                                                const SecondLaunch& self,
                                                                LaunchHandler on_launch);

} // namespace zel::desktop

ZEL_JSON_DECLARE(zel::desktop::SecondLaunch)
