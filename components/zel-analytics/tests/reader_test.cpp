#include <gtest/gtest.h>

#include "zel/analytics/frontend_reader.hpp"

namespace a = zel::analytics;

namespace {

zel::json::Value parse(const std::string& text) {
  zel::json::Value v;
  zel::json::Error e;
  EXPECT_TRUE(zel::json::parse_value(text, v, e)) << text;
  return v;
}

std::string event_error(const std::string& text) {
  auto r = a::read_frontend_analytics_event(parse(text));
  return r ? "ok" : r.error();
}

std::string report_error(const std::string& text) {
  auto r = a::read_frontend_error_report(parse(text));
  return r ? "ok" : r.error();
}

struct Case {
  const char* input;
  const char* expected;
};

} // namespace

TEST(FrontendEventReader, AcceptedFormsReadTheSame) {
  using namespace a;
  const FrontendAnalyticsEvent sonar = frontend_event::ProductAreaOpened{ProductArea::Sonar};
  EXPECT_EQ(*read_frontend_analytics_event(parse(R"({"area":"sonar","kind":"productAreaOpened"})")), sonar);
  EXPECT_EQ(*read_frontend_analytics_event(parse(R"(["productAreaOpened",{"sonar":{}}])")), sonar);
  EXPECT_EQ(*read_frontend_analytics_event(parse(R"(["artifactShared","file","ui"])")),
            FrontendAnalyticsEvent(frontend_event::ArtifactShared{}));
  auto completed = read_frontend_analytics_event(parse(
      R"({"kind":"setupStepCompleted","step":{"kind":"cliInstall","action":"install","result":{"kind":"success","detail":"linked"}}})"));
  ASSERT_TRUE(completed) << completed.error();
  auto step = read_setup_step(parse(R"({"kind":1,"action":"install"})"));
  ASSERT_TRUE(step);
  EXPECT_EQ(*step, SetupStep(setup_step::CliInstall{InstallAction::Install}));
  EXPECT_TRUE(read_setup_state(parse(R"({"kind":"cliActionRequired","reason":{"needsPath":null}})")));
}

TEST(FrontendEventReader, RefusalsAreTheirExactTexts) {
  const Case cases[] = {
      {"null", "invalid type: null, expected internally tagged enum FrontendAnalyticsEvent"},
      {R"("productAreaOpened")",
       "invalid type: string \"productAreaOpened\", expected internally tagged enum FrontendAnalyticsEvent"},
      {R"({"area":"inbox"})", "missing field `kind`"},
      {"[]", "missing field `kind`"},
      {R"({"kind":3})", "invalid type: integer `3`, expected variant identifier"},
      {R"({"kind":"app_started"})", "unknown variant `app_started`, expected one of `setupStateObserved`, "
                                    "`setupStepStarted`, `setupStepCompleted`, "
                                    "`productAreaOpened`, `participantAddedToRoom`, `artifactShared`"},
      {R"({"kind":"productAreaOpened","state":1})", "unknown field `state`, expected `area`"},
      {R"({"kind":"productAreaOpened","step":1})", "unknown field `step`, expected `area`"},
      {R"({"kind":"artifactShared","actor":"user","artifact":"file","source":"ui"})",
       "unknown field `actor`, expected `artifact` or `source`"},
      {R"({"kind":"artifactShared","artifact":"path","source":"daemon"})",
       "unknown variant `path`, expected `file`"},
      {R"({"kind":"productAreaOpened"})", "missing field `area`"},
      {R"(["productAreaOpened"])",
       "invalid length 0, expected struct variant FrontendAnalyticsEvent::ProductAreaOpened with 1 element"},
      {R"(["artifactShared","file"])",
       "invalid length 1, expected struct variant FrontendAnalyticsEvent::ArtifactShared with 2 elements"},
      {R"(["productAreaOpened","inbox","rooms"])", "invalid length 2, expected 1 element in sequence"},
      {R"(["productAreaOpened","home","rooms"])", "unknown variant `home`, expected one of `overview`, "
                                                  "`inbox`, `rooms`, `analytics`, `sessions`, `agents`, "
                                                  "`sonar`, `contacts`, `settings`"},
      {R"({"kind":"productAreaOpened","area":null})", "invalid type: null, expected string or map"},
      {R"({"kind":"productAreaOpened","area":{}})", "invalid value: map, expected map with a single key"},
      {R"({"kind":"productAreaOpened","area":{"inbox":null,"rooms":null}})",
       "invalid value: map, expected map with a single key"},
      {R"({"kind":"productAreaOpened","area":{"inbox":1}})", "invalid type: integer `1`, expected unit"},
      {R"({"kind":"productAreaOpened","area":"Inbox"})",
       "unknown variant `Inbox`, expected one of `overview`, `inbox`, `rooms`, `analytics`, `sessions`, "
       "`agents`, "
       "`sonar`, `contacts`, `settings`"},
      {R"({"kind":"participantAddedToRoom","participant":"peer"})",
       "unknown variant `peer`, expected `user` or `agent`"},
      {R"({"kind":"setupStateObserved","state":{"kind":"signInRequired","reason":"x"}})",
       "unknown field `reason`, there are no fields"},
      {R"({"kind":"setupStateObserved","state":{"kind":"daemonUnavailable","reason":0}})",
       "invalid type: integer `0`, expected string or map"},
      {R"({"kind":"setupStateObserved","state":{"kind":"cliActionRequired","reason":"needs_path"}})",
       "unknown variant `needs_path`, expected one of `missing`, `foreign`, `dangling`, `needsPath`"},
      {R"({"kind":"setupStepStarted","step":{"kind":"cliInstall","action":"update"}})",
       "unknown variant `update`, expected `install` or `repair`"},
      {R"({"kind":"setupStepStarted","step":{"kind":"SignIn","method":"browser"}})",
       "unknown variant `SignIn`, expected one of `signIn`, `cliInstall`, `claudePluginInstall`"},
      {R"({"kind":"setupStepStarted","step":{"kind":3}})",
       "invalid value: integer `3`, expected variant index 0 <= i < 3"},
      {R"({"kind":"setupStepStarted","step":{"kind":-1}})",
       "invalid type: integer `-1`, expected variant identifier"},
      {R"({"kind":"setupStepStarted","step":null})",
       "invalid type: null, expected internally tagged enum SetupStep"},
      {R"({"kind":"setupStepStarted","step":["signIn","browser","x"]})",
       "invalid length 2, expected 1 element in sequence"},
      {R"({"kind":"setupStepStarted","step":{"kind":"signIn","method":0}})",
       "invalid type: integer `0`, expected string or map"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(event_error(c.input), c.expected) << c.input;
}

TEST(FrontendErrorReportReader, FormsAndRefusals) {
  auto react = a::read_frontend_error_report(
      parse(R"({"kind":"reactRenderCrash","area":"settings","class":"typeError"})"));
  ASSERT_TRUE(react);
  EXPECT_EQ(*react, a::FrontendErrorReport(a::frontend_report::ReactRenderCrash{
                        a::ErrorArea::Settings, a::FrontendErrorClass::TypeError}));
  EXPECT_EQ(
      report_error(R"({"class":"unknown","kind":"javascriptUnhandled","mechanism":{"windowError":null}})"),
      "ok");
  EXPECT_EQ(report_error(R"(["javascriptUnhandled","unhandledRejection","rangeError"])"), "ok");
  const Case cases[] = {
      {"true", "invalid type: boolean `true`, expected internally tagged enum FrontendErrorReport"},
      {R"({"kind":5})", "invalid type: integer `5`, expected variant identifier"},
      {R"({"kind":"crash"})",
       "unknown variant `crash`, expected `reactRenderCrash` or `javascriptUnhandled`"},
      {R"({"kind":"ReactRenderCrash"})",
       "unknown variant `ReactRenderCrash`, expected `reactRenderCrash` or `javascriptUnhandled`"},
      {R"({"kind":"reactRenderCrash","area":"app","class":"TypeError"})",
       "unknown variant `TypeError`, expected one of `error`, `typeError`, `rangeError`, `referenceError`, "
       "`syntaxError`, `unknown`"},
      {R"({"kind":"reactRenderCrash","area":"app","class":"error","message":"x"})",
       "unknown field `message`, expected `area` or `class`"},
      {R"({"kind":"reactRenderCrash"})", "missing field `area`"},
      {R"({"kind":"javascriptUnhandled"})", "missing field `mechanism`"},
      {R"({"area":"app"})", "missing field `kind`"},
      {R"(["reactRenderCrash","app"])",
       "invalid length 1, expected struct variant FrontendErrorReport::ReactRenderCrash with 2 elements"},
      {R"(["reactRenderCrash","app","error","x"])", "invalid length 3, expected 2 elements in sequence"},
      {R"({"kind":"javascriptUnhandled","mechanism":"onerror","class":"error"})",
       "unknown variant `onerror`, expected `windowError` or `unhandledRejection`"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(report_error(c.input), c.expected) << c.input;
}
