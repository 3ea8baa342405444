#include "zel/contract/runtime_probe.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

ZEL_JSON_DEFINE(
    zel::contract::RuntimeProbeResult,
    record<Self>("RuntimeProbeResult", "zel_contract")
        .doc("Result of a daemon-side runtime probe.")
        .fields(field("ok", &Self::ok)
                    .doc("Whether the runtime command spawned, handshook, and was torn down cleanly."),
                field("message", &Self::message).doc("User-facing probe result. Must not include secrets."),
                field("child_pid", &Self::child_pid)
                    .doc("Child PID observed during the probe, or 0 if no usable PID was available.")))

ZEL_JSON_DEFINE(zel::contract::DockerSandboxSupport,
                record<Self>("DockerSandboxSupport", "zel_contract")
                    .doc("Docker Sandbox capability observed on the machine running zeld.")
                    .fields(field("installed", &Self::installed), field("usable", &Self::usable),
                            field("executable", &Self::executable), field("version", &Self::version),
                            field("message", &Self::message)
                                .doc("User-facing diagnosis without credentials or other sensitive values.")))
