#include "zel/desktop/navigation.hpp"

#include <gtest/gtest.h>

using zel::desktop::is_app_origin;

TEST(NavigationGuard, AppOriginsAreTheAssetSchemeItsHostAndTheDevServer) {
  for (auto url : {"zel://localhost/index.html", "zel://localhost:8080/x", "ZEL://LOCALHOST/",
                   "http://zel.localhost/", "https://zel.localhost:9/a", "http://localhost:1420/",
                   "http://localhost:1420", "http://user@localhost:1420/#x"})
    EXPECT_TRUE(is_app_origin(url)) << url;
  for (auto url : {"https://localhost:1420/", "http://127.0.0.1:1420/", "http://localhost/", "http://localhost:80/",
                   "https://example.com/", "zel://example.com/", "about:blank", "data:text/html,x",
                   "file:///etc/passwd", "http://localhost:1420x/", "http://zel.localhost.evil.com/",
                   "http://evil.com@localhost:1421/", "isolation-x://localhost/", "", "zel:", "//localhost/"})
    EXPECT_FALSE(is_app_origin(url)) << url;
}
