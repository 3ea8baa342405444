// test-opener: put first on PATH as `xdg-open`, it plays the user's browser
// for sign-in tests. Given an authorization URL it asks the provider and
// follows the redirect to the desktop's loopback listener; given a device
// verification page it opens it (which approves the code at the stand-in
// provider). $ZEL_TEST_OPENER chooses a misbehaviour:
//   approve (default)  complete the flow
//   deny               return "access_denied" to the listener
//   wrong-state        return a code under another state
//   twice              deliver the provider's redirect two times
//   fail               exit 1 without opening anything
//   hang               open nothing and keep running for 30 s
// $ZEL_TEST_OPENER_RECORD=FILE appends one line per run: the arguments joined by blanks.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "idp_stub.hpp"
#include "zel/https/client.hpp"
#include "zel/url.hpp"
#include "zel/url_form.hpp"

namespace {

std::string env_or(const char* name, std::string fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : fallback;
}

std::string query_value(const zel::url::Url& url, std::string_view name) {
  if (!url.query()) return {};
  for (const auto& [key, value] : zel::url::form_urldecode(*url.query())) {
    if (key == name) return value;
  }
  return {};
}

// Sends the listener what a browser would bring back: `pairs` on the redirect URI.
int return_to_listener(const zel::url::Url& authorize, const zel::url::FormPairs& pairs) {
  auto redirect = zel::url::Url::parse(query_value(authorize, "redirect_uri"));
  if (!redirect || !redirect->port()) return 3;
  zel::test::loopback_get(*redirect->port(), redirect->path() + "?" + zel::url::form_urlencode(pairs));
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  if (const char* record = std::getenv("ZEL_TEST_OPENER_RECORD"); record && *record) {
    std::string line;
    for (int i = 1; i < argc; ++i)
      line += (i > 1 ? " " : "") + std::string(argv[i]);
    std::ofstream(record, std::ios::app) << line << "\n";
  }
  const std::string mode = env_or("ZEL_TEST_OPENER", "approve");
  if (mode == "fail") return 1;
  if (mode == "hang") {
    std::this_thread::sleep_for(std::chrono::seconds(30));
    return 0;
  }
  if (argc != 2) return 2;
  const std::string target = argv[1];
  auto url = zel::url::Url::parse(target);
  if (!url) return 2;
  if (url->path() == "/activate") {
    auto page = zel::https::fetch({.url = target});
    return page && page->status == 200 ? 0 : 4;
  }
  if (mode == "deny")
    return return_to_listener(*url, {{"error", "access_denied"}, {"state", query_value(*url, "state")}});
  if (mode == "wrong-state")
    return return_to_listener(*url, {{"code", "code-x"}, {"state", "not-the-state"}});
  auto reply = zel::https::fetch({.url = target});
  if (!reply || reply->status != 302) return 4;
  auto location = zel::url::Url::parse(reply->header("Location"));
  if (!location || !location->port()) return 4;
  std::string back = location->path();
  if (location->query()) back += "?" + *location->query();
  zel::test::loopback_get(*location->port(), back);
  if (mode == "twice") zel::test::loopback_get(*location->port(), back);
  return 0;
}
