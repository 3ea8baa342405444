#pragma once
// What one request to the loopback redirect means, and the page that answers it.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace zel::auth {

struct CallbackCode {
  std::string code;
  bool operator==(const CallbackCode&) const = default;
};
struct CallbackFailure {
  std::string text; // "sign-in failed: <error>"
  bool operator==(const CallbackFailure&) const = default;
};
using CallbackOutcome = std::variant<std::monostate, CallbackCode, CallbackFailure>;

struct CallbackReply {
  CallbackOutcome outcome;
  std::uint16_t status = 200;
  std::string message;
};

CallbackReply handle_sign_in_callback(std::string_view target, std::string_view expected_state);
std::string render_sign_in_page(std::string_view message);
// The whole HTTP answer to the first read of a connection (at most 8,192 bytes);
// empty when the request line has fewer than two words: nothing is sent then.
struct CallbackAnswer {
  std::string bytes;
  CallbackOutcome outcome;
};
CallbackAnswer answer_sign_in_request(std::string_view request, std::string_view expected_state);

} // namespace zel::auth
