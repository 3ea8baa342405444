// The generated module: binding names, keys, outcome wrapping and record forms.

#include <gtest/gtest.h>

#include "typescript.hpp"

namespace {

struct Generated {
  zel::json::TypeCollection tc;
  std::string text;
  Generated() {
    auto commands = zel::desktop::command_descriptions(tc);
    auto events = zel::desktop::event_descriptions(tc);
    text = zel::bindings::typescript_module(commands, events, tc);
  }
  bool has(std::string_view s) const { return text.find(s) != std::string::npos; }
};

TEST(TypeScript, BindingsSendCamelCaseKeysAndWrapFallibleResults) {
  Generated g;
  EXPECT_TRUE(g.has(
      "  async addAccount(profile: string, baseUrl: string, userKey: string): "
      "Promise<Outcome<null, IpcError>> {\n"
      "    return settle<null, IpcError>(shell.invoke(\"add_account\", { profile, baseUrl, userKey }));"));
  EXPECT_TRUE(g.has("return settle<(PeerStatus)[], IpcError>(shell.invoke(\"list_peers\"));"));
  EXPECT_TRUE(
      g.has("async installStatusline(force: boolean): Promise<StatuslineInstall> {\n"
            "    return (await shell.invoke(\"install_statusline\", { force })) as StatuslineInstall;"));
  EXPECT_TRUE(g.has("async trackAnalyticsEvent(event: FrontendAnalyticsEvent): Promise<void> {"));
  EXPECT_TRUE(g.has("async appVersion(): Promise<string> {"));
  EXPECT_TRUE(g.has("async analyticsStatus(): Promise<Outcome<AnalyticsStatus, string>> {"));
  EXPECT_TRUE(g.has("roomTaskEdit(target: Target, chatId: string, uid: string, subject: string | null, "
                    "detail: string | null, componentNodeIds: (string)[] | null)"));
}

TEST(TypeScript, ErrorPartOfEachCommand) {
  Generated g;
  EXPECT_TRUE(g.has("  listPeers: \"ipc\",\n"));
  EXPECT_TRUE(g.has("  installStatusline: \"none\",\n"));
  EXPECT_TRUE(g.has("  reportError: \"none\",\n"));
  EXPECT_TRUE(g.has("  desktopUpdateInstall: \"text\",\n"));
}

TEST(TypeScript, CommandsKeepCatalogueOrderAndDocs) {
  Generated g;
  EXPECT_LT(g.text.find("async listPeers("), g.text.find("async setRoomOrg("));
  EXPECT_LT(g.text.find("async setRoomOrg("), g.text.find("async artifactStore("));
  EXPECT_LT(g.text.find("async artifactStore("), g.text.find("async repairLocalAnalytics("));
  EXPECT_TRUE(g.has("  /**\n   * Status of every persisted peer.\n   */\n  async listPeers()"));
}

TEST(TypeScript, EventChannelsByBindingKey) {
  Generated g;
  EXPECT_TRUE(g.has("  connEvent: channel<ConnEvent>(\"conn-event\"),\n"));
  EXPECT_TRUE(g.has("  logLine: channel<LogLine>(\"log-line\"),\n"));
  EXPECT_TRUE(g.has("  resyncEvent: channel<ResyncEvent>(\"resync-event\"),\n"));
  // The records name what they carry.
  EXPECT_TRUE(g.has("export type ConnEvent = ConnStatus;\n"));
  EXPECT_TRUE(g.has("export type LogLine = string;\n"));
  EXPECT_TRUE(g.has("export type ResyncEvent = null;\n"));
  EXPECT_LT(g.text.find("openChat:"), g.text.find("signInEvent:"));
}

TEST(TypeScript, RecordsShowTheirWireForm) {
  Generated g;
  // Internally tagged, camelCase variants, snake_case fields; an unknown version is null.
  EXPECT_TRUE(g.has("{ kind: \"alreadyOurs\"; path: string; dir_on_path: boolean; }"));
  EXPECT_TRUE(g.has("{ kind: \"conflict\"; existing: string; version: string | null; }"));
  EXPECT_TRUE(
      g.has("export type CliUninstall = { kind: \"removed\"; path: string; } | { kind: \"notInstalled\"; }"));
  EXPECT_TRUE(g.has("export type CliInstallScope = \"userLocal\";"));
  EXPECT_TRUE(g.has("export type Result<T, E> = { ok: T; err: E; };"));
  EXPECT_TRUE(g.has("export type SignInResult = { profile: string; base_url: string; handle: string; };"));
  // Adjacently tagged: NotFound alone, the other kinds with their message.
  EXPECT_TRUE(
      g.has("export type IpcError = { kind: \"NotFound\" } | { kind: \"NotRunning\"; message: string }"));
  // The text and list built-ins are always written in place.
  EXPECT_FALSE(g.has("export type String"));
  EXPECT_FALSE(g.has("export type List"));
}

TEST(TypeScript, SameCatalogueSameModule) {
  Generated a, b;
  EXPECT_EQ(a.text, b.text);
}

} // namespace
