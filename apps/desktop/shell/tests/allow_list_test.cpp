// The isolation frame's allow-list, as embedded: the command catalogue's
// names, which the desktop's command table holds exactly (checked beside its
// list of command families, app/tests/command_families_test.cpp).

#include "bridge_script.hpp"
#include "zel/desktop/catalogue/catalogue.hpp"
#include "zel/desktop/context/assets.hpp"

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

TEST(IsolationAllowList, IsTheCataloguesCommandNames) {
  std::set<std::string> catalogue;
  for (auto name : zel::desktop::command_names())
    catalogue.emplace(name);
  EXPECT_EQ(allow_list(), catalogue);
  EXPECT_TRUE(catalogue.contains("resolve_claude_plugin_installer"));
}

// The bridge answers for the frame, which drops a refused call without a
// word: it must know exactly the frame's list, read from the hook as shipped.
TEST(IsolationAllowList, TheBridgeKnowsTheFramesList) {
  auto hook = zel::desktop::lookup_asset(zel::desktop::isolation_assets(), "/index.js");
  ASSERT_TRUE(hook) << hook.error();
  auto names = zel::desktop::shell::frame_allow_list(*hook);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), allow_list());
  EXPECT_EQ(names.size(), zel::desktop::command_names().size());

  auto script = zel::desktop::shell::bridge_script("main", "isolation-x://localhost", names);
  EXPECT_NE(script.find("const FRAME_ALLOWED = new Set(['"), std::string::npos);
  EXPECT_NE(script.find("'resolve_claude_plugin_installer'"), std::string::npos);
  // Without a list (a hook of another shape) every call goes to the frame.
  EXPECT_TRUE(zel::desktop::shell::frame_allow_list("window.hook = (m) => m;").empty());
  EXPECT_NE(zel::desktop::shell::bridge_script("main", "isolation-x://localhost")
                .find("const FRAME_ALLOWED = null;"),
            std::string::npos);
}
