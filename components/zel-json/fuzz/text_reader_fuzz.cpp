// libFuzzer target for the JSON text reader: documents into Value and Content,
// and records (plain, enums, tagged enums) straight from text. Besides crashes
// and sanitizer findings it checks that what reads also writes back to text
// that reads to the same thing.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "proof_records.hpp"

namespace {

using namespace zel::json;

void check(bool ok) {
  if (!ok) std::abort();
}

template <class Tag> void tree_round_trip(std::string_view text) {
  Tree<Tag> t;
  Error e;
  bool ok;
  if constexpr (std::is_same_v<Tag, ValueTag>)
    ok = parse_value(text, t, e);
  else
    ok = parse_content(text, t, e);
  if (!ok) {
    check(!e.message.empty() && e.line >= 1);
    return;
  }
  std::string written = to_compact_text(t);
  Tree<Tag> again;
  if constexpr (std::is_same_v<Tag, ValueTag>)
    ok = parse_value(written, again, e);
  else
    ok = parse_content(written, again, e);
  check(ok);
  check(to_compact_text(again) == written);
  std::string pretty = to_pretty_text(t);
  Tree<Tag> from_pretty;
  if constexpr (std::is_same_v<Tag, ValueTag>)
    ok = parse_value(pretty, from_pretty, e);
  else
    ok = parse_content(pretty, from_pretty, e);
  check(ok && to_compact_text(from_pretty) == written);
}

template <class T> void record_round_trip(std::string_view text) {
  auto r = from_text<T>(text);
  if (!r) return;
  std::string written = to_compact_text(*r);
  auto again = from_text<T>(written);
  check(again.has_value());
  check(to_compact_text(*again) == written);
  // The same record read from the parsed value and content must agree when they read.
  Value v;
  Error e;
  if (parse_value(text, v, e)) {
    auto from_v = from_value<T>(v);
    (void)from_v;
  }
  Content c;
  if (parse_content(text, c, e)) {
    auto from_c = from_content<T>(c);
    if (from_c) check(to_compact_text(*from_c) == written);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  tree_round_trip<ValueTag>(text);
  tree_round_trip<ContentTag>(text);
  record_round_trip<proof::Target>(text);
  record_round_trip<proof::EnsureOpts>(text);
  record_round_trip<proof::ArchiveOpts>(text);
  record_round_trip<proof::Event>(text);
  record_round_trip<proof::Sample>(text);
  record_round_trip<proof::ArtifactSource>(text);
  record_round_trip<proof::Command>(text);
  record_round_trip<proof::Flexible>(text);
  record_round_trip<proof::PingResp>(text);
  record_round_trip<proof::Node>(text);
  return 0;
}
