// The operations zel-call can run, by name (every row of operations.def but
// the streams): each reads its arguments with the value readers of their types
// and writes its result compactly.

#include "call_support.hpp"
#include "zel/client/operation_types.hpp"

namespace zel::client {

std::span<const CallEntry> call_entries() {
  static const CallEntry entries[] = {
#define ZEL_OPERATION(name, ...)                                                                             \
  {OpSlot::name, &detail::run_entry<&DaemonClient::name, OpSlot::name>,                                      \
   &detail::Invoker<&DaemonClient::name>::sample, &detail::Invoker<&DaemonClient::name>::sample_result},
#define ZEL_STREAM(...)
#include "zel/client/operations.def"
  };
  return entries;
}

} // namespace zel::client
