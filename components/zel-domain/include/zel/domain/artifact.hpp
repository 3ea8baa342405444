#pragma once
// Where an artifact's bytes come from at ingest time.

#include <string>
#include <variant>

#include "zel/json/codec.hpp"

namespace zel::domain {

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

}  // namespace zel::domain

ZEL_JSON_DECLARE(zel::domain::ArtifactSource)
