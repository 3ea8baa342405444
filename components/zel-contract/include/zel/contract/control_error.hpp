#pragma once
// The error of every daemon-control operation.

#include <cstdint>
#include <string>
#include <string_view>

namespace zel::contract {

// Kinds in declaration order; every kind but NotFound carries one text.
enum class ControlErrorKind : std::uint8_t {
  NotFound,
  NotRunning,
  AlreadyProvisioning,
  StartupFailed,
  ConnectTimeout,
  Host,
  Conflict,
  Unavailable,
  Upstream,
  Invalid,
  Internal,
};

class ControlError {
public:
  static ControlError not_found() { return ControlError(ControlErrorKind::NotFound, {}); }
  static ControlError not_running(std::string text) {
    return {ControlErrorKind::NotRunning, std::move(text)};
  }
  static ControlError already_provisioning(std::string peer) {
    return {ControlErrorKind::AlreadyProvisioning, std::move(peer)};
  }
  static ControlError startup_failed(std::string peer) {
    return {ControlErrorKind::StartupFailed, std::move(peer)};
  }
  static ControlError connect_timeout(std::string peer) {
    return {ControlErrorKind::ConnectTimeout, std::move(peer)};
  }
  static ControlError host(std::string text) { return {ControlErrorKind::Host, std::move(text)}; }
  static ControlError conflict(std::string text) { return {ControlErrorKind::Conflict, std::move(text)}; }
  static ControlError unavailable(std::string text) {
    return {ControlErrorKind::Unavailable, std::move(text)};
  }
  static ControlError upstream(std::string text) { return {ControlErrorKind::Upstream, std::move(text)}; }
  static ControlError invalid(std::string text) { return {ControlErrorKind::Invalid, std::move(text)}; }
  static ControlError internal(std::string text) { return {ControlErrorKind::Internal, std::move(text)}; }

  ControlErrorKind kind() const { return kind_; }
  // The payload (empty for NotFound).
  const std::string& payload() const& { return payload_; }
  std::string&& payload() && { return std::move(payload_); }

  // The kind's display text: the payload put into the kind's template.
  std::string text() const;

  friend bool operator==(const ControlError&, const ControlError&) = default;

private:
  ControlError(ControlErrorKind kind, std::string payload) : kind_(kind), payload_(std::move(payload)) {}

  ControlErrorKind kind_;
  std::string payload_;
};

// The variant name of a kind, as written in logs and tests ("NotFound", ...).
std::string_view kind_name(ControlErrorKind kind);

} // namespace zel::contract
