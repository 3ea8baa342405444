// The recovery journal reader on arbitrary bytes: it never crashes, and what it
// accepts is written back in a form that reads as the same journal.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "zel/analytics_local/journal.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zel::analytics_local;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto journal = parse_recovery_journal(bytes);
  if (!journal) return 0;
  auto again = parse_recovery_journal(serialize_recovery_journal(*journal));
  PendingRecoveryJournal expected = *journal;
  expected.markers.clear(); // never written
  if (!again || !(*again == expected)) std::abort();
  return 0;
}
