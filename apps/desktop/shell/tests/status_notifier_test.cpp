// What the tray icon reads of a StatusNotifier watcher and what it writes into its menu.
#include "dbusmenu_label.hpp"
#include "host_sight.hpp"
#include "watcher_view.hpp"

#include <gtest/gtest.h>

#include <chrono>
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

// What the bus says and the icon does, in order, and what the sight makes of
// each: `said` is what watcher_vanished or left answers (a cue to ask the
// watcher); Ask is the icon asking hosts to read it again (a registration with
// the watcher, a changed face or tooltip); Wait lets `ms` pass.
struct SightStep {
  enum { Appear, Vanish, Ask, Read, Leave, Wait } what;
  const char* name = "";
  bool said = false;
  int ms = 0;
};

// Steps for a connection that behaves as a host: it read the icon once asked,
// and again at the next ask.
std::vector<SightStep> host_reads(const char* name) {
  using S = SightStep;
  return {{S::Ask}, {S::Read, name},         {S::Wait, "", false, 20},
          {S::Ask}, {S::Wait, "", false, 5}, {S::Read, name}};
}

std::vector<SightStep> operator+(std::vector<SightStep> a, const std::vector<SightStep>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(HostSight, CountsAConnectionAsAHostOnlyWhileItReadsTheIconAgainWhenAsked) {
  using S = SightStep;
  const std::vector<SightStep> watcher = {{S::Appear, ":1.2"}};
  const auto host = watcher + host_reads(":1.9");
  const auto wait = [](int ms) { return std::vector<SightStep>{{S::Wait, "", false, ms}}; };
  const struct {
    const char* name;
    std::vector<SightStep> steps;
    bool drawn;
  } cases[] = {
      {"a connection that read the icon once is no host, however long it stays",
       watcher + std::vector<SightStep>{{S::Ask}, {S::Read, ":1.9"}} + wait(600000), false},
      {"one that reads it again when asked is, whatever its name", host, true},
      {"reads in a burst answer one ask: an inspector reading each property is no host",
       watcher + std::vector<SightStep>{{S::Ask}, {S::Read, ":1.9"}, {S::Read, ":1.9"}, {S::Read, ":1.9"}},
       false},
      {"reading again unasked (a poller) is no host",
       watcher + std::vector<SightStep>{{S::Ask}, {S::Read, ":1.9"}} + wait(30000) +
           std::vector<SightStep>{{S::Read, ":1.9"}},
       false},
      {"answering an ask later than a host would is not a host's pace",
       watcher + std::vector<SightStep>{{S::Ask}, {S::Read, ":1.9"}, {S::Ask}} + wait(5001) +
           std::vector<SightStep>{{S::Read, ":1.9"}},
       false},
      {"answering within the pace is",
       watcher + std::vector<SightStep>{{S::Ask}, {S::Read, ":1.9"}, {S::Ask}} + wait(5000) +
           std::vector<SightStep>{{S::Read, ":1.9"}},
       true},
      {"a host not yet answering the latest ask still counts while it may",
       host + std::vector<SightStep>{{S::Ask}} + wait(5000), true},
      {"a host that does not answer an ask stops counting once the pace has passed",
       host + std::vector<SightStep>{{S::Ask}} + wait(5001), false},
      {"and counts again once it answers the next one promptly",
       host + std::vector<SightStep>{{S::Ask}} + wait(6000) +
           std::vector<SightStep>{{S::Ask}, {S::Read, ":1.9"}},
       true},
      {"a host that answered stays counted however long nothing is asked", host + wait(3600000), true},
      {"that host leaving is a cue", host + std::vector<SightStep>{{S::Leave, ":1.9", true}}, false},
      {"a host by another well-known name: its unique name leaving is the cue",
       host + std::vector<SightStep>{{S::Leave, "org.freedesktop.StatusNotifierHost-9", false},
                                     {S::Leave, ":1.9", true}},
       false},
      {"a name that never read, and owns no host's name, is no cue",
       watcher + std::vector<SightStep>{{S::Leave, ":1.5", false},
                                        {S::Leave, "org.freedesktop.Notifications", false}},
       false},
      {"a host's own well-known name is a cue though it never read",
       watcher + std::vector<SightStep>{{S::Leave, "org.kde.StatusNotifierHost-77", true}}, false},
      {"a one-shot reader leaving is a cue too (it may have been a host the watcher counts)",
       watcher + std::vector<SightStep>{{S::Ask}, {S::Read, ":1.20"}, {S::Leave, ":1.20", true}}, false},
      {"the watcher reading the icon is no host", watcher + host_reads(":1.2"), false},
      {"a one-shot reader leaving leaves the host drawing",
       host + std::vector<SightStep>{{S::Read, ":1.20"}, {S::Leave, ":1.20", true}}, true},
      {"the only host leaving leaves nothing drawing, whatever read the icon once",
       watcher + std::vector<SightStep>{{S::Ask}, {S::Read, ":1.20"}, {S::Read, ":1.21"}} +
           host_reads(":1.9") + std::vector<SightStep>{{S::Read, ":1.22"}, {S::Leave, ":1.9", true}},
       false},
      {"what hosts read of a watcher that went proves nothing",
       host + std::vector<SightStep>{{S::Vanish, "", true}}, false},
      {"nor of one that came since, before they read it again",
       host + std::vector<SightStep>{{S::Vanish, "", true}, {S::Appear, ":1.3"}, {S::Ask}}, false},
      {"a host that read the icon once, then again once a new watcher lists it, draws it",
       watcher + std::vector<SightStep>{{S::Ask},
                                        {S::Read, ":1.9"},
                                        {S::Vanish, "", true},
                                        {S::Appear, ":1.3"},
                                        {S::Ask},
                                        {S::Read, ":1.9"}},
       true},
      {"one that read it before the watcher went and not since is no host",
       watcher +
           std::vector<SightStep>{
               {S::Ask}, {S::Read, ":1.30"}, {S::Vanish, "", true}, {S::Appear, ":1.3"}, {S::Ask}},
       false},
      {"no watcher at start-up going is no news", {{S::Vanish, "", false}}, false},
      {"no sender is no reader", watcher + host_reads(""), false},
  };
  for (const auto& c : cases) {
    HostSight sight;
    auto now = HostSight::Clock::time_point{} + std::chrono::hours(1);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const SightStep& step = c.steps[i];
      switch (step.what) {
      case S::Appear:
        sight.watcher_appeared(step.name);
        break;
      case S::Vanish:
        EXPECT_EQ(sight.watcher_vanished(), step.said) << c.name << ", step " << i;
        break;
      case S::Ask:
        sight.asked(now);
        break;
      case S::Read:
        sight.read_by(step.name, now);
        break;
      case S::Leave:
        EXPECT_EQ(sight.left(step.name), step.said) << c.name << ", step " << i;
        break;
      case S::Wait:
        now += std::chrono::milliseconds(step.ms);
        break;
      }
    }
    EXPECT_EQ(sight.drawn(now), c.drawn) << c.name;
  }
}

// The one question: a connection that reads the icon as a host does shows it
// whatever the watcher says (Debian's watcher, restarted, counts no host the
// old one had); else the watcher must list the icon and count a host.
TEST(HostSight, ShownByAHostThatReadsItOrByAWatcherThatListsItWithAHost) {
  const WatcherView silent{}, none{.answered = true}, listed{.answered = true, .lists_item = true},
      counted{.answered = true, .host_registered = true},
      both{.answered = true, .lists_item = true, .host_registered = true};
  const auto now = HostSight::Clock::time_point{} + std::chrono::hours(1);
  HostSight sight;
  sight.watcher_appeared(":1.2");
  sight.asked(now);
  sight.read_by(":1.9", now); // once: no host yet
  for (const auto& [view, shown] :
       {std::pair{silent, false}, {none, false}, {listed, false}, {counted, false}, {both, true}})
    EXPECT_EQ(sight.shown(view, now), shown) << view.answered << view.lists_item << view.host_registered;
  sight.asked(now);
  sight.read_by(":1.9", now);
  for (const auto& view : {silent, none, listed, counted, both})
    EXPECT_TRUE(sight.shown(view, now)) << view.answered << view.lists_item << view.host_registered;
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
