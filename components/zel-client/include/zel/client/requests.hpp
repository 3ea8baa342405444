#pragma once
// Request bodies the transport writes itself: compact JSON, keys in
// declaration order.

#include <string>
#include <vector>

#include "zel/contract/runtime_template.hpp"
#include "zel/contract/target.hpp"
#include "zel/json/codec.hpp"

namespace zel::client {

// POST /v1/logs.
struct LogsReq {
  contract::Target target;
  bool follow = false;
};

struct ProfileReq {
  std::string profile;
};

struct TargetReq {
  contract::Target target;
};

// POST /v1/kickoffWork.
struct KickoffWorkReq {
  std::string profile;
  contract::Target agent;
  std::string message;
  std::vector<std::string> artifact_ids;
};

// POST /v1/testRuntime.
struct TestRuntimeReq {
  contract::RuntimeTemplateOpts template_opts;
};

}  // namespace zel::client

ZEL_JSON_DECLARE(zel::client::LogsReq)
ZEL_JSON_DECLARE(zel::client::ProfileReq)
ZEL_JSON_DECLARE(zel::client::TargetReq)
ZEL_JSON_DECLARE(zel::client::KickoffWorkReq)
ZEL_JSON_DECLARE(zel::client::TestRuntimeReq)
