#include "zel/desktop/desktop_update/signature.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include "minisign_keys.hpp"
#include "zel/platform/base64.hpp"

namespace zel::desktop_update {
namespace {

namespace fs = std::filesystem;
using platform::base64_decode;
using platform::base64_encode;

// A signature file with one line replaced.
std::string with_line(const std::string& signature_b64, std::size_t index, const std::string& line) {
  std::string text = *base64_decode(signature_b64), out;
  std::size_t start = 0, n = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    std::string current = text.substr(start, end - start);
    out += (n++ == index ? line : current) + "\n";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return base64_encode(out);
}

std::string line(const std::string& signature_b64, std::size_t index) {
  std::string text = *base64_decode(signature_b64);
  std::size_t start = 0;
  for (std::size_t n = 0; n < index; ++n)
    start = text.find('\n', start) + 1;
  return text.substr(start, text.find('\n', start) - start);
}

TEST(Minisign, VerifiesWhatTheKeyHolderSignedAndNothingElse) {
  const fs::path dir = fs::temp_directory_path() / ("zel-sig-" + std::to_string(::getpid()));
  testing::MinisignKeys keys(dir / "a"), other(dir / "b");
  const std::string data = "#!/bin/sh\necho new build\n";
  const std::string good = keys.sign(data), legacy = keys.sign(data, true);
  EXPECT_TRUE(verify_minisign(data, good, keys.public_key()));
  EXPECT_TRUE(verify_minisign(data, legacy, keys.public_key()));
  EXPECT_TRUE(verify_minisign("", keys.sign(""), keys.public_key()));

  EXPECT_EQ(verify_minisign(data + "x", good, keys.public_key()).error(),
            "the signature does not match the package");
  EXPECT_EQ(verify_minisign(data, other.sign(data), keys.public_key()).error(),
            "the signature was made with another key");
  EXPECT_EQ(verify_minisign(data, "not base64!", keys.public_key()).error(),
            "the signature is not valid base64");
  EXPECT_EQ(verify_minisign(data, base64_encode("garbage"), keys.public_key()).error(),
            "the signature is not a minisign signature file");
  EXPECT_EQ(verify_minisign(data, good, "@@").error(), "the public key is not valid base64");
  EXPECT_EQ(
      verify_minisign(data, with_line(good, 2, "trusted comment: orvo forged release"), keys.public_key())
          .error(),
      "the trusted comment's signature does not verify");
  EXPECT_EQ(verify_minisign(data, with_line(good, 1, "RUQ="), keys.public_key()).error(),
            "the signature line cannot be decoded");

  // Another key's signature relabelled with the trusted key's id still fails.
  std::string forged = *base64_decode(line(other.sign(data), 1));
  std::string trusted_key = *base64_decode(line(keys.public_key(), 1));
  forged.replace(2, 8, trusted_key.substr(2, 8));
  EXPECT_EQ(
      verify_minisign(data, with_line(other.sign(data), 1, base64_encode(forged)), keys.public_key()).error(),
      "the signature does not match the package");
  fs::remove_all(dir);
}

} // namespace
} // namespace zel::desktop_update
