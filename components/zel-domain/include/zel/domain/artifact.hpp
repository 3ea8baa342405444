#pragma once
// Stored artifacts: their metadata, where an upload's bytes come from, and
// whether a room's participants can open a file stored on this machine.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "zel/domain/ids.hpp"
#include "zel/json/codec.hpp"

namespace zel::domain {

// One stored artifact's metadata. The daemon owns the file under `path`;
// `name` is display text only and never a path.
struct Artifact {
  std::string id;
  std::string profile;
  std::optional<ChatId> chat_id; // none: staged for a kickoff whose room does not exist yet
  std::string name;
  std::string mime;
  std::uint64_t bytes = 0;
  std::string sha256;
  std::string path;
  bool has_thumb = false;
  std::string created_by; // empty: the human; else the agent's identity id
  std::int64_t created_at = 0;
  bool operator==(const Artifact&) const = default;
};

// The composer's attachment gate: attachments only when `all_local`.
struct RoomLocality {
  bool all_local = false;
  std::vector<std::string> remote; // display names of the participants that are not local
  bool operator==(const RoomLocality&) const = default;
};

// Pasted bytes, as base64 text.
struct ArtifactBytes {
  std::string value;
  bool operator==(const ArtifactBytes&) const = default;
};

// A local file that the daemon copies in. The path is carried as text only:
// nothing on the desktop side resolves, normalises or opens it.
struct ArtifactPath {
  std::string value;
  bool operator==(const ArtifactPath&) const = default;
};

// Tagged by `kind` ("bytes" or "path") with the content under `value`.
struct ArtifactSource : std::variant<ArtifactBytes, ArtifactPath> {
  using variant::variant;
};

} // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::Artifact)
ZEL_JSON_DECLARE(zel::domain::RoomLocality)
ZEL_JSON_DECLARE(zel::domain::ArtifactSource)
