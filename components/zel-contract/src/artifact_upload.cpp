#include "zel/contract/artifact_upload.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

// The `path` of a path source travels as opaque text; the command that accepts
// an upload is the place to vet it before the daemon is asked to copy it.
ZEL_JSON_DEFINE(zel::contract::ArtifactUpload,
                record<Self>("ArtifactUpload", "zel_contract")
                    .doc("One artifact ingest — the [`Control::artifact_store`] request. Bytes come\n"
                         "from a clipboard paste (base64) or an existing local file the daemon copies\n"
                         "in; `chat_id` empty = staged for a kickoff (bound after the room exists);\n"
                         "`thumb_b64` is an optional webview-generated JPEG preview persisted beside\n"
                         "the file; `created_by` is empty for the human, else the attaching agent's\n"
                         "identity id.")
                    .fields(field("profile", &Self::profile).doc("The owning account profile."),
                            field("chat_id", &Self::chat_id)
                                .doc("The room to bind to; `\"\"` = the unbound kickoff staging area.")
                                .defaulted(),
                            field("name", &Self::name)
                                .doc("Client-suggested display name (sanitized server-side, never a path)."),
                            field("mime", &Self::mime)
                                .doc("MIME type as reported by the client (`\"\"` = unknown).")
                                .defaulted(),
                            field("source", &Self::source)
                                .doc("The bytes: base64 clipboard payload or a local file to copy in."),
                            field("thumb_b64", &Self::thumb_b64)
                                .doc("Optional webview-generated JPEG thumbnail (base64).")
                                .defaulted()
                                .skip_if_none(),
                            field("created_by", &Self::created_by)
                                .doc("`\"\"` = the human; else the attaching agent's identity id.")
                                .defaulted()))
