#include "zel/domain/archive.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

ZEL_JSON_DEFINE(zel::domain::ArchiveReason,
                unit_enum<Self>("ArchiveReason", "zel_domain::archive")
                    .doc("Why a peer was archived. Today only [`ArchiveReason::Manual`] is produced; the\n"
                         "remote-driven variants are reserved for the (not-yet-ported) `reconcile` pass.")
                    .rename_all(Rename::SnakeCase)
                    .variants(variant(Self::Manual, "Manual").doc("Explicit local-only archive request (`zel archive`)."),
                              variant(Self::RemoteMissing, "RemoteMissing")
                                  .doc("The Orvo agent was already gone when we archived."),
                              variant(Self::RemoteDeleted, "RemoteDeleted")
                                  .doc("Zel deleted the Orvo agent before archiving.")))
