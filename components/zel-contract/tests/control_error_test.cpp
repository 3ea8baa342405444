#include "zel/contract/control_error.hpp"

#include <gtest/gtest.h>

using zel::contract::ControlError;
using zel::contract::ControlErrorKind;

TEST(ControlError, TextsPutThePayloadIntoTheKindsTemplate) {
  struct Case {
    ControlError error;
    const char* text;
  };
  const Case cases[] = {
      {ControlError::not_found(), "peer not found"},
      {ControlError::not_running("peer alpha has no running worker"), "peer alpha has no running worker"},
      {ControlError::already_provisioning("alpha"), "peer alpha is already being provisioned"},
      {ControlError::startup_failed("alpha"), "worker failed during startup for peer alpha"},
      {ControlError::connect_timeout("alpha"), "timed out waiting for peer alpha to connect"},
      {ControlError::host("adapter missing"), "host: adapter missing"},
      {ControlError::conflict("room is owned elsewhere."), "room is owned elsewhere."},
      {ControlError::unavailable("dialing daemon: refused"), "daemon unavailable: dialing daemon: refused"},
      {ControlError::upstream("update check failed"), "update check failed"},
      {ControlError::invalid("bad path"), "bad path"},
      {ControlError::internal("HTTP 500 Internal Server Error"), "HTTP 500 Internal Server Error"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.text(), c.text) << zel::contract::kind_name(c.error.kind());
  }
}

TEST(ControlError, NotFoundCarriesNoPayload) {
  EXPECT_TRUE(ControlError::not_found().payload().empty());
  EXPECT_EQ(ControlError::not_found().kind(), ControlErrorKind::NotFound);
}
