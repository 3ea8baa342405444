#include <gtest/gtest.h>

#include "zel/desktop/core/navigation.hpp"

namespace zel::desktop {
namespace {

// Only the embedded scheme: a loopback port (a development server's 1420
// included) or the asset host over http(s) can be served by any local process.
TEST(Navigation, OnlyTheApplicationsOwnOriginsAreAllowed) {
  for (const char* url : {"zel://localhost/index.html", "ZEL://LocalHost/#room=a", "zel://localhost:8/x"})
    EXPECT_TRUE(block_non_app_navigation(url)) << url;
  for (const char* url :
       {"http://localhost:1420/", "http://LOCALHOST:1420/index.html", "http://user@localhost:1420/",
        "http://zel.localhost/x", "https://zel.localhost:8443/", "https://localhost:1420/",
        "http://127.0.0.1:1420/", "http://localhost/", "http://localhost:14200/", "https://example.com/",
        "zel://evil.com/", "zel:localhost", "http://zel.localhost.evil.com/",
        "http://localhost:1420@evil.com/", "javascript:alert(1)", "", "not a url", "http://[::1]:1420/",
        "http://localhost:99999/"})
    EXPECT_FALSE(block_non_app_navigation(url)) << url;
}

TEST(Navigation, OriginsAreParsedFromTheAuthority) {
  auto o = parse_url_origin("HTTP://u:p@[::1]:80/path?q#f");
  ASSERT_TRUE(o);
  EXPECT_EQ(o->scheme, "http");
  EXPECT_EQ(o->host, "::1");
  EXPECT_EQ(o->port, 80);
  EXPECT_EQ(parse_url_origin("http://localhost/")->port, std::nullopt);
}

} // namespace
} // namespace zel::desktop
