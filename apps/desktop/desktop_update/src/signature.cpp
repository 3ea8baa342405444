#include "zel/desktop/desktop_update/signature.hpp"

#include <sodium.h>

#include <array>
#include <optional>
#include <vector>

#include "zel/platform/base64.hpp"

namespace zel::desktop_update {

namespace {

constexpr std::size_t kKeyIdBytes = 8;
constexpr std::string_view kUntrusted = "untrusted comment:";
constexpr std::string_view kTrusted = "trusted comment: ";

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    auto end = text.find('\n');
    auto line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

struct PublicKey {
  std::string key_id;
  std::string key; // 32 bytes
};

std::expected<PublicKey, std::string> read_public_key(std::string_view file_base64) {
  auto file = platform::base64_decode(file_base64);
  if (!file) return std::unexpected(std::string("the public key is not valid base64"));
  auto lines = lines_of(*file);
  if (lines.size() < 2 || !lines[0].starts_with(kUntrusted))
    return std::unexpected(std::string("the public key is not a minisign public-key file"));
  auto raw = platform::base64_decode(lines[1]);
  if (!raw || raw->size() != 2 + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES || raw->substr(0, 2) != "Ed")
    return std::unexpected(std::string("the public key is not a minisign Ed25519 key"));
  return PublicKey{raw->substr(2, kKeyIdBytes), raw->substr(2 + kKeyIdBytes)};
}

bool verify(std::string_view signature, std::string_view message, const std::string& key) {
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                     reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                     reinterpret_cast<const unsigned char*>(key.data())) == 0;
}

} // namespace

std::expected<void, std::string> verify_minisign(std::string_view data, std::string_view signature_base64,
                                                 std::string_view public_key_base64) {
  if (sodium_init() < 0) return std::unexpected(std::string("the signature library could not start"));
  auto key = read_public_key(public_key_base64);
  if (!key) return std::unexpected(key.error());

  auto file = platform::base64_decode(signature_base64);
  if (!file) return std::unexpected(std::string("the signature is not valid base64"));
  auto lines = lines_of(*file);
  if (lines.size() < 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted))
    return std::unexpected(std::string("the signature is not a minisign signature file"));
  auto raw = platform::base64_decode(lines[1]);
  if (!raw || raw->size() != 2 + kKeyIdBytes + crypto_sign_BYTES)
    return std::unexpected(std::string("the signature line cannot be decoded"));
  const std::string_view algorithm = std::string_view(*raw).substr(0, 2);
  if (algorithm != "ED" && algorithm != "Ed")
    return std::unexpected(std::string("the signature uses an unsupported algorithm"));
  if (raw->substr(2, kKeyIdBytes) != key->key_id)
    return std::unexpected(std::string("the signature was made with another key"));
  const std::string_view signature = std::string_view(*raw).substr(2 + kKeyIdBytes);

  bool valid = false;
  if (algorithm == "ED") {
    std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
    crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(data.data()),
                       data.size(), nullptr, 0);
    valid = verify(signature, std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()),
                   key->key);
  } else {
    valid = verify(signature, data, key->key);
  }
  if (!valid) return std::unexpected(std::string("the signature does not match the package"));

  auto global = platform::base64_decode(lines[3]);
  if (!global || global->size() != crypto_sign_BYTES)
    return std::unexpected(std::string("the global signature cannot be decoded"));
  std::string signed_comment(signature);
  signed_comment += lines[2].substr(kTrusted.size());
  if (!verify(*global, signed_comment, key->key))
    return std::unexpected(std::string("the trusted comment's signature does not verify"));
  return {};
}

} // namespace zel::desktop_update
