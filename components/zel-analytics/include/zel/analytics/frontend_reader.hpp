#pragma once
// Strict readers of the page's analytics records from a command argument:
// every refusal is one exact text ("missing field `kind`", "unknown field
// `state`, expected `area`", ...); unknown members are refused.

#include <expected>
#include <string>

#include "zel/analytics/contract.hpp"
#include "zel/analytics/error_report.hpp"
#include "zel/json/tree.hpp"

namespace zel::analytics {

std::expected<FrontendAnalyticsEvent, std::string> read_frontend_analytics_event(const json::Value& value);
std::expected<FrontendErrorReport, std::string> read_frontend_error_report(const json::Value& value);

std::expected<SetupState, std::string> read_setup_state(const json::Value& value);
std::expected<SetupStep, std::string> read_setup_step(const json::Value& value);
std::expected<SetupStepCompletion, std::string> read_setup_step_completion(const json::Value& value);

} // namespace zel::analytics
