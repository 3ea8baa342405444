// Raw bytes of a loopback connection's first read, as the sign-in responder gets them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "zel/auth/callback.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 8192) return 0; // the responder reads at most this much
  const std::string_view request(reinterpret_cast<const char*>(data), size);
  const auto answer = zel::auth::answer_sign_in_request(request, "expected-state-0123456");
  // Only a request carrying the expected state may hand anything to the flow.
  if (!std::holds_alternative<std::monostate>(answer.outcome) &&
      request.find("expected-state-0123456") == std::string_view::npos &&
      request.find('%') == std::string_view::npos) {
    std::abort();
  }
  return 0;
}
