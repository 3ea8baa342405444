#pragma once
// Why a peer is archived.

#include "zel/json/codec.hpp"

namespace zel::domain {

enum class ArchiveReason { Manual, RemoteMissing, RemoteDeleted };

}  // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::ArchiveReason)
