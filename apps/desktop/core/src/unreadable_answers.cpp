#include "zel/desktop/core/unreadable_answers.hpp"

#include "zel/desktop/base/log.hpp"
#include "zel/ipc/error.hpp"
#include "zel/json/codec.hpp"

namespace zel::desktop {

namespace {

// How the rejection of a command that met an unreadable answer begins.
constexpr std::string_view kUnreadablePrefix = R"({"kind":"DaemonOffline","message":"decoding response: )";

} // namespace

void UnreadableAnswerLog::note(std::string_view command, std::string_view rejection_json) {
  if (!rejection_json.starts_with(kUnreadablePrefix)) return;
  auto error = json::from_text<ipc::IpcError>(rejection_json);
  if (!error) return;
  std::string reading = without_quoted_values(error->message());
  {
    std::lock_guard lock(mutex_);
    auto [it, added] = last_by_command_.try_emplace(std::string(command), reading);
    if (!added) {
      if (it->second == reading) return;
      it->second = reading;
    }
  }
  log_warn("zel_desktop::commands", "daemon answer could not be read",
           {{"command", std::string(command)}, {"error", std::move(reading)}});
}

std::string without_quoted_values(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] != '"') continue;
    // Skip to the closing quote, past escaped characters; an unclosed value ends the text.
    std::size_t j = i + 1;
    while (j < text.size() && text[j] != '"')
      j += text[j] == '\\' ? 2 : 1;
    if (j >= text.size()) return out + "…";
    out += "…\"";
    i = j;
  }
  return out;
}

} // namespace zel::desktop
