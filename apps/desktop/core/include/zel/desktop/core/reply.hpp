// The one reply of an invoke, the three reply shapes of command results (a
// plain value, a value or an IpcError object, a value or a text) and the one
// answer for each kind of failure a command meets.
#pragma once

#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "zel/desktop/core/seam.hpp"
#include "zel/ipc/error.hpp"
#include "zel/json/codec.hpp"

namespace zel::desktop {

// Owns an invoke's reply; the first resolve or reject is sent, later ones
// are dropped.
class ReplyHandle {
public:
  ReplyHandle() = default;
  explicit ReplyHandle(Reply reply) : reply_(std::move(reply)), open_(true) {}

  void resolve(std::string json);
  void reject(std::string json);
  // Rejects with `text` as a JSON string (input errors, text failures).
  void reject_text(std::string_view text);
  bool replied() const { return !open_; }
  // Calls `taken` once the page has taken the reply (see Reply::when_taken);
  // at once when the shell cannot tell. Ask before resolving or rejecting.
  void when_taken(std::function<void()> taken);

private:
  Reply reply_;
  bool open_ = false;
};

// A plain value: resolves with its JSON form.
template <class T> void resolve_value(ReplyHandle& reply, const T& value) {
  reply.resolve(json::to_compact_text(value));
}

inline void resolve_null(ReplyHandle& reply) {
  reply.resolve("null");
}

// ---- a command's failures ----
// Every command answers each kind of failure one way. (A command whose binding
// declares a text error answers all of them as text: reply_text.)

// An argument the command could not take: absent, mistyped, not JSON, or a
// call from a window it cannot serve. The reader's text as a JSON string,
// which the page takes as a call it could not make as sent.
void reject_argument(ReplyHandle& reply, std::string_view text);

// A request the command refuses as read: a value outside what it accepts, a
// path outside its folder, a file it will not take. An IpcError of kind
// Invalid, its message worded for the user.
void reject_refusal(ReplyHandle& reply, std::string message);

// A failure of the command's own work: a task that did not finish, a file or
// a program that failed. An IpcError of kind Internal; the page words it as a
// failure to look up in the log, so the message is logged with `command`.
void reject_internal(ReplyHandle& reply, std::string_view command, std::string message);

// A failure that already has its kind: the daemon's, or a check's (a policy
// refusal is a Conflict). The IpcError as it is.
void reject_error(ReplyHandle& reply, const ipc::IpcError& error);

// A failure whose kind the command's callers rely on, whichever of the above
// it resembles (a refused integration revision is Internal, an artifact
// preview that cannot be read Invalid): an IpcError of `kind`, logged by the
// command itself if at all.
void reject_as(ReplyHandle& reply, ipc::IpcErrorKind kind, std::string message);

// A value or an IpcError: a failure rejects with the error object.
template <class T> void reply_ipc(ReplyHandle& reply, const std::expected<T, ipc::IpcError>& result) {
  if (!result) return reject_error(reply, result.error());
  if constexpr (std::is_void_v<T>) {
    resolve_null(reply);
  } else {
    resolve_value(reply, *result);
  }
}

// A value or a text: a failure rejects with the text as a JSON string.
template <class T> void reply_text(ReplyHandle& reply, const std::expected<T, std::string>& result) {
  if (!result) return reply.reject_text(result.error());
  if constexpr (std::is_void_v<T>) {
    resolve_null(reply);
  } else {
    resolve_value(reply, *result);
  }
}

} // namespace zel::desktop
