// A call into the page frees its arguments once made, whether the caller
// handed over a floating variant (each batch of events does) or kept its own
// reference. What a call leaves alive is counted through the bytes under
// each variant: they go when the last reference to it does.

#include "page_arguments.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using zel::desktop::shell::PageArguments;

int freed = 0;

// {"id": <"...">}, as a batch's call has it, on bytes that count their freeing.
GVariant* batch_arguments(const std::string& id) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&builder, "{sv}", "id", g_variant_new_string(id.c_str()));
  GVariant* built = g_variant_ref_sink(g_variant_builder_end(&builder));
  GBytes* serialised = g_variant_get_data_as_bytes(built);
  g_variant_unref(built);
  const gsize size = g_bytes_get_size(serialised);
  auto* copy = g_memdup2(g_bytes_get_data(serialised, nullptr), size);
  g_bytes_unref(serialised);
  const auto count_free = [](gpointer data) {
    g_free(data);
    ++freed;
  };
  GBytes* counted = g_bytes_new_with_free_func(copy, size, count_free, copy);
  GVariant* floating = g_variant_new_from_bytes(G_VARIANT_TYPE_VARDICT, counted, TRUE);
  g_bytes_unref(counted);
  return floating;
}

// What WebKit does with the arguments: it reads each entry, taking no reference.
std::string read_id(GVariant* arguments) {
  GVariantIter iter;
  g_variant_iter_init(&iter, arguments);
  const char* key = nullptr;
  GVariant* value = nullptr;
  std::string id;
  while (g_variant_iter_loop(&iter, "{&sv}", &key, &value))
    if (std::string(key) == "id") id = g_variant_get_string(value, nullptr);
  return id;
}

TEST(PageArguments, FloatingArgumentsOfEveryCallAreFreedOnceItIsMade) {
  freed = 0;
  constexpr int kBatches = 1000;
  for (int i = 0; i < kBatches; ++i) {
    PageArguments owned(batch_arguments("batch-" + std::to_string(i)));
    ASSERT_EQ(read_id(owned.get()), "batch-" + std::to_string(i));
  }
  EXPECT_EQ(freed, kBatches) << kBatches - freed << " calls' arguments still held";
}

TEST(PageArguments, ACallersOwnReferenceOutlivesTheCall) {
  freed = 0;
  GVariant* held = g_variant_ref_sink(batch_arguments("kept"));
  {
    PageArguments owned(held);
    EXPECT_EQ(read_id(owned.get()), "kept");
  }
  EXPECT_EQ(freed, 0) << "the caller's variant was freed under it";
  EXPECT_EQ(read_id(held), "kept");
  g_variant_unref(held);
  EXPECT_EQ(freed, 1);
}

TEST(PageArguments, ACallWithoutArgumentsHoldsNone) {
  PageArguments none(nullptr);
  EXPECT_EQ(none.get(), nullptr);
}

} // namespace
