#include "zel/domain/artifact.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;
using zel::domain::ArtifactBytes;
using zel::domain::ArtifactPath;

ZEL_JSON_DEFINE(zel::domain::ArtifactSource,
                tagged_enum<Self>("ArtifactSource", "zel_domain::artifact")
                    .doc("Where an artifact's bytes come from at ingest time.")
                    .tag("kind")
                    .content("value")
                    .rename_all(Rename::SnakeCase)
                    .variants(newtype_variant<ArtifactBytes>("Bytes", &ArtifactBytes::value),
                              newtype_variant<ArtifactPath>("Path", &ArtifactPath::value)))
