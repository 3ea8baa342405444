#pragma once

#include <string>

namespace zel::domain {

// Where an artifact's bytes come from at ingest time: pasted bytes as base64,
// or a local file path that the daemon copies in. The path is carried as text
// only; nothing on the desktop side resolves or opens it.
struct ArtifactSource {
  enum class Kind {
    Bytes,
    Path,
  };
  Kind kind = Kind::Bytes;
  std::string value;

  friend bool operator==(const ArtifactSource&, const ArtifactSource&) = default;
};

} // namespace zel::domain
