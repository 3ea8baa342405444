// The log of daemon answers this version cannot read. The daemon client
// reports such an answer as the daemon being out of reach ("decoding
// response: " and the reader's text), which is all the page learns; the log
// keeps which command met it and what could not be read.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace zel::desktop {

class UnreadableAnswerLog {
public:
  // Logs `rejection_json`, a command's rejection, when it is such a failure;
  // once per distinct failure of a command, since pages retry and poll.
  void note(std::string_view command, std::string_view rejection_json);

private:
  std::mutex mutex_;
  std::map<std::string, std::string, std::less<>> last_by_command_;
};

// The reader's text with the text values it quotes ("invalid type: string
// \"...\"") left out: a value the daemon sent may be a secret. Names in
// backquotes (fields, variants) stay: they say what could not be read.
std::string without_quoted_values(std::string_view text);

} // namespace zel::desktop
