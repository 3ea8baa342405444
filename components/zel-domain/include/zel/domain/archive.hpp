#pragma once
// Local archives of peers: the row that lists one, and why it was made.

#include <cstdint>
#include <string>

#include "zel/json/codec.hpp"

namespace zel::domain {

enum class ArchiveReason { Manual, RemoteMissing, RemoteDeleted };

// One local archive. Holds no secret: the agent key stays in the daemon's
// on-disk manifest of the archive.
struct PeerArchive {
  std::string id; // opaque; handed back to purge and restore
  ArchiveReason reason = ArchiveReason::Manual;
  std::int64_t archived_at = 0; // epoch milliseconds
  std::string profile;
  std::string scope;
  std::string cwd;
  std::string handle;
  std::string agent_id;
  std::string agent_name;
  std::string remote_presence;
  bool operator==(const PeerArchive&) const = default;
};

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::ArchiveReason)
ZEL_JSON_DECLARE(zel::domain::PeerArchive)
