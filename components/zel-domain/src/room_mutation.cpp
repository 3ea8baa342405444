#include "zel/domain/roommsg.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;
using zel::domain::RoomMessage;
using zel::domain::RoomMessageDelete;
using zel::domain::RoomMessageUpsert;

namespace {

// The upsert owns its message behind a box; the bindings see `Box<RoomMessage>`.
DataType boxed_room_message(TypeCollection& tc) {
  return tc.reference(
      "Box",
      [](TypeCollection&) {
        NamedType n;
        n.name = "Box";
        n.generics = {"T"};
        n.inner = DataType::generic("T");
        return n;
      },
      {{"T", Codec<RoomMessage>::describe(tc)}}, true);
}

} // namespace

ZEL_JSON_DEFINE(
    zel::domain::RoomMessageMutation,
    tagged_enum<Self>("RoomMessageMutation", "zel_domain::roommsg")
        .doc("Provider-neutral live room-message change. One shape is used by manager\n"
             "memory, durable persistence, daemon events, and the desktop projection.")
        .tag("kind")
        .rename_all(Rename::SnakeCase)
        .variants(struct_variant<RoomMessageUpsert>("Upsert", field("message", &RoomMessageUpsert::message)
                                                                  .describe_as(boxed_room_message)),
                  struct_variant<RoomMessageDelete>("Delete", field("chat_id", &RoomMessageDelete::chat_id),
                                                    field("message_id", &RoomMessageDelete::message_id))))
