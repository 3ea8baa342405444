#include "zel/contract/archive_opts.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

ZEL_JSON_DEFINE(
    zel::contract::ArchiveOpts,
    record<Self>("ArchiveOpts", "zel_contract")
        .doc("Parameters for [`Control::archive_peer`]. `reason` defaults to `Manual`.")
        .fields(field("reason", &Self::reason).doc("Why the peer is being archived."),
                field("remote_presence", &Self::remote_presence)
                    .doc("Optional remote-presence note (set by `reconcile`; empty for manual)."),
                field("force", &Self::force)
                    .doc("Bypass the `remote_missing` safety guard (archive even if the agent looks\n"
                         "alive on Orvo). The chokepoint guard in `archive_peer` honours this.")
                    .defaulted()))
