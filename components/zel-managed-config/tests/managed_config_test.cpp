#include "zel/managed_config/policy.hpp"
#include "zel/managed_config/server_url.hpp"
#include "zel/managed_config/settings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace zel::managed_config;
using Source = ManagedConfigSource;
using Kind = ManagedConfigErrorKind;

class Managed : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zel-managed-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "etc");
    policy_ = {dir_ / "etc" / "policy.json", ::getuid()};
    ::unsetenv("ZEL_ORVO_URL");
  }
  void TearDown() override { fs::remove_all(dir_); }

  void write(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    if (path == policy_.file) ::chmod(path.c_str(), 0644);
  }
  void write_policy(std::string_view text) { write(policy_.file, text); }
  void write_config(std::string_view text) { write(dir_ / "managed-config.json", text); }
  void write_onprem(std::string_view text) { write(dir_ / "onprem" / "server.json", text); }

  EffectiveSettings effective(const DesktopPreferenceInputs& inputs = {}) {
    return resolve_effective_settings(dir_, compiled_service_url(), inputs, policy_);
  }

  fs::path dir_;
  MachinePolicy policy_;
};

TEST_F(Managed, KeyTable) {
  auto table = build_managed_policy_table();
  ASSERT_EQ(table.size(), 19u);
  EXPECT_EQ(table[2].key, "screen.home.enabled");
  EXPECT_EQ(table[12].key, "screen.settings.learn.enabled");
  int rings = 0, urls = 0;
  for (const auto& row : table) {
    rings += row.kind == PolicyValueKind::UpdateRing;
    urls += row.kind == PolicyValueKind::Url;
    EXPECT_EQ(row.since, "0.4.0");
  }
  EXPECT_EQ(rings, 1);
  EXPECT_EQ(urls, 1);
  EXPECT_EQ(table[14].key, "updates.ring");
  EXPECT_EQ(table[14].linux_form, "JSON string containing stable, beta, or nightly");
  EXPECT_EQ(table[0].linux_form, "JSON string");
  EXPECT_EQ(table[1].linux_form, "JSON Boolean");
}

TEST_F(Managed, LayerFileFaultsGiveOneUnreadableErrorAndNoValues) {
  // Every reading error names its place, another type at the top included.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", "invalid JSON: EOF while parsing a value at line 1 column 0"},
      {"\xEF\xBB\xBF{}", "invalid JSON: expected value at line 1 column 1"},
      {"[true]", "invalid JSON: invalid type: sequence, expected a map at line 1 column 0"},
      {"[]", "invalid JSON: invalid type: sequence, expected a map at line 1 column 0"},
      {"\n  \"beta\"", "invalid JSON: invalid type: string \"beta\", expected a map at line 2 column 8"},
      {"null", "invalid JSON: invalid type: null, expected a map at line 1 column 4"},
      {"{} {}", "invalid JSON: trailing characters at line 1 column 4"},
      {"{\"updates.enabled\": tr", "invalid JSON: EOF while parsing a value at line 1 column 22"},
      {"{\"a\": \"\xff\"}", "invalid JSON: "},
  };
  for (auto [text, message] : cases) {
    write_config(text);
    auto layer = read_managed_layer_file(dir_ / "managed-config.json", Source::UserConfigurationFile);
    EXPECT_TRUE(layer.values.empty()) << text;
    ASSERT_EQ(layer.errors.size(), 1u) << text;
    if (message == "invalid JSON: ")
      EXPECT_TRUE(layer.errors[0].message.starts_with(message)) << layer.errors[0].message;
    else
      EXPECT_EQ(layer.errors[0].message, message);
    EXPECT_NE(layer.errors[0].message.find(" at line "), std::string::npos) << layer.errors[0].message;
    EXPECT_EQ(layer.errors[0].kind, Kind::SourceUnreadable);
    EXPECT_EQ(layer.errors[0].key, std::nullopt);
    EXPECT_EQ(layer.errors[0].source, Source::UserConfigurationFile);
  }
  write_config(std::string(100000, '[') + std::string(100000, ']'));
  EXPECT_EQ(
      read_managed_layer_file(dir_ / "managed-config.json", Source::UserConfigurationFile).errors.size(), 1u);

  // The later of two equal members wins; names are not checked here.
  write_config("{\"updates.enabled\": 1, \"Updates.Enabled\": 2, \"updates.enabled\": true}");
  auto layer = read_managed_layer_file(dir_ / "managed-config.json", Source::UserConfigurationFile);
  EXPECT_TRUE(layer.errors.empty());
  ASSERT_EQ(layer.values.size(), 2u);
  EXPECT_TRUE(layer.values.at("updates.enabled").as_bool());

  EXPECT_TRUE(read_managed_layer_file(dir_ / "missing" / "x.json", Source::LocalOnPrem).errors.empty());

  fs::create_directories(dir_ / "dir.json");
  auto directory = read_managed_layer_file(dir_ / "dir.json", Source::LocalOnPrem);
  ASSERT_EQ(directory.errors.size(), 1u);
  EXPECT_EQ(directory.errors[0].message, "Is a directory");

  // A FIFO at a source path is refused at once instead of blocking every read.
  ASSERT_EQ(::mkfifo((dir_ / "fifo.json").c_str(), 0600), 0);
  auto fifo = read_managed_layer_file(dir_ / "fifo.json", Source::UserConfigurationFile);
  ASSERT_EQ(fifo.errors.size(), 1u);
  EXPECT_TRUE(fifo.errors[0].message.ends_with("is not a regular file"));
}

TEST_F(Managed, MachinePolicyMustBeWritableOnlyByItsOwner) {
  write_policy("{\"updates.ring\": \"beta\"}");
  EXPECT_TRUE(read_linux_machine_policy(policy_).errors.empty());
  EXPECT_EQ(read_linux_machine_policy(policy_).source, Source::LinuxMachinePolicy);

  ::chmod(policy_.file.c_str(), 0664);
  auto group_writable = read_linux_machine_policy(policy_);
  EXPECT_TRUE(group_writable.values.empty());
  ASSERT_EQ(group_writable.errors.size(), 1u);
  EXPECT_NE(group_writable.errors[0].message.find(policy_.file.string()), std::string::npos);

  ::chmod(policy_.file.c_str(), 0644);
  auto foreign = read_linux_machine_policy({policy_.file, ::getuid() + 1});
  EXPECT_TRUE(foreign.values.empty());
  ASSERT_EQ(foreign.errors.size(), 1u);
  EXPECT_EQ(foreign.errors[0].kind, Kind::SourceUnreadable);
  // Refused policy does not apply: the ring falls back to the default.
  auto settings =
      resolve_effective_settings(dir_, compiled_service_url(), {}, {policy_.file, ::getuid() + 1});
  EXPECT_EQ(std::get<std::string>(settings.values.at("updates.ring").effective_value), "stable");
}

TEST_F(Managed, DefaultsWithoutAnySource) {
  auto settings = effective();
  ASSERT_EQ(settings.values.size(), 19u);
  EXPECT_TRUE(settings.errors.empty());
  EXPECT_TRUE(settings.unknown_keys.empty());
  for (const auto& [key, value] : settings.values) {
    EXPECT_EQ(value.source, Source::CompiledCloud) << key;
    EXPECT_FALSE(value.locked) << key;
    if (key != "server.base_url" && key != "updates.ring") {
      EXPECT_EQ(value.effective_value, ManagedValue{true}) << key;
    }
  }
  EXPECT_EQ(settings.values.at("updates.ring").effective_value, ManagedValue{std::string("stable")});
  EXPECT_EQ(settings.values.at("server.base_url").effective_value,
            ManagedValue{std::string(compiled_service_url()) + "/"});
}

TEST_F(Managed, PrecedenceErrorsAndUnknownKeys) {
  write_policy("{\"updates.ring\": \"beta\", \"shared.unknown\": 1, \"screen.sonar.enabled\": false}");
  write_config(
      "{\"updates.ring\": \"nightly\", \"shared.unknown\": 2, \"a.unknown\": 3, \"updates.enabled\": \"no\","
      " \"Experiments.Enabled\": false, \"server.base_url\": \"https://corp.example.com\"}");
  write_onprem("{\"server.base_url\": \"https://other.example\", \"updates.enabled\": false}");
  auto settings = effective();
  auto& v = settings.values;
  EXPECT_EQ(v.at("updates.ring").effective_value, ManagedValue{std::string("beta")});
  EXPECT_EQ(v.at("updates.ring").source, Source::LinuxMachinePolicy);
  EXPECT_TRUE(v.at("updates.ring").locked);
  EXPECT_EQ(v.at("screen.sonar.enabled").effective_value, ManagedValue{false});
  EXPECT_EQ(v.at("updates.enabled").effective_value, ManagedValue{true});
  EXPECT_EQ(v.at("updates.enabled").source, Source::CompiledCloud);
  EXPECT_EQ(v.at("experiments.enabled").source, Source::CompiledCloud); // mis-cased keys are unknown
  EXPECT_EQ(v.at("server.base_url").effective_value, ManagedValue{std::string("https://corp.example.com/")});
  EXPECT_TRUE(v.at("server.base_url").locked);
  EXPECT_EQ(v.at("server.base_url").source, Source::UserConfigurationFile);
  ASSERT_EQ(settings.errors.size(), 1u);
  EXPECT_EQ(settings.errors[0], ManagedConfigError::invalid_type("updates.enabled", "expected a Boolean",
                                                                 Source::UserConfigurationFile));
  EXPECT_EQ(settings.unknown_keys, (std::vector<std::string>{"Experiments.Enabled", "a.unknown",
                                                             "shared.unknown", "updates.enabled"}));

  // An invalid ring in policy leaves the key open for the next source.
  write_policy("{\"updates.ring\": \"Beta\"}");
  settings = effective();
  EXPECT_EQ(settings.values.at("updates.ring").effective_value, ManagedValue{std::string("nightly")});
  EXPECT_EQ(settings.values.at("updates.ring").source, Source::UserConfigurationFile);
  EXPECT_EQ(settings.errors[0],
            ManagedConfigError::invalid_value("updates.ring", "expected stable, beta, or nightly",
                                              Source::LinuxMachinePolicy));

  // Only the on-premises file names the server: not locked.
  write_config("{\"server.base_url\": \"http://corp.example.com\"}");
  settings = effective();
  EXPECT_EQ(settings.values.at("server.base_url").effective_value,
            ManagedValue{std::string("https://other.example/")});
  EXPECT_FALSE(settings.values.at("server.base_url").locked);
  EXPECT_EQ(settings.values.at("server.base_url").source, Source::LocalOnPrem);
  EXPECT_EQ(settings.errors.back(),
            ManagedConfigError::invalid_value("server.base_url", "server URL must use HTTPS",
                                              Source::UserConfigurationFile));

  // An unreadable file is one error; the other sources still apply.
  write_config("{");
  settings = effective();
  EXPECT_EQ(settings.values.at("server.base_url").source, Source::LocalOnPrem);
  ASSERT_EQ(settings.errors.size(), 2u);
  EXPECT_EQ(settings.errors[1].kind, Kind::SourceUnreadable);
  EXPECT_EQ(settings.errors[1].source, Source::UserConfigurationFile);
}

TEST_F(Managed, UserPreferencesFillUnmanagedKeys) {
  write_policy("{\"discovery.lan.cost.enabled\": true}");
  auto settings = effective({false, std::nullopt, false, UpdateRing::Nightly});
  auto& v = settings.values;
  EXPECT_EQ(v.at("discovery.lan.enabled").effective_value, ManagedValue{false});
  EXPECT_EQ(v.at("discovery.lan.enabled").source, Source::UserPreference);
  EXPECT_EQ(v.at("discovery.lan.room_titles.enabled").source, Source::CompiledCloud);
  EXPECT_EQ(v.at("discovery.lan.cost.enabled").effective_value, ManagedValue{true});
  EXPECT_TRUE(v.at("discovery.lan.cost.enabled").locked);
  EXPECT_EQ(v.at("updates.ring").effective_value, ManagedValue{std::string("nightly")});
  EXPECT_EQ(v.at("updates.ring").source, Source::UserPreference);
}

std::string sha256sum(const std::string& text) {
  auto file = fs::temp_directory_path() / ("zel-managed-sum-" + std::to_string(::getpid()));
  std::ofstream(file, std::ios::binary) << text;
  std::string command = "sha256sum " + file.string();
  FILE* pipe = ::popen(command.c_str(), "r");
  char digest[65] = {};
  EXPECT_EQ(std::fread(digest, 1, 64, pipe), 64u);
  ::pclose(pipe);
  fs::remove(file);
  return "sha256:" + std::string(digest);
}

TEST_F(Managed, RevisionsAreTheDigestOfTheCompactValues) {
  std::string compact = "{";
  auto add = [&](std::string_view key, std::string_view value, std::string_view source, bool locked) {
    if (compact.size() > 1) compact += ',';
    compact += "\"" + std::string(key) + "\":{\"effective_value\":" + std::string(value) + ",\"source\":\"" +
               std::string(source) + "\",\"locked\":" + (locked ? "true" : "false") + "}";
  };
  std::vector<std::string> keys;
  for (const auto& row : build_managed_policy_table())
    keys.push_back(row.key);
  std::ranges::sort(keys);
  for (const auto& key : keys) {
    if (key == "server.base_url")
      add(key, "\"https://orvo.example/\"", "compiled_cloud", false);
    else if (key == "updates.ring")
      add(key, "\"beta\"", "linux_machine_policy", true);
    else
      add(key, "true", "compiled_cloud", false);
  }
  compact += "}";
  write_policy("{\"updates.ring\": \"beta\"}");
  auto first = effective();
  ASSERT_EQ(std::string(compiled_service_url()), "https://orvo.example");
  EXPECT_EQ(first.revision, sha256sum(compact));
  EXPECT_EQ(effective().revision, first.revision);

  write_policy("{\"updates.ring\": \"beta\", \"new.unknown\": true}");
  EXPECT_EQ(effective().revision, first.revision);
  write_policy("{}");
  write_config("{\"updates.ring\": \"beta\"}"); // same value, other source
  EXPECT_NE(effective().revision, first.revision);

  auto server = resolve_server_base_url(dir_, compiled_service_url(), policy_);
  EXPECT_EQ(server.revision, sha256sum("[\"https://orvo.example/\",\"compiled_cloud\",false]"));
}

TEST_F(Managed, ServerUrlSourceLabelAndDifference) {
  ::setenv("ZEL_ORVO_URL", "https://orvo.example ", 1);
  auto server = resolve_server_base_url(dir_, compiled_service_url(), policy_);
  EXPECT_EQ(server.source, Source::DevelopmentEnvironment);
  ::setenv("ZEL_ORVO_URL", "https://elsewhere.example", 1);
  server = resolve_server_base_url(dir_, compiled_service_url(), policy_);
  EXPECT_EQ(server.source, Source::CompiledCloud);
  EXPECT_EQ(server.url, "https://orvo.example/");
  ::unsetenv("ZEL_ORVO_URL");

  // An unparsable default falls back to the compiled URL.
  EXPECT_EQ(resolve_server_base_url(dir_, "not a url", policy_).url, "https://orvo.example/");

  EXPECT_FALSE(server.server_url_differs("https://orvo.example"));
  EXPECT_FALSE(server.server_url_differs(" HTTPS://ORVO.example:443/api/v1?x#y"));
  EXPECT_TRUE(server.server_url_differs("https://orvo.example:8443"));
  EXPECT_TRUE(server.server_url_differs("::"));
}

TEST_F(Managed, ServerUrlRules) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"  HTTPS://Corp.EXAMPLE:443 ", "https://corp.example/"},
      {"https://corp.example:8443/", "https://corp.example:8443/"},
      {"http://corp.example/", "!server URL must use HTTPS"},
      {"https://user@corp.example/", "!server URL must not include credentials"},
      {"https://:secret@corp.example/", "!server URL must not include credentials"},
      {"https://corp.example/?", "!server URL must not include a query or fragment"},
      {"https://corp.example#", "!server URL must not include a query or fragment"},
      {"https://corp.example/api", "!server URL path must be `/`"},
      {"https://corp.example//", "!server URL path must be `/`"},
      {"corp.example", "!relative URL without a base"},
      {"", "!relative URL without a base"},
      {"https://corp.example:99999/", "!invalid port number"},
      {"https://exa mple/", "!invalid domain character"},
  };
  for (auto [input, expected] : cases) {
    auto url = validate_server_url(input);
    EXPECT_EQ(url ? url->serialize() : "!" + url.error(), expected) << input;
  }
}

TEST_F(Managed, OnPremServerFile) {
  auto written = write_onprem_server_config(dir_, " HTTPS://Corp.Example ");
  ASSERT_TRUE(written) << written.error().text();
  EXPECT_EQ(written->serialize(), "https://corp.example/");
  EXPECT_TRUE(fs::exists(dir_ / "onprem" / "server.lock"));
  std::ifstream in(dir_ / "onprem" / "server.json");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "{\n  \"server.base_url\": \"https://corp.example/\"\n}\n");
  EXPECT_EQ(read_onprem_server_url(dir_)->serialize(), "https://corp.example/");

  // The same URL again touches nothing.
  struct stat before {
  }, after{};
  ::stat((dir_ / "onprem" / "server.json").c_str(), &before);
  ASSERT_TRUE(write_onprem_server_config(dir_, "https://corp.example/"));
  ::stat((dir_ / "onprem" / "server.json").c_str(), &after);
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_FALSE(fs::exists(dir_ / "onprem" / "server.json.tmp"));

  auto refused = write_onprem_server_config(dir_ / "other", "http://corp.example");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text(), "invalid server URL: server URL must use HTTPS");
  EXPECT_FALSE(fs::exists(dir_ / "other"));

  // A link planted at the temporary name is not followed.
  fs::create_symlink(dir_ / "victim", dir_ / "onprem" / "server.json.tmp");
  auto planted = write_onprem_server_config(dir_, "https://new.example");
  ASSERT_FALSE(planted);
  EXPECT_EQ(planted.error().kind, OnPremServerError::Kind::Io);
  EXPECT_FALSE(fs::exists(dir_ / "victim"));
  EXPECT_EQ(read_onprem_server_url(dir_)->serialize(), "https://corp.example/");
  fs::remove(dir_ / "onprem" / "server.json.tmp");

  EXPECT_EQ(clear_onprem_server_config(dir_), true);
  EXPECT_EQ(clear_onprem_server_config(dir_), false);

  write_onprem("{\"server.base_url\": 5}");
  EXPECT_FALSE(read_onprem_server_url(dir_));
  write_onprem("{\"server.base_url\": \"http://corp.example\"}");
  EXPECT_FALSE(read_onprem_server_url(dir_));
}

TEST_F(Managed, WritesWaitForAnotherProcessHoldingTheLock) {
  fs::create_directories(dir_ / "onprem");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  if (child == 0) {
    int fd = ::open((dir_ / "onprem" / "server.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ::flock(fd, LOCK_EX);
    [[maybe_unused]] auto n = ::write(ready[1], "x", 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ::_exit(0);
  }
  char byte;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(write_onprem_server_config(dir_, "https://corp.example"));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  int status = 0;
  ::waitpid(child, &status, 0);

  child = ::fork();
  if (child == 0) {
    int fd = ::open((dir_ / "onprem" / "server.lock").c_str(), O_RDWR);
    ::flock(fd, LOCK_EX);
    [[maybe_unused]] auto n = ::write(ready[1], "x", 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ::_exit(0);
  }
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(clear_onprem_server_config(dir_), true);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  ::waitpid(child, &status, 0);
  ::close(ready[0]);
  ::close(ready[1]);
}

} // namespace
