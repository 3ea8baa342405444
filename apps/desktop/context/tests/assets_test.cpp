#include "zel/desktop/context/assets.hpp"

#include <gtest/gtest.h>

namespace zel::desktop {
const AssetTable& test_site_assets(); // built from tests/site by the asset-table step
}

using namespace zel::desktop;

namespace {

std::string served_key(std::string_view path) {
  auto served = serve_asset(test_site_assets(), path);
  return served ? served->key : "error: " + served.error();
}

} // namespace

TEST(AssetTable, LookupGivesThePlainBytesOfExactKeysOnly) {
  const auto& table = test_site_assets();
  EXPECT_EQ(lookup_asset(table, "/assets/a.js").value(), "export const a = 1;\n");
  EXPECT_FALSE(lookup_asset(table, "assets/a.js"));
  EXPECT_FALSE(lookup_asset(table, "/assets/A.js"));
  EXPECT_FALSE(lookup_asset(table, "/.gitkeep"));
  EXPECT_EQ(table.entries.size(), 8u);
}

TEST(AssetTable, RequestPathsFallBackToTheEntryPage) {
  EXPECT_EQ(served_key("/"), "/index.html");
  EXPECT_EQ(served_key(""), "/index.html");
  EXPECT_EQ(served_key("/assets/app.css"), "/assets/app.css");
  EXPECT_EQ(served_key("/about"), "/about.html");
  EXPECT_EQ(served_key("/nested"), "/nested/index.html");
  EXPECT_EQ(served_key("/nested/"),
            "/index.html"); // "/nested//index.html" is no key: straight to the entry page
  EXPECT_EQ(served_key("/no/such/page"), "/index.html");
  EXPECT_EQ(served_key("/../../etc/passwd"), "/index.html"); // never a file of the disk
}

TEST(AssetTable, ContentTypesFollowTheExtensionThenTheSignature) {
  auto type = [](std::string_view path) {
    return std::string(serve_asset(test_site_assets(), path)->content_type);
  };
  EXPECT_EQ(type("/index.html"), "text/html");
  EXPECT_EQ(type("/assets/a.js"), "text/javascript");
  EXPECT_EQ(type("/assets/app.css"), "text/css");
  EXPECT_EQ(type("/assets/pic.webp"), "image/webp");
  EXPECT_EQ(type("/assets/blob.bin"), "application/octet-stream");
  EXPECT_EQ(content_type_for("/x.svg", ""), "image/svg+xml");
  EXPECT_EQ(content_type_for("/x.json", ""), "application/json");
  EXPECT_EQ(content_type_for("/favicon.ico", ""), "image/vnd.microsoft.icon");
  EXPECT_EQ(content_type_for("/x", "\x89PNG\r\n\x1a\n...."), "image/png");
}

TEST(AssetTable, ByteIdenticalScriptsKeepTwoEqualHashElements) {
  const auto& table = test_site_assets();
  ASSERT_EQ(table.hashes.size(), 2u); // a.js and twin.js; no style hash for the sheet
  EXPECT_EQ(table.hashes[0].text, table.hashes[1].text);
  EXPECT_EQ(table.hashes[0].kind, HashKind::script);
  EXPECT_EQ(table.hashes[0].text, csp_hash_text("export const a = 1;\n"));
  EXPECT_EQ(table.hashes[0].text.size(), 53u);
}

TEST(AssetTable, PagesCarryTheHashesOfTheirInlineBlocks) {
  auto lists = hashes_for_page(test_site_assets(), "/index.html");
  EXPECT_EQ(lists.table.size(), 2u);
  ASSERT_EQ(lists.page.size(), 3u);
  EXPECT_EQ(lists.page[0].kind, HashKind::style);
  EXPECT_EQ(lists.page[0].text, csp_hash_text("body { margin: 0 }"));
  EXPECT_EQ(lists.page[1].text, csp_hash_text("window.inline = 1;"));
  EXPECT_EQ(lists.page[2].text, csp_hash_text("window.second = 2;"));
  EXPECT_TRUE(hashes_for_page(test_site_assets(), "/about.html").page.empty());
}

TEST(AssetTable, AValueThatDoesNotDecompressFailsTheRequest) {
  const auto& real = test_site_assets();
  std::string blob(real.blob);
  blob[real.entries[0].offset] ^= 0x5a;
  blob[real.entries[0].offset + 1] ^= 0x5a;
  AssetTable broken = real;
  broken.blob = blob;
  EXPECT_FALSE(lookup_asset(broken, real.entries[0].key));
  AssetTable empty{};
  EXPECT_EQ(serve_asset(empty, "/").error(), "the entry page /index.html is missing from the asset table");
}
