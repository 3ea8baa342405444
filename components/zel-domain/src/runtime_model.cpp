#include "zel/domain/runtime_model.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

ZEL_JSON_DEFINE(
    zel::domain::RuntimeModel,
    record<Self>("RuntimeModel", "zel_domain::host_session")
        .doc("One model advertised by an owned runtime (doc 54 W4 `runtime_models`).")
        .fields(field("id", &Self::id).doc("Model id, verbatim from the runtime (e.g. `gpt-5.1-codex`)."),
                field("display_name", &Self::display_name)
                    .doc("Human-readable name, when the runtime provides one.")
                    .defaulted(),
                field("is_default", &Self::is_default)
                    .doc("Whether the runtime marks this model as its default.")
                    .defaulted()))
