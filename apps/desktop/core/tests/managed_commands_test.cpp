// The managed-settings view, the server selection rules and the commands that
// obey policy, the commands driven through the dispatch against the stand-in daemon.
#include <cstdlib>
#include <fstream>

#include "core_fixture.hpp"
#include "zel/desktop/core/managed_view.hpp"
#include "zel/desktop/core/server_selection.hpp"
#include "zel/json/writer.hpp"
#include "zeld_stub.hpp"

namespace zel::desktop::testing {
namespace {

namespace ms = managed_settings;
using managed_config::MachinePolicy;

void write_file(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

class ManagedViewTest : public ::testing::Test {
protected:
  void SetUp() override { ::unsetenv("ZEL_ORVO_URL"); }
  TempDir dir;
  MachinePolicy policy{dir.path / "policy.json", ::getuid()};
  void write_policy(std::string_view text) {
    write_file(policy.file, text);
    std::filesystem::permissions(policy.file,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
  ms::ManagedSettingsStatusView view(const managed_config::DesktopPreferenceInputs& inputs = {}) {
    return load_managed_settings_view(dir.path, inputs, policy);
  }
};

const ms::ManagedSettingsValue kTrue = ms::setting_value::Boolean{true};
const ms::ManagedSettingsValue kFalse = ms::setting_value::Boolean{false};

TEST_F(ManagedViewTest, DefaultsAndTheAnalyticsEntry) {
  auto v = view();
  EXPECT_EQ(v.values.size(), 19u);
  EXPECT_TRUE(v.errors.empty());
  EXPECT_EQ(v.values.at("analytics.product.enabled"),
            (ms::ManagedSettingView{kTrue, ms::ManagedSettingsSource::CompiledCloud, false}));
  EXPECT_EQ(v.fingerprint, json::to_compact_text(v.values));
  auto text = managed_settings_status_to_json(v);
  EXPECT_TRUE(text.starts_with(R"({"fingerprint":"{\"analytics.product.enabled\":{\"effectiveValue\":true,)"))
      << text;
  EXPECT_TRUE(text.ends_with(R"("errors":[],"unknownKeys":[]})")) << text;

  // The analytics entry follows the server's source when no source sets it...
  write_file(dir.path / "onprem" / "server.json", R"({"server.base_url":"https://corp.example"})");
  EXPECT_EQ(view().values.at("analytics.product.enabled").source, ms::ManagedSettingsSource::LocalOnPrem);
  ::setenv("ZEL_ORVO_URL", "https://orvo.example/", 1);
  std::filesystem::remove(dir.path / "onprem" / "server.json");
  EXPECT_EQ(view().values.at("analytics.product.enabled").source,
            ms::ManagedSettingsSource::DevelopmentEnvironment);
  ::unsetenv("ZEL_ORVO_URL");
  // ...and keeps policy's own entry when one does.
  write_policy(R"({"analytics.product.enabled": false})");
  EXPECT_EQ(view().values.at("analytics.product.enabled"),
            (ms::ManagedSettingView{kFalse, ms::ManagedSettingsSource::LinuxMachinePolicy, true}));
}

TEST_F(ManagedViewTest, HomeFallbackAndErrors) {
  std::string seven =
      R"({"screen.home.enabled": false, "screen.inbox.enabled": false, "screen.rooms.enabled": false,
    "screen.agents.enabled": false, "screen.analytics.enabled": false, "screen.sonar.enabled": false,
    "screen.contacts.enabled": false, "screen.documentation.enabled": false, "x.y": 1)";
  write_policy(seven + "}");
  write_file(dir.path / "managed-config.json", "not json");
  auto v = view();
  ASSERT_EQ(v.errors.size(), 1u);
  EXPECT_EQ(v.errors[0],
            (ms::ManagedSettingErrorView{std::nullopt, ms::ManagedSettingsSource::UserConfigurationFile,
                                         ms::ManagedSettingErrorViewKind::SourceUnreadable,
                                         "Managed settings source could not be read."}));
  EXPECT_EQ(v.unknown_keys, std::vector<std::string>{"x.y"});
  EXPECT_NE(managed_settings_status_to_json(v).find(R"({"key":null,"source":"userConfigurationFile")"),
            std::string::npos);

  write_policy(seven + R"(, "screen.sessions.enabled": false})");
  v = view();
  ASSERT_EQ(v.errors.size(), 2u);
  EXPECT_EQ(v.errors[1], (ms::ManagedSettingErrorView{
                             "screen.home.enabled", ms::ManagedSettingsSource::LinuxMachinePolicy,
                             ms::ManagedSettingErrorViewKind::InvalidValue,
                             "Home remains available because policy disabled every top-level screen."}));
  EXPECT_EQ(v.values.at("screen.home.enabled").effective_value, kFalse);
}

TEST_F(ManagedViewTest, PruningKeepsLockedDiscoveryEntries) {
  write_policy(R"({"discovery.lan.enabled": false})");
  auto v = view({true, true, true, std::nullopt});
  EXPECT_EQ(v.values.at("discovery.lan.cost.enabled").source, ms::ManagedSettingsSource::UserPreference);
  auto fingerprint = v.fingerprint;
  prune_discovery_settings_view(v);
  EXPECT_TRUE(v.values.contains("discovery.lan.enabled"));
  EXPECT_FALSE(v.values.contains("discovery.lan.room_titles.enabled"));
  EXPECT_FALSE(v.values.contains("discovery.lan.cost.enabled"));
  EXPECT_EQ(v.fingerprint, fingerprint);

  EXPECT_EQ(managed_policy_boolean(dir.path, "discovery.lan.enabled", policy).value, false);
  EXPECT_TRUE(managed_policy_boolean(dir.path, "discovery.lan.enabled", policy).locked);
  EXPECT_EQ(managed_policy_boolean(dir.path, "server.base_url", policy).value, std::nullopt);
}

TEST(SameServerUrl, ComparesValidatedFormsElseTrimmedText) {
  EXPECT_TRUE(same_server_url(" https://Corp.example/ ", "https://corp.example"));
  EXPECT_FALSE(same_server_url("http://corp.example", "https://corp.example"));
  EXPECT_TRUE(same_server_url(" http://corp.example ", "http://corp.example"));
  EXPECT_FALSE(same_server_url("https://corp.example:8443", "https://corp.example"));
}

struct Selection {
  std::string requested;
  std::string outcome; // "<selection> <base_url>" or "!<kind> <message>"
};

std::string selection_text(const std::expected<SignInServerChoice, ipc::IpcError>& choice) {
  if (!choice) return "!" + choice.error().to_json();
  static const char* names[] = {"Unchanged", "Custom", "Cloud"};
  return std::string(names[static_cast<int>(choice->selection)]) + " " + choice->base_url;
}

TEST_F(ManagedViewTest, SignInServerSelection) {
  const std::vector<Selection> unmanaged = {
      {"  ", "Unchanged https://orvo.example"},
      {"https://orvo.example//", "Unchanged https://orvo.example"},
      {"HTTPS://ORVO.example", "Unchanged https://orvo.example/"},
      {"corp.example:8443", "Custom https://corp.example:8443"},
      {"http://corp.example", R"(!{"kind":"Invalid","message":"server URL must use HTTPS"})"},
      {"https://corp.example/api", R"(!{"kind":"Invalid","message":"server URL path must be `/`"})"},
      {"https://u@corp.example",
       R"(!{"kind":"Invalid","message":"server URL must not include credentials"})"},
      {"https://corp.example?",
       R"(!{"kind":"Invalid","message":"server URL must not include a query or fragment"})"},
  };
  for (const auto& c : unmanaged)
    EXPECT_EQ(selection_text(check_managed_server_url("p", c.requested, dir.path, policy)), c.outcome)
        << c.requested;

  write_file(dir.path / "onprem" / "server.json", R"({"server.base_url":"https://corp.example"})");
  EXPECT_EQ(selection_text(check_managed_server_url("p", "https://orvo.example/", dir.path, policy)),
            "Cloud https://orvo.example");
  EXPECT_EQ(selection_text(check_managed_server_url("p", "third.example", dir.path, policy)),
            "Custom https://third.example");
  EXPECT_TRUE(server_base_url_is_managed(dir.path, policy));

  write_policy(R"({"server.base_url":"https://corp.example"})");
  const std::string refused =
      R"(!{"kind":"Conflict","message":"Your organization manages the Orvo server at https://corp.example/. Ask your administrator to change it."})";
  EXPECT_EQ(selection_text(check_managed_server_url("p", "https://orvo.example", dir.path, policy)), refused);
  EXPECT_EQ(selection_text(check_managed_server_url("p", "third.example", dir.path, policy)), refused);
  EXPECT_EQ(selection_text(check_managed_server_url("p", "CORP.example/", dir.path, policy)),
            "Unchanged https://corp.example/");

  // Account commands compare as text and always answer the effective server.
  EXPECT_EQ(check_custom_base_url("https://orvo.example", dir.path, policy), "https://corp.example/");
  EXPECT_EQ(check_custom_base_url("https://corp.example//", dir.path, policy), "https://corp.example/");
  EXPECT_EQ(
      check_custom_base_url("https://CORP.example", dir.path, policy).error().to_json(),
      R"({"kind":"Internal","message":"custom Orvo base URL selection is not compiled into this desktop build"})");
}

class ManagedCommandsTest : public CoreTest {
protected:
  std::optional<stub::ZeldStub> daemon;
  void SetUp() override {
    ::setenv("ZEL_CONFIG_DIR", dir.path.c_str(), 1);
    ::unsetenv("ZEL_ORVO_URL");
    manage_state();
    daemon.emplace(socket);
  }
  void TearDown() override { ::unsetenv("ZEL_CONFIG_DIR"); }
  std::size_t requests() const { return daemon ? daemon->requests().size() : 0; }
};

TEST_F(ManagedCommandsTest, TogglesAndUpdateCheckObeyLockedPolicy) {
  // No policy: the change reaches the daemon.
  daemon->on("/v1/setShareCost", stub::Reply{.body = "null"});
  EXPECT_EQ(call("set_share_cost", R"({"on":false})"), resolved("null"));
  EXPECT_EQ(daemon->requests().back().target, "/v1/setShareCost");

  write_file(dir.path / "managed-config.json",
             R"({"discovery.lan.enabled": false, "discovery.lan.room_titles.enabled": true,
                 "discovery.lan.cost.enabled": "off", "updates.enabled": false})");
  auto before = requests();
  EXPECT_EQ(
      call("set_discoverable", R"({"on":true})"),
      rejected(
          R"({"kind":"Conflict","message":"discovery.lan.enabled is disabled by administrator policy"})"));
  EXPECT_EQ(
      call("set_share_room_titles", R"({"on":false})"),
      rejected(
          R"({"kind":"Conflict","message":"discovery.lan.room_titles.enabled is disabled by administrator policy"})"));
  EXPECT_EQ(
      call("update_check"),
      rejected(R"({"kind":"Conflict","message":"updates.enabled is disabled by administrator policy"})"));
  EXPECT_EQ(requests(), before);

  // The locked value itself, and a key whose policy value is not a Boolean, pass.
  daemon->on("/v1/setDiscoverable", stub::Reply{.body = "null"});
  EXPECT_EQ(call("set_discoverable", R"({"on":false})"), resolved("null"));
  EXPECT_EQ(call("set_share_cost", R"({"on":true})"), resolved("null"));
  EXPECT_EQ(requests(), before + 2);

  EXPECT_EQ(
      call("set_discoverable", R"({"on":"yes"})"),
      rejected(json::quoted("invalid args `on` for command `set_discoverable`: invalid type: string \"yes\", "
                            "expected a boolean")));

  std::filesystem::remove(dir.path / "managed-config.json");
  daemon.reset();
  EXPECT_EQ(call("set_share_cost", R"({"on":false})").json.find(R"("kind":"DaemonOffline")"), 1u);
  EXPECT_EQ(call("update_check").json.find(R"("kind":"DaemonOffline")"), 1u);
}

} // namespace
} // namespace zel::desktop::testing
