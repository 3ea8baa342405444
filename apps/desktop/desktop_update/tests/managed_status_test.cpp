// The managed-settings view through the dispatch, against the stand-in
// daemon: the daemon's sharing toggles and the updater's stored ring are the
// user's own values beneath policy.
#include "zel/desktop/desktop_update/managed_status.hpp"

#include <stdlib.h>

#include <fstream>
#include <optional>

#include "../../core/tests/core_fixture.hpp"
#include "zeld_stub.hpp"

namespace zel::desktop_update {
namespace {

namespace fs = std::filesystem;

const std::string kDiscoverySnapshot =
    R"({"snapshot":{"discoverable":false,"users":[],"multicast":"unknown","share_room_titles":true,"share_cost":false}})";

class ManagedStatus : public desktop::testing::CoreTest {
protected:
  ManagedStatus() : CoreTest({managed_status_command_family()}) {}
  void SetUp() override {
    ::setenv("ZEL_CONFIG_DIR", dir.path.c_str(), 1);
    ::unsetenv("ZEL_ORVO_URL");
    manage_state();
    daemon.emplace(socket);
  }
  void TearDown() override { ::unsetenv("ZEL_CONFIG_DIR"); }

  // Writes `text` to a file of the configuration directory, or removes it for none.
  void put(const std::string& name, const std::optional<std::string>& text) {
    fs::remove(dir.path / name);
    if (text) std::ofstream(dir.path / name, std::ios::binary) << *text;
  }
  // The view's entry for `key`, as written.
  std::string entry(std::string_view key) {
    auto status = call("managed_settings_status");
    EXPECT_TRUE(status.resolved) << status.json;
    const std::string head = "\"" + std::string(key) + "\":";
    auto at = status.json.find(head);
    if (at == std::string::npos) return "";
    at += head.size();
    return status.json.substr(at, status.json.find('}', at) + 1 - at);
  }

  std::optional<stub::ZeldStub> daemon;
};

TEST_F(ManagedStatus, TakesTheDaemonTogglesOrPrunesThem) {
  put("managed-config.json", R"({"discovery.lan.cost.enabled": true})");
  daemon->on("/v1/listDiscovered", stub::Reply{.body = kDiscoverySnapshot});
  EXPECT_EQ(entry("discovery.lan.enabled"),
            R"({"effectiveValue":false,"source":"userPreference","locked":false})");
  EXPECT_EQ(entry("discovery.lan.cost.enabled"),
            R"({"effectiveValue":true,"source":"userConfigurationFile","locked":true})");

  daemon.reset();
  auto down = call("managed_settings_status");
  ASSERT_TRUE(down.resolved) << down.json;
  EXPECT_EQ(down.json.find("\"discovery.lan.enabled\":{"), std::string::npos);
  EXPECT_EQ(down.json.find("\"discovery.lan.room_titles.enabled\":{"), std::string::npos);
  EXPECT_NE(down.json.find("\"discovery.lan.cost.enabled\":{"), std::string::npos);
}

TEST_F(ManagedStatus, TheStoredRingIsTheUsersBeneathPolicy) {
  struct Case {
    std::optional<std::string> stored, policy;
    std::string ring;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, R"({"effectiveValue":"stable","source":"compiledCloud","locked":false})"},
      {R"({"ring":"beta"})", std::nullopt,
       R"({"effectiveValue":"beta","source":"userPreference","locked":false})"},
      {R"({"ring":"nightly"})", R"({"updates.ring":"stable"})",
       R"({"effectiveValue":"stable","source":"userConfigurationFile","locked":true})"},
      {R"({"ring":"Beta"})", std::nullopt,
       R"({"effectiveValue":"stable","source":"compiledCloud","locked":false})"},
  };
  daemon->on("/v1/listDiscovered", stub::Reply{.body = kDiscoverySnapshot});
  for (const auto& c : cases) {
    put("desktop-updater.json", c.stored);
    put("managed-config.json", c.policy);
    EXPECT_EQ(entry("updates.ring"), c.ring)
        << c.stored.value_or("no ring") << ' ' << c.policy.value_or("no policy");
  }
}

} // namespace
} // namespace zel::desktop_update
