// The isolation frame's allow-list, as embedded, against the core's command
// table: a command the core runs must be callable through the frame.

#include "zel/desktop/assets.hpp"
#include "zel/desktop/dispatch.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace {

std::set<std::string> allow_list() {
  auto hook = zel::desktop::lookup_asset(zel::desktop::isolation_assets(), "/index.js");
  EXPECT_TRUE(hook) << hook.error();
  if (!hook) return {};
  auto begin = hook->find("new Set([");
  auto end = hook->find("]);", begin);
  std::string list = hook->substr(begin, end - begin);
  std::set<std::string> names;
  std::regex name("'([a-z_]+)'");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), name); it != std::sregex_iterator(); ++it)
    EXPECT_TRUE(names.insert((*it)[1]).second) << "twice in the allow-list: " << (*it)[1];
  return names;
}

} // namespace

TEST(IsolationAllowList, HoldsTheApplicationsCommandNamesAndEveryRegisteredCommand) {
  auto names = allow_list();
  EXPECT_EQ(names.size(), 167u);
  EXPECT_TRUE(names.contains("ack"));
  EXPECT_TRUE(names.contains("resolve_claude_plugin_installer"));
  for (auto command : zel::desktop::CommandTable::registered().names())
    EXPECT_TRUE(names.contains(std::string(command))) << command << " is registered but not allow-listed";
}
