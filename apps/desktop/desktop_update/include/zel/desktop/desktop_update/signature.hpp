// Detached minisign signatures of update packages, checked with libsodium.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace zel::desktop_update {

// Checks `data` against a signature file and a public-key file, each given
// as the base64 of the file's text: the key ids must match, the signature
// ("ED": over the BLAKE2b-512 of the data; legacy "Ed": over the data) and the
// global signature over signature + trusted comment must verify. The error
// says which check failed.
std::expected<void, std::string> verify_minisign(std::string_view data, std::string_view signature_base64,
                                                 std::string_view public_key_base64);

} // namespace zel::desktop_update
