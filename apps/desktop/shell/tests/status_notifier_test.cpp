// What the tray icon reads of a StatusNotifier watcher and what it writes into its menu.
#include "dbusmenu_label.hpp"
#include "host_sight.hpp"
#include "watcher_view.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zel::desktop::shell {
namespace {

constexpr const char* kUnique = ":1.42";
constexpr const char* kPath = "/StatusNotifierItem";

// A GetAll reply: (a{sv}) with the given properties.
GVariant* reply_with(std::vector<std::pair<const char*, GVariant*>> properties) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  for (auto& [name, value] : properties)
    g_variant_builder_add(&builder, "{sv}", name, value);
  return g_variant_ref_sink(g_variant_new("(a{sv})", &builder));
}

GVariant* items(std::vector<const char*> entries) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
  for (const char* entry : entries)
    g_variant_builder_add(&builder, "s", entry);
  return g_variant_builder_end(&builder);
}

struct ListingCase {
  const char* name;
  std::vector<std::pair<const char*, GVariant*>> properties;
  const char* unique_name;
  bool listed;
};

TEST(WatcherView, ListsTheIconByItsNameWhateverTheHostFlagSays) {
  std::vector<ListingCase> cases;
  cases.push_back({"name and path",
                   {{"RegisteredStatusNotifierItems", items({":1.42/StatusNotifierItem"})}},
                   kUnique,
                   true});
  cases.push_back(
      {"name alone", {{"RegisteredStatusNotifierItems", items({":1.7", ":1.42"})}}, kUnique, true});
  // Listed with no host registered: listed all the same (whether a panel shows it is the host flag's say).
  cases.push_back({"no host registered",
                   {{"IsStatusNotifierHostRegistered", g_variant_new_boolean(FALSE)},
                    {"RegisteredStatusNotifierItems", items({":1.42/StatusNotifierItem"})}},
                   kUnique,
                   true});
  cases.push_back({"another connection's icon",
                   {{"RegisteredStatusNotifierItems", items({":1.4/StatusNotifierItem"})}},
                   kUnique,
                   false});
  cases.push_back({"a longer name with our name in front",
                   {{"RegisteredStatusNotifierItems", items({":1.420/StatusNotifierItem", ":1.42/Other"})}},
                   kUnique,
                   false});
  cases.push_back({"host registered, icon not listed",
                   {{"IsStatusNotifierHostRegistered", g_variant_new_boolean(TRUE)},
                    {"RegisteredStatusNotifierItems", items({})}},
                   kUnique,
                   false});
  cases.push_back(
      {"no list", {{"IsStatusNotifierHostRegistered", g_variant_new_boolean(TRUE)}}, kUnique, false});
  cases.push_back({"a list of the wrong type",
                   {{"RegisteredStatusNotifierItems", g_variant_new_string(":1.42")}},
                   kUnique,
                   false});
  cases.push_back({"no unique name yet",
                   {{"RegisteredStatusNotifierItems", items({"", "/StatusNotifierItem"})}},
                   "",
                   false});
  for (auto& c : cases) {
    GVariant* reply = reply_with(c.properties);
    const WatcherView view = read_watcher_view(reply, c.unique_name, kPath);
    g_variant_unref(reply);
    EXPECT_TRUE(view.answered) << c.name;
    EXPECT_EQ(view.lists_item, c.listed) << c.name;
  }
}

// A panel shows the icon only while a host is registered with the watcher
// (a watcher that restarted may list icons no panel reads).
TEST(WatcherView, TellsWhetherAHostIsRegistered) {
  const std::vector<std::pair<const char*, std::pair<GVariant*, bool>>> cases{
      {"registered", {g_variant_new_boolean(TRUE), true}},
      {"not registered", {g_variant_new_boolean(FALSE), false}},
      {"not said", {nullptr, false}},
      {"said in the wrong type", {g_variant_new_string("true"), false}},
  };
  for (const auto& [name, told] : cases) {
    std::vector<std::pair<const char*, GVariant*>> properties{
        {"RegisteredStatusNotifierItems", items({":1.42/StatusNotifierItem"})}};
    if (told.first) properties.emplace_back("IsStatusNotifierHostRegistered", told.first);
    GVariant* reply = reply_with(properties);
    const WatcherView view = read_watcher_view(reply, kUnique, kPath);
    g_variant_unref(reply);
    EXPECT_TRUE(view.lists_item) << name;
    EXPECT_EQ(view.host_registered, told.second) << name;
  }
}

// What a watcher's PropertiesChanged says of its host flag, from whatever a peer sends.
TEST(WatcherView, ReadsTheHostFlagFromPropertiesChanged) {
  auto changed = [](const char* interface, std::vector<std::pair<const char*, GVariant*>> values,
                    std::vector<const char*> invalidated) {
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    for (auto& [name, value] : values)
      g_variant_builder_add(&properties, "{sv}", name, value);
    return g_variant_ref_sink(
        g_variant_new("(s@a{sv}@as)", interface, g_variant_builder_end(&properties), items(invalidated)));
  };
  constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
  const std::vector<std::pair<const char*, std::pair<GVariant*, HostFlagChange>>> cases{
      {"turned false",
       {changed(kWatcher, {{"IsStatusNotifierHostRegistered", g_variant_new_boolean(FALSE)}}, {}),
        HostFlagChange::Unregistered}},
      {"turned true",
       {changed(kWatcher, {{"IsStatusNotifierHostRegistered", g_variant_new_boolean(TRUE)}}, {}),
        HostFlagChange::Registered}},
      {"invalidated",
       {changed(kWatcher, {}, {"RegisteredStatusNotifierItems", "IsStatusNotifierHostRegistered"}),
        HostFlagChange::Invalidated}},
      {"changed to a value of another type",
       {changed(kWatcher, {{"IsStatusNotifierHostRegistered", g_variant_new_string("false")}}, {}),
        HostFlagChange::Invalidated}},
      {"another property",
       {changed(kWatcher, {{"RegisteredStatusNotifierItems", items({})}}, {"ProtocolVersion"}),
        HostFlagChange::Unsaid}},
      {"another interface's property of that name",
       {changed("org.example.Other", {{"IsStatusNotifierHostRegistered", g_variant_new_boolean(FALSE)}}, {}),
        HostFlagChange::Unsaid}},
      {"parameters of another type",
       {g_variant_ref_sink(g_variant_new("(sb)", kWatcher, FALSE)), HostFlagChange::Unsaid}},
      {"no parameters", {nullptr, HostFlagChange::Unsaid}},
  };
  for (const auto& [name, told] : cases) {
    EXPECT_EQ(read_host_flag_change(told.first), told.second) << name;
    if (told.first) g_variant_unref(told.first);
  }
}

// What the bus says, in order, and what the sight makes of each: `said` is
// what watcher_vanished or left answers (a cue to ask the watcher).
struct SightStep {
  enum { Appear, Vanish, Read, Leave } what;
  const char* name;
  bool said = false;
};

TEST(HostSight, FollowsTheHostsThatReadTheIconWhateverTheirNames) {
  using S = SightStep;
  const struct {
    const char* name;
    std::vector<SightStep> steps;
    bool drawn;
  } cases[] = {
      {"a host by its unique name", {{S::Appear, ":1.2"}, {S::Read, ":1.9"}}, true},
      {"that host leaving is a cue",
       {{S::Appear, ":1.2"}, {S::Read, ":1.9"}, {S::Leave, ":1.9", true}},
       false},
      {"a host by another well-known name (its unique name reads)",
       {{S::Appear, ":1.2"},
        {S::Read, ":1.9"},
        {S::Leave, "org.freedesktop.StatusNotifierHost-9", false},
        {S::Leave, ":1.9", true}},
       false},
      {"a name that never read, and owns no host's name, is no cue",
       {{S::Appear, ":1.2"}, {S::Leave, ":1.5", false}, {S::Leave, "org.freedesktop.Notifications", false}},
       false},
      {"a host's own well-known name is a cue though it never read",
       {{S::Appear, ":1.2"}, {S::Leave, "org.kde.StatusNotifierHost-77", true}},
       false},
      {"the watcher reading the icon is no host", {{S::Appear, ":1.2"}, {S::Read, ":1.2"}}, false},
      {"a reader that leaves leaves the host drawing",
       {{S::Appear, ":1.2"}, {S::Read, ":1.9"}, {S::Read, ":1.20"}, {S::Leave, ":1.20", true}},
       true},
      {"what hosts read of a watcher that went proves nothing",
       {{S::Appear, ":1.2"}, {S::Read, ":1.9"}, {S::Vanish, "", true}, {S::Leave, ":1.9", false}},
       false},
      {"a host that reads the icon again from the new watcher draws it",
       {{S::Appear, ":1.2"},
        {S::Read, ":1.9"},
        {S::Vanish, "", true},
        {S::Appear, ":1.3"},
        {S::Read, ":1.9"}},
       true},
      {"no watcher at start-up going is no news", {{S::Vanish, "", false}}, false},
      {"no sender is no reader", {{S::Appear, ":1.2"}, {S::Read, ""}}, false},
  };
  for (const auto& c : cases) {
    HostSight sight;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const SightStep& step = c.steps[i];
      switch (step.what) {
      case S::Appear:
        sight.watcher_appeared(step.name);
        break;
      case S::Vanish:
        EXPECT_EQ(sight.watcher_vanished(), step.said) << c.name << ", step " << i;
        break;
      case S::Read:
        sight.read_by(step.name);
        break;
      case S::Leave:
        EXPECT_EQ(sight.left(step.name), step.said) << c.name << ", step " << i;
        break;
      }
    }
    EXPECT_EQ(sight.drawn(), c.drawn) << c.name;
  }
}

// A host that read the icon shows it whatever the watcher says (Debian's
// watcher, restarted, counts no host the old one had); else the watcher's word.
TEST(HostSight, ShownByAReaderOrByAHostTheWatcherCounts) {
  const WatcherView silent{}, none{.answered = true}, counted{.answered = true, .host_registered = true};
  HostSight sight;
  sight.watcher_appeared(":1.2");
  EXPECT_FALSE(sight.shown(silent));
  EXPECT_FALSE(sight.shown(none));
  EXPECT_TRUE(sight.shown(counted));
  sight.read_by(":1.9");
  EXPECT_TRUE(sight.shown(silent));
  EXPECT_TRUE(sight.shown(none));
}

TEST(DbusmenuLabel, ShowsEveryUnderscoreAndMarksNoAccessKey) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"Show zel", "Show zel"},
      {"Connected — daemon v0.4.0_rc1", "Connected — daemon v0.4.0__rc1"},
      {"__", "____"},
      {"_", "__"},
      {"", ""},
  };
  for (const auto& [label, escaped] : cases)
    EXPECT_EQ(dbusmenu_label(label), escaped) << label;
}

} // namespace
} // namespace zel::desktop::shell
