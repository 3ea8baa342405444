#include "zel/client/envelopes.hpp"

namespace zel::client {

// Until the record codec is wired in, no error body reads and the status
// text stands in.
std::optional<ErrorResp> read_error_resp(std::string_view) { return std::nullopt; }

}  // namespace zel::client
