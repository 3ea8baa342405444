#include "zel/desktop/context/permissions.hpp"

#include <gtest/gtest.h>

using namespace zel::desktop;

namespace {
const CommandPermissions& tables() {
  static const CommandPermissions permissions = build_command_permissions();
  return permissions;
}
bool allowed(std::string_view key, std::string_view window, bool local = true) {
  return is_call_allowed(tables(), key, CallSite{window, window, local});
}
} // namespace

TEST(CommandPermissions, MainAndRoomWindowsShareTheSameGrants) {
  EXPECT_EQ(tables().allowed.size(), 118u);
  for (const auto& [key, grants] : tables().allowed) {
    EXPECT_TRUE(allowed(key, "main")) << key;
    EXPECT_TRUE(allowed(key, "room-chat_002f1")) << key;
    EXPECT_TRUE(allowed(key, "room-")) << key;
    EXPECT_FALSE(allowed(key, "other")) << key;
    EXPECT_FALSE(allowed(key, "Main")) << key;
    EXPECT_FALSE(allowed(key, "main", false)) << key; // a remote origin is granted nothing
  }
}

TEST(CommandPermissions, OnlyTheListedChangesAreGranted) {
  EXPECT_TRUE(allowed("plugin:window|set_title", "main"));
  EXPECT_TRUE(allowed("plugin:window|close", "main"));
  EXPECT_TRUE(allowed("plugin:webview|create_webview_window", "room-x"));
  EXPECT_FALSE(allowed("plugin:window|set_size", "main"));
  EXPECT_FALSE(allowed("plugin:window|maximize", "main"));
  EXPECT_FALSE(allowed("plugin:updater|check", "main"));
  EXPECT_FALSE(allowed("plugin:autostart|enable", "main"));
  EXPECT_FALSE(allowed("plugin:nothing|here", "main"));
  EXPECT_FALSE(allowed("app_version", "main")); // the application's own commands are not in these tables
  EXPECT_EQ(tables().catalogue.size(), 16u);
}

TEST(CommandPermissions, TheOpenerScopeAllowsWebMailAndPhoneLinksOnly) {
  EXPECT_TRUE(opener_may_open(tables(), "https://example.com/a"));
  EXPECT_TRUE(opener_may_open(tables(), "http://example.com"));
  EXPECT_TRUE(opener_may_open(tables(), "mailto:someone@example.com"));
  EXPECT_TRUE(opener_may_open(tables(), "tel:+4912345"));
  EXPECT_FALSE(opener_may_open(tables(), "ftp://example.com"));
  EXPECT_FALSE(opener_may_open(tables(), "file:///etc/passwd"));
  EXPECT_FALSE(opener_may_open(tables(), "zel://localhost/index.html"));
  EXPECT_FALSE(opener_may_open(tables(), "HTTPS://example.com")); // patterns are exact apart from "*"
}

TEST(CommandPermissions, GlobStarMatchesAnyRunIncludingNone) {
  EXPECT_TRUE(glob_match("room-*", "room-"));
  EXPECT_TRUE(glob_match("a*b*c", "aXbYbc"));
  EXPECT_FALSE(glob_match("a*b*c", "aXbY"));
  EXPECT_TRUE(glob_match("*", ""));
  EXPECT_FALSE(glob_match("main", "main2"));
}

TEST(CommandPermissions, RefusalTextsNameTheCommandAsSent) {
  EXPECT_EQ(not_allowed_text("plugin:window|set_size"), "Command plugin:window|set_size not allowed by ACL");
  EXPECT_EQ(not_found_text("send "), "Command send  not found");
}
