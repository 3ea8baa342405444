#include "zel/domain/artifact.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;
using zel::domain::ArtifactBytes;
using zel::domain::ArtifactPath;

ZEL_JSON_DEFINE(
    zel::domain::Artifact,
    record<Self>("Artifact", "zel_domain::artifact")
        .doc("One stored artifact's metadata. The bytes live on disk under the artifacts\n"
             "root (`<app>/cfg/artifacts/<sha256>/<name>`), content-addressed: identical\n"
             "bytes attached twice share one file and get one metadata row each.")
        .fields(
            field("id", &Self::id).doc("Unique id (uuid)."),
            field("profile", &Self::profile).doc("The owning account profile."),
            field("chat_id", &Self::chat_id)
                .doc("The room this artifact is attached to; `None` = staged for a kickoff\n"
                     "that hasn't created its room yet (bound after `kickoff_work`)."),
            field("name", &Self::name)
                .doc("Sanitized display name (never trusted as a path; the stored file name\n"
                     "is chosen server-side)."),
            field("mime", &Self::mime)
                .doc("MIME type as reported by the client (`\"\"` = unknown).")
                .defaulted(),
            field("bytes", &Self::bytes).doc("Size of the stored bytes.").describe_as(as_f64),
            field("sha256", &Self::sha256)
                .doc("Content hash (hex) — the dedup key and the on-disk directory name."),
            field("path", &Self::path).doc("Absolute path of the stored file — what a local agent opens."),
            field("has_thumb", &Self::has_thumb)
                .doc("Whether a `thumb.jpg` sits beside the file (webview-generated preview).")
                .defaulted(),
            field("created_by", &Self::created_by)
                .doc("Who attached it: `\"\"` = the human, else the agent's identity id.")
                .defaulted(),
            field("created_at", &Self::created_at)
                .doc("When the row was created (unix epoch millis).")
                .describe_as(as_f64)))

ZEL_JSON_DEFINE(zel::domain::RoomLocality,
                record<Self>("RoomLocality", "zel_domain::artifact")
                    .doc("The composer's attachment gate (owner decision: BLOCK, not warn): can\n"
                         "every participant of a room open a file stored on THIS machine? Locality\n"
                         "is the store-join — a participant is local iff it is the sending human or\n"
                         "an agent this daemon owns — never `kind`, same-account, or LAN presence.")
                    .fields(field("all_local", &Self::all_local)
                                .doc("Every participant can open a local path (attachments allowed)."),
                            field("remote", &Self::remote)
                                .doc("Display names of the participants that are NOT local — the reason the\n"
                                     "composer shows (\"stored on this Mac; @x can't open it\"). An\n"
                                     "unverifiable sending human (no recorded identity) appears here too:\n"
                                     "positive proof over absence.")))

ZEL_JSON_DEFINE(
    zel::domain::ArtifactSource,
    tagged_enum<Self>("ArtifactSource", "zel_domain::artifact")
        .doc("Where an artifact's bytes come from at ingest time.")
        .tag("kind")
        .content("value")
        .missing_content("value is missing")
        .rename_all(Rename::SnakeCase)
        .variants(newtype_variant<ArtifactBytes>("Bytes", &ArtifactBytes::value)
                      .doc("Base64-encoded bytes (clipboard paste — the webview holds a Blob and\n"
                           "no OS path exists)."),
                  newtype_variant<ArtifactPath>("Path", &ArtifactPath::value)
                      .doc("An existing local file the daemon copies in (drag-drop / dialog / CLI).")))
