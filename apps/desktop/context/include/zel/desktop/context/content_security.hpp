#pragma once
// The pages' content-security policy and how it is completed for each page
// the shell serves: script and style hashes, per-response nonces and the
// isolation frame's origin.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zel::desktop {

inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; connect-src 'self' ipc: http://ipc.localhost; img-src 'self' data:; "
    "style-src 'self' 'unsafe-inline'; script-src 'self'";

// Placeholders a page may hold; each occurrence becomes a fresh nonce when served.
inline constexpr std::string_view kScriptNoncePlaceholder = "__ZEL_SCRIPT_NONCE__";
inline constexpr std::string_view kStyleNoncePlaceholder = "__ZEL_STYLE_NONCE__";

enum class HashKind { script, style };

// One source of the policy: "'sha256-<base64 of the digest>'" (53 characters).
struct CspHash {
  HashKind kind;
  std::string_view text;
};

// "'sha256-...'" of the exact bytes of a script or style.
std::string csp_hash_text(std::string_view bytes);

// 32 hexadecimal digits from the secure random source (128 bits): for nonces
// and one-time ids a page must not be able to predict.
std::string random_nonce();

// Replaces every occurrence of `placeholder` in `page` with its own fresh
// random nonce and returns the nonces in page order.
std::vector<std::string> fill_nonces(std::string& page, std::string_view placeholder);

struct PolicyAdditions {
  std::span<const CspHash> table_hashes = {}; // the table's list
  std::span<const CspHash> page_hashes = {};  // then the page's own list
  std::vector<std::string> script_nonces = {};
  std::vector<std::string> style_nonces = {};
  std::string_view frame_origin = {}; // added to "default-src" when not empty
};

// The policy with hashes and nonces added to "script-src" and "style-src"
// (each created when missing and there is something to add) and the frame's
// origin added to "default-src".
std::string complete_policy(std::string_view policy, const PolicyAdditions& additions);

// The base policy of the isolation frame's own page.
std::string frame_page_policy(std::string_view frame_origin);

// The exact text of every inline <script> (without a src attribute) and
// <style> element of an HTML page, in page order, marked by kind.
struct InlineBlock {
  HashKind kind;
  std::string_view text;
};
std::vector<InlineBlock> inline_blocks(std::string_view html);

} // namespace zel::desktop
