#pragma once
// Why a peer is archived.

namespace zel::domain {

enum class ArchiveReason { Manual, RemoteMissing, RemoteDeleted };

}  // namespace zel::domain
