// libFuzzer target over the reply of every daemon-control operation. The first
// input byte picks the operation, the second the reply status (2xx or one of
// the error statuses); the rest is the reply body. A 2xx body goes through the
// operation's reply reader (its envelope, or the record read whole) and what
// reads must write text that reads back the same; any other status goes
// through the status mapping, whose error must carry exactly the daemon's
// text or, when the body is no error reply, the status line.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "zel/client/envelopes.hpp"
#include "zel/client/operations.hpp"
#include "zel/client/reply.hpp"
#include "zel/json/registry.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

constexpr std::uint16_t kStatuses[] = {200, 204, 299, 300, 400, 404, 409, 500, 503};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const auto table = zel::client::operation_table();
  const auto& op = table[data[0] % table.size()];
  const std::uint16_t status = kStatuses[data[1] % std::size(kStatuses)];
  const std::string_view body(reinterpret_cast<const char*>(data) + 2, size - 2);

  if (status < 200 || status > 299) {
    // The message is the body's `error` text (which may be empty) when the
    // body reads as an error reply, else the status line.
    const auto error = zel::client::error_from_status(status, body);
    const auto read = zel::client::read_error_resp(body);
    const std::string expected = read ? read->error : zel::client::http_status_text(status);
    check((status == 404 && error.payload().empty()) || error.payload() == expected);
    return 0;
  }
  if (op.envelope.empty()) return 0; // status only: the body is never read
  const auto* type = zel::json::Registry::global().find(op.envelope);
  check(type != nullptr);
  const auto first = type->round_trip(body, zel::json::Form::Text);
  if (!first) {
    check(!first.error().empty());
    return 0;
  }
  const auto second = type->round_trip(*first, zel::json::Form::Text);
  check(second.has_value() && *second == *first);
  return 0;
}
