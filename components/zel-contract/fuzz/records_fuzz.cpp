// libFuzzer target over every registered record and enum of the domain and
// contract components. The first input byte picks the type, the second the
// input form (text, value or content); the rest is the JSON text. Whatever
// reads must write text that reads back, in every form, to the same text.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "zel/json/registry.hpp"

namespace {

using zel::json::Form;

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& types = zel::json::Registry::global().all();
  if (size < 2 || types.empty()) return 0;
  const auto& type = types[data[0] % types.size()];
  const Form forms[] = {Form::Text, Form::Value, Form::Content};
  const Form form = forms[data[1] % 3];
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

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
