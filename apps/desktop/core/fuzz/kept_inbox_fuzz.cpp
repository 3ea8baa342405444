// Any bytes as a stretch of the daemon's event stream, one event a line (a
// line "G" stands for a gap): what the core keeps for a starting page keeps
// its rules after every line, and what it hands over reads back as the
// events it kept.
#include "zel/desktop/core/kept_inbox.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "zel/domain/event.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  zel::desktop::KeptInbox kept;
  while (!input.empty()) {
    const auto end = input.find('\n');
    const auto line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    if (line == "G") {
      kept.gap();
    } else if (auto event = zel::domain::read_event(line)) {
      kept.take(*event);
    }
    if (auto held = kept.check(); !held) {
      std::fprintf(stderr, "broken: %s\n", held.error().c_str());
      std::abort();
    }
  }
  const auto events = kept.kept();
  const auto handed = kept.for_new_page();
  if (events.size() != handed.size()) std::abort();
  for (std::size_t i = 0; i < handed.size(); ++i) {
    if (handed[i].name == "resync-event") {
      if (!std::holds_alternative<zel::domain::events::StreamResync>(events[i].kind)) std::abort();
      continue;
    }
    auto back = zel::domain::read_event(handed[i].payload_json);
    if (!back || !(*back == events[i])) std::abort();
  }
  return 0;
}
