#pragma once

#include <optional>
#include <string>

#include "zel/domain/artifact.hpp"
#include "zel/json/codec.hpp"

namespace zel::contract {

// One artifact ingest request. The record is carried, never interpreted: a
// `path` source is a page-chosen local path that only the command accepting
// the upload may vet, and no reader or writer here resolves or opens it.
struct ArtifactUpload {
  std::string profile;
  std::string chat_id;
  std::string name;
  std::string mime;
  zel::domain::ArtifactSource source;
  std::optional<std::string> thumb_b64;
  std::string created_by;

  bool operator==(const ArtifactUpload&) const = default;
};

} // namespace zel::contract

ZEL_JSON_DECLARE(zel::contract::ArtifactUpload)
