#include "zel/desktop/core/reply.hpp"

#include "zel/desktop/base/log.hpp"
#include "zel/json/writer.hpp"

namespace zel::desktop {

void ReplyHandle::resolve(std::string json) {
  if (!open_) return;
  open_ = false;
  if (reply_.resolve) reply_.resolve(std::move(json));
  reply_ = {};
}

void ReplyHandle::reject(std::string json) {
  if (!open_) return;
  open_ = false;
  if (reply_.reject) reply_.reject(std::move(json));
  reply_ = {};
}

void ReplyHandle::when_taken(std::function<void()> taken) {
  if (open_ && reply_.when_taken) return reply_.when_taken(std::move(taken));
  taken();
}

void ReplyHandle::reject_text(std::string_view text) {
  reject(json::quoted(text));
}

void reject_argument(ReplyHandle& reply, std::string_view text) {
  reply.reject_text(text);
}

void reject_refusal(ReplyHandle& reply, std::string message) {
  reject_as(reply, ipc::IpcErrorKind::Invalid, std::move(message));
}

void reject_internal(ReplyHandle& reply, std::string_view command, std::string message) {
  log_warn("zel_desktop::commands", "command failed",
           {{"command", std::string(command)}, {"error", message}});
  reject_as(reply, ipc::IpcErrorKind::Internal, std::move(message));
}

void reject_error(ReplyHandle& reply, const ipc::IpcError& error) {
  reply.reject(error.to_json());
}

void reject_as(ReplyHandle& reply, ipc::IpcErrorKind kind, std::string message) {
  reject_error(reply, ipc::IpcError::make(kind, std::move(message)));
}

} // namespace zel::desktop
