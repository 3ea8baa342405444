#pragma once
// The arguments of one call into the page, owned for the length of the call.
// WebKit reads them without taking a reference, so a floating GVariant (as
// g_variant_builder_end gives) handed over as it is would never be freed:
// one for every batch of events. Header-only: it needs GLib alone.

#include <glib.h>

namespace zel::desktop::shell {

class PageArguments {
public:
  // Takes a floating reference as its own, or adds one to a held variant;
  // null stays null (a call without arguments).
  explicit PageArguments(GVariant* arguments) : value_(arguments ? g_variant_ref_sink(arguments) : nullptr) {}
  ~PageArguments() {
    if (value_) g_variant_unref(value_);
  }
  PageArguments(const PageArguments&) = delete;
  PageArguments& operator=(const PageArguments&) = delete;

  GVariant* get() const { return value_; }

private:
  GVariant* value_;
};

} // namespace zel::desktop::shell
