#pragma once
// The isolation frame's settings and the core's side of it: every command
// message from a page arrives sealed with AES-256-GCM under a key made at
// each start, and is opened here before anything is dispatched.

#include "zel/json/codec.hpp"

#include <array>
#include <cstdint>
#include <expected>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zel::desktop {

using FrameKey = std::array<std::uint8_t, 32>;

// 32 bytes from the system's secure random source, or the failure text.
std::expected<FrameKey, std::string> make_frame_key();

struct IsolationSettings {
  std::string scheme;   // "isolation-" + a UUID fixed by the frame's build
  std::string build_id; // a second UUID of the build; nothing relies on it
  FrameKey key{};       // held only in memory, new at every start
  std::string origin() const { return scheme + "://localhost"; }
};

// Scheme name and build identifier derived from the isolation table's digest,
// so both stay the same for one build and change with the frame's contents.
IsolationSettings isolation_settings_for(std::string_view table_digest, const FrameKey& key);

// The encrypted payload of a call message, as the frame posts it.
struct SealedPayload {
  std::vector<std::uint8_t> nonce;   // 12 bytes
  std::vector<std::uint8_t> payload; // ciphertext, 16-byte tag at the end
  std::string content_type;          // "application/json" or "application/octet-stream"
};

// A call message after the frame: `cmd`, the page's answer identifiers and
// the sealed arguments. Other keys ("options") are passed through unread.
struct SealedCall {
  std::string cmd;
  std::uint32_t callback = 0;
  std::uint32_t error = 0;
  SealedPayload payload;
};

// A call the core may act on: the arguments are a JSON object.
struct OpenedCall {
  std::string command;
  std::uint32_t callback = 0;
  std::uint32_t error = 0;
  std::string args_json;
};

// The text authenticated with the arguments, so that a page cannot move a
// sealed payload to another command or to other answer identifiers.
std::string sealed_call_binding(std::string_view cmd, std::uint32_t callback, std::uint32_t error);

// Opens sealed call messages under one key and refuses each nonce's second use.
class CallOpener {
public:
  explicit CallOpener(const FrameKey& key) : key_(key) {}

  // The opened call, or why the message is refused (malformed, not sealed,
  // does not authenticate, replayed, arguments not a JSON object).
  std::expected<OpenedCall, std::string> open(std::string_view message);

private:
  FrameKey key_;
  std::mutex mutex_;
  std::set<std::array<std::uint8_t, 12>> seen_nonces_;
};

// Seals arguments as the frame does, under `nonce`, with the binding authenticated.
std::vector<std::uint8_t> seal_call_payload(const FrameKey& key, const std::array<std::uint8_t, 12>& nonce,
                                            std::string_view binding, std::string_view plain);

} // namespace zel::desktop

ZEL_JSON_DECLARE(zel::desktop::SealedPayload)
ZEL_JSON_DECLARE(zel::desktop::SealedCall)
