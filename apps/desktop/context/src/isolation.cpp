#include "zel/desktop/context/isolation.hpp"

#include "zel/json/define.hpp"
#include "zel/platform/sha256.hpp"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <optional>

using namespace zel::json;

ZEL_JSON_DEFINE(zel::desktop::SealedPayload,
                record<Self>("SealedPayload", "zel_desktop::isolation")
                    .fields(field("nonce", &Self::nonce), field("payload", &Self::payload),
                            field("contentType", &Self::content_type)))

ZEL_JSON_DEFINE(zel::desktop::SealedCall,
                record<Self>("SealedCall", "zel_desktop::isolation")
                    .fields(field("cmd", &Self::cmd), field("callback", &Self::callback),
                            field("error", &Self::error), field("payload", &Self::payload)))

namespace zel::desktop {
namespace {

constexpr std::size_t kTagSize = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::string uuid_from(std::string_view digest, std::string_view purpose) {
  auto bytes = platform::sha256(std::string(purpose) + ":" + std::string(digest));
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x50); // name-based (SHA) version
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);
  auto hex = platform::hex_prefix(bytes, 16);
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20, 12);
}

// AES-256-GCM in either direction; nullopt when the tag does not verify.
std::optional<std::string> run_gcm(bool encrypt, const FrameKey& key, const std::uint8_t* nonce,
                                   std::string_view binding, const std::uint8_t* input, std::size_t size,
                                   std::uint8_t* tag) {
  CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx) return std::nullopt;
  auto init = encrypt ? EVP_EncryptInit_ex : EVP_DecryptInit_ex;
  if (init(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) != 1) return std::nullopt;
  auto update = encrypt ? EVP_EncryptUpdate : EVP_DecryptUpdate;
  int length = 0;
  if (!binding.empty() &&
      update(ctx.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(binding.data()),
             static_cast<int>(binding.size())) != 1)
    return std::nullopt;
  std::string out(size, '\0');
  if (size > 0 && update(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &length, input,
                         static_cast<int>(size)) != 1)
    return std::nullopt;
  if (!encrypt && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag) != 1)
    return std::nullopt;
  int final_length = 0;
  auto finish = encrypt ? EVP_EncryptFinal_ex : EVP_DecryptFinal_ex;
  if (finish(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + length, &final_length) != 1)
    return std::nullopt;
  if (encrypt && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag) != 1)
    return std::nullopt;
  return out;
}

} // namespace

std::expected<FrameKey, std::string> make_frame_key() {
  FrameKey key{};
  if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1)
    return std::unexpected(std::string("the secure keys for the isolation frame could not be made"));
  return key;
}

IsolationSettings isolation_settings_for(std::string_view table_digest, const FrameKey& key) {
  return IsolationSettings{"isolation-" + uuid_from(table_digest, "scheme"), uuid_from(table_digest, "build"),
                           key};
}

std::string sealed_call_binding(std::string_view cmd, std::uint32_t callback, std::uint32_t error) {
  return std::string(cmd) + "\n" + std::to_string(callback) + "\n" + std::to_string(error);
}

std::expected<OpenedCall, std::string> CallOpener::open(std::string_view message) {
  auto sealed = json::from_text<SealedCall>(message);
  if (!sealed) return std::unexpected("malformed call message: " + sealed.error().text());
  const auto& payload = sealed->payload;
  if (payload.nonce.size() != 12) return std::unexpected(std::string("call message nonce is not 12 bytes"));
  if (payload.payload.size() < kTagSize)
    return std::unexpected(std::string("call message is too short to be sealed"));
  std::array<std::uint8_t, kTagSize> tag{};
  std::copy(payload.payload.end() - kTagSize, payload.payload.end(), tag.begin());
  auto plain = run_gcm(false, key_, payload.nonce.data(),
                       sealed_call_binding(sealed->cmd, sealed->callback, sealed->error),
                       payload.payload.data(), payload.payload.size() - kTagSize, tag.data());
  if (!plain) return std::unexpected(std::string("call message does not decrypt under the frame key"));
  if (payload.content_type != "application/json")
    return std::unexpected("call arguments are " + payload.content_type + ", not a JSON object");
  json::Value args;
  json::Error error;
  if (!json::parse_value(*plain, args, error) || !args.is_object())
    return std::unexpected(std::string("call arguments are not a JSON object"));
  {
    std::array<std::uint8_t, 12> nonce{};
    std::copy(payload.nonce.begin(), payload.nonce.end(), nonce.begin());
    std::lock_guard lock(mutex_);
    if (!seen_nonces_.insert(nonce).second) return std::unexpected(std::string("replayed call message"));
  }
  return OpenedCall{std::move(sealed->cmd), sealed->callback, sealed->error, std::move(*plain)};
}

std::vector<std::uint8_t> seal_call_payload(const FrameKey& key, const std::array<std::uint8_t, 12>& nonce,
                                            std::string_view binding, std::string_view plain) {
  std::array<std::uint8_t, kTagSize> tag{};
  auto cipher = run_gcm(true, key, nonce.data(), binding, reinterpret_cast<const std::uint8_t*>(plain.data()),
                        plain.size(), tag.data());
  std::vector<std::uint8_t> out(cipher->begin(), cipher->end());
  out.insert(out.end(), tag.begin(), tag.end());
  return out;
}

} // namespace zel::desktop
