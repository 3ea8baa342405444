// DaemonClient's operations, one per row of operations.def: each builds its
// body from its arguments and hands it to the shared step of its reply kind
// (op_support.hpp). The rows marked by hand are in ops_special.cpp and
// daemon_client.cpp.

#include "op_support.hpp"
#include "zel/client/operation_types.hpp"

namespace zel::client {

#define ZEL_OP_CALL_Field(envelope, field) detail::take<&envelope::field>
#define ZEL_OP_CALL_Whole(record) detail::whole<record>
#define ZEL_OP_CALL_Ok detail::ignored
#define ZEL_OP_CALL_Status detail::status_only

#define ZEL_OPERATION(name, method, route, path, body, reply, result, params)                                \
  result DaemonClient::name(ZEL_OP_PARAMS(params)) const {                                                   \
    return ZEL_OP_CALL_##reply(*this, OpSlot::name, detail::make_body<body>(ZEL_OP_NAMES(params)));          \
  }
#define ZEL_OPERATION_BY_HAND(...)
#define ZEL_STREAM(...)
#include "zel/client/operations.def"

#undef ZEL_OP_CALL_Field
#undef ZEL_OP_CALL_Whole
#undef ZEL_OP_CALL_Ok
#undef ZEL_OP_CALL_Status

} // namespace zel::client
