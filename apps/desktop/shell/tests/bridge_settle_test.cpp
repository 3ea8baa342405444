// The page bridge counts a reply as taken only once every reaction to it has
// run: the shell waits for that before it lets an update replace the
// process, and WebDriver's answer to an async script is one such reaction,
// a few promise steps down. Run in JavaScriptCore with a stand-in page: the
// timers are a queue the test runs, the fetches answer at once.

#include "bridge_script.hpp"

#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <string>

namespace {

constexpr std::string_view kPage = R"JS(
var window = globalThis;
var timers = [];
globalThis.setTimeout = (fn) => timers.push(fn);
globalThis.webkit = { messageHandlers: { zel: { postMessage() {} } } };
globalThis.fetch = () => Promise.resolve({ ok: true, text: () => Promise.resolve('[]'), json: () => Promise.resolve('held') });
var ids = 0;
globalThis.crypto = { getRandomValues: (a) => { a[0] = ++ids; return a; } };
globalThis.addEventListener = () => {};
globalThis.console = { error() {} };
globalThis.document = { readyState: 'complete', documentElement: { appendChild() {} },
                        createElement: () => ({ setAttribute() {}, style: {} }) };
)JS";

class Page {
public:
  explicit Page(zel::desktop::shell::PageStart start = zel::desktop::shell::PageStart::Launch)
      : context_(jsc_context_new()) {
    run(std::string(kPage) + zel::desktop::shell::bridge_script("main", "zel-frame://localhost", {}, start));
  }
  ~Page() { g_object_unref(context_); }
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  // Evaluates `script` (its promise reactions run once it returns); its value as text.
  std::string run(const std::string& script) {
    JSCValue* value = jsc_context_evaluate(context_, script.data(), static_cast<gssize>(script.size()));
    if (JSCException* thrown = jsc_context_get_exception(context_)) {
      ADD_FAILURE() << jsc_exception_report(thrown);
      jsc_context_clear_exception(context_);
    }
    char* text = jsc_value_to_string(value);
    std::string out = text ? text : "";
    g_free(text);
    g_object_unref(value);
    return out;
  }

private:
  JSCContext* context_;
};

TEST(BridgeSettle, AReplyIsTakenOnlyAfterEveryReactionToIt) {
  struct Case {
    const char* name;
    const char* before; // what the shell sent the page first
    const char* settle; // the call's ids are 1 (answer) and 2 (error)
  };
  const Case cases[] = {
      {"a reply in the script", "", "__ZEL_IPC__.settle(1, 'v')"},
      {"a reply behind a batch of events", "__ZEL_IPC__.deliverFetched('b')", "__ZEL_IPC__.settle(1, 'v')"},
      {"a reply fetched", "", "__ZEL_IPC__.settleFetched(1, 'r')"},
  };
  for (const auto& c : cases) {
    Page page;
    page.run(R"JS(
      var order = [];
      __ZEL__.invoke('app_version').then(() => order.push('a')).then(() => order.push('b'))
        .then(() => order.push('c')).then(() => order.push('d')).then(() => order.push('e'));
    )JS");
    page.run(c.before);
    page.run(std::string("Promise.resolve(") + c.settle + ").then(() => order.push('taken'))");
    EXPECT_EQ(page.run("order.join()"), "a,b,c,d,e") << c.name;
    page.run("while (timers.length) timers.shift()()");
    EXPECT_EQ(page.run("order.join()"), "a,b,c,d,e,taken") << c.name;
  }
}

// What the page is told of how it came to load: a crash reload says so and
// opens where the window was; the error page's Reload opens there too, with
// nothing to say (the user saw the error page and asked); a launch does neither.
TEST(BridgeSettle, APageIsToldHowItCameToLoad) {
  using zel::desktop::shell::PageStart;
  struct Case {
    PageStart start;
    const char* told; // reloadedAfterCrash, resumesPlace
  };
  const Case cases[] = {
      {PageStart::Launch, "false,false"},
      {PageStart::CrashReload, "true,true"},
      {PageStart::ErrorPageReload, "false,true"},
  };
  for (const auto& c : cases) {
    Page page(c.start);
    EXPECT_EQ(page.run("[__ZEL__.reloadedAfterCrash, __ZEL__.resumesPlace].join()"), c.told)
        << static_cast<int>(c.start);
  }
}

} // namespace
