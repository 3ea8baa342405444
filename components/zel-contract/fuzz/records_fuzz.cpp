// libFuzzer target over every registered record and enum of the domain,
// contract and install-state components. The first input byte picks the type, the second the
// input form (text, value or content); the rest is the JSON text. Whatever
// reads must write text that reads back, in every form, to the same text.
// A seed may instead begin with the type's name or path and a NUL byte
// ("RoomMessage\0" + form byte + text), so that it stays on its type however
// many types the registry gains.
// A first byte of 0xff feeds the rest to the event stream's line reader
// instead: an event that reads must write text that reads back to it.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "zel/domain/event.hpp"
#include "zel/json/registry.hpp"

namespace {

using zel::json::Form;

void check(bool ok) {
  if (!ok) std::abort();
}

// The type a seed names before a NUL byte, with the bytes that naming used.
const zel::json::RegisteredType* named_type(std::string_view input, std::size_t& used) {
  const auto nul = input.substr(0, 128).find('\0');
  if (nul == std::string_view::npos || nul == 0) return nullptr;
  const auto* type = zel::json::Registry::global().find(input.substr(0, nul));
  if (type) used = nul + 1;
  return type;
}

void event_line(std::string_view line) {
  const auto event = zel::domain::read_event(line);
  if (!event) {
    check(!event.error().text().empty());
    return;
  }
  const auto again = zel::domain::read_event(zel::json::to_compact_text(*event));
  check(again.has_value() && *again == *event);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= 1 && data[0] == 0xff) {
    event_line(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    return 0;
  }
  const auto& types = zel::json::Registry::global().all();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t used = 1;
  const zel::json::RegisteredType* named = named_type(input, used);
  if (input.size() < used + 1 || types.empty()) return 0;
  const auto& type = named ? *named : types[data[0] % types.size()];
  const Form forms[] = {Form::Text, Form::Value, Form::Content};
  const Form form = forms[static_cast<std::uint8_t>(input[used]) % 3];
  const std::string_view text = input.substr(used + 1);

  const auto first = type.round_trip(text, form);
  if (!first) {
    check(!first.error().empty());
    return 0;
  }
  for (const Form again : forms) {
    const auto second = type.round_trip(*first, again);
    check(second.has_value() && *second == *first);
  }
  return 0;
}
