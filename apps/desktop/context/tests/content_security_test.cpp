#include "zel/desktop/context/content_security.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace zel::desktop;

namespace {
constexpr CspHash kTable[] = {{HashKind::script, "'sha256-A'"}, {HashKind::script, "'sha256-A'"}};
constexpr CspHash kPage[] = {{HashKind::script, "'sha256-P'"}, {HashKind::style, "'sha256-S'"}};
} // namespace

TEST(ContentSecurity, MainPageGetsScriptHashesAndTheFrameOrigin) {
  auto policy = complete_policy(kContentSecurityPolicy,
                                {.table_hashes = kTable, .frame_origin = "isolation-x://localhost"});
  EXPECT_EQ(
      policy,
      "default-src 'self' isolation-x://localhost; connect-src 'self' ipc: http://ipc.localhost; "
      "img-src 'self' data:; style-src 'self' 'unsafe-inline'; script-src 'self' 'sha256-A' 'sha256-A'");
}

TEST(ContentSecurity, NoncesAndPageHashesLandInTheirDirectives) {
  std::string page =
      "<script nonce=\"__ZEL_SCRIPT_NONCE__\"></script><script nonce=\"__ZEL_SCRIPT_NONCE__\"></script>"
      "<style nonce=\"__ZEL_STYLE_NONCE__\"></style>";
  auto script_nonces = fill_nonces(page, kScriptNoncePlaceholder);
  auto style_nonces = fill_nonces(page, kStyleNoncePlaceholder);
  ASSERT_EQ(script_nonces.size(), 2u);
  ASSERT_EQ(style_nonces.size(), 1u);
  EXPECT_NE(script_nonces[0], script_nonces[1]);
  EXPECT_EQ(page.find("__ZEL_"), std::string::npos);
  EXPECT_NE(page.find(script_nonces[1]), std::string::npos);

  auto policy = complete_policy(frame_page_policy("isolation-x://localhost"), {.table_hashes = kTable,
                                                                               .page_hashes = kPage,
                                                                               .script_nonces = script_nonces,
                                                                               .style_nonces = style_nonces});
  EXPECT_EQ(policy, "default-src 'none'; frame-src isolation-x://localhost; script-src 'nonce-" +
                        script_nonces[0] + "' 'nonce-" + script_nonces[1] +
                        "' 'sha256-A' 'sha256-A' 'sha256-P'; style-src 'nonce-" + style_nonces[0] +
                        "' 'sha256-S'");
}

TEST(ContentSecurity, APageWithoutPlaceholdersGetsNoNonce) {
  std::string page = "<p>nothing</p>";
  EXPECT_TRUE(fill_nonces(page, kScriptNoncePlaceholder).empty());
  auto policy = complete_policy(kContentSecurityPolicy, {});
  EXPECT_EQ(policy, kContentSecurityPolicy);
}

TEST(ContentSecurity, InlineBlocksSkipExternalScriptsAndLookalikeTags) {
  auto blocks =
      inline_blocks("<SCRIPT>a()</SCRIPT><script src=\"/x.js\"></script><scripts>no</scripts>"
                    "<script data-src=\"1\">b()</script><style>p{}</style><stylesheet>no</stylesheet>");
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[0].text, "a()");
  EXPECT_EQ(blocks[1].text, "b()");
  EXPECT_EQ(blocks[2].kind, HashKind::style);
  EXPECT_EQ(blocks[2].text, "p{}");
  EXPECT_TRUE(inline_blocks("<script>unterminated").empty());
}

TEST(ContentSecurity, HashTextIsTheBase64DigestInQuotes) {
  // SHA-256("") = e3b0c442...; its base64 is the well-known value below.
  EXPECT_EQ(csp_hash_text(""), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
}
