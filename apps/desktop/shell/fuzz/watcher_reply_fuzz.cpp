// Any bytes as a watcher's reply to Properties.GetAll, (a{sv}) in D-Bus's
// serialisation: reading it never crashes, and a listing needs our own name.
// The same bytes as its PropertiesChanged signal, (sa{sv}as): reading that never crashes.
#include "watcher_view.hpp"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  GBytes* bytes = g_bytes_new(data, size);
  GVariant* reply = g_variant_ref_sink(g_variant_new_from_bytes(G_VARIANT_TYPE("(a{sv})"), bytes, FALSE));
  g_bytes_unref(bytes);
  (void)zel::desktop::shell::read_watcher_view(reply, ":1.42", "/StatusNotifierItem");
  if (zel::desktop::shell::read_watcher_view(reply, "", "/StatusNotifierItem").lists_item) std::abort();
  g_variant_unref(reply);
  bytes = g_bytes_new(data, size);
  GVariant* changed =
      g_variant_ref_sink(g_variant_new_from_bytes(G_VARIANT_TYPE("(sa{sv}as)"), bytes, FALSE));
  g_bytes_unref(bytes);
  (void)zel::desktop::shell::read_host_flag_change(changed);
  g_variant_unref(changed);
  return 0;
}
