#include "zel/ipc/error.hpp"

#include <gtest/gtest.h>

using zel::contract::ControlError;
using zel::ipc::IpcError;
using zel::ipc::IpcErrorKind;

TEST(IpcError, ConversionKeepsTheControlErrorsOwnText) {
  struct Case {
    ControlError from;
    IpcErrorKind kind;
    const char* message;
    const char* display;
  };
  const Case cases[] = {
      {ControlError::not_found(), IpcErrorKind::NotFound, "", "peer not found"},
      {ControlError::not_running("peer a has no running worker"), IpcErrorKind::NotRunning,
       "peer a has no running worker", "peer a has no running worker"},
      {ControlError::already_provisioning("a"), IpcErrorKind::Startup, "a", "startup failed: a"},
      {ControlError::startup_failed("b"), IpcErrorKind::Startup, "b", "startup failed: b"},
      {ControlError::connect_timeout("c"), IpcErrorKind::Startup, "c", "startup failed: c"},
      {ControlError::host("no adapter"), IpcErrorKind::Host, "no adapter", "host: no adapter"},
      {ControlError::conflict("Taken."), IpcErrorKind::Conflict, "Taken.", "Taken."},
      {ControlError::unavailable("dialing daemon: gone"), IpcErrorKind::DaemonOffline, "dialing daemon: gone",
       "daemon offline: dialing daemon: gone"},
      {ControlError::upstream("GitHub down"), IpcErrorKind::Upstream, "GitHub down", "GitHub down"},
      {ControlError::invalid("Too big."), IpcErrorKind::Invalid, "Too big.", "Too big."},
      {ControlError::internal("boom"), IpcErrorKind::Internal, "boom", "internal error: boom"},
  };
  for (const auto& c : cases) {
    const auto error = IpcError::from_control_error(c.from);
    EXPECT_EQ(error.kind(), c.kind) << c.display;
    EXPECT_EQ(error.message(), c.message);
    EXPECT_EQ(error.display(), c.display);
  }
}

TEST(IpcError, JsonCarriesMessageForEveryKindButNotFound) {
  EXPECT_EQ(IpcError::not_found().to_json(), R"({"kind":"NotFound"})");
  EXPECT_EQ(IpcError::make(IpcErrorKind::Conflict, "").to_json(), R"({"kind":"Conflict","message":""})");
  EXPECT_EQ(IpcError::make(IpcErrorKind::DaemonOffline, "say \"hi\"\n").to_json(),
            R"({"kind":"DaemonOffline","message":"say \"hi\"\n"})");
  EXPECT_EQ(IpcError::make(IpcErrorKind::NotFound, "dropped").to_json(), R"({"kind":"NotFound"})");
}
