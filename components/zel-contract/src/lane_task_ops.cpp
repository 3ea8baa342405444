#include "zel/contract/lane_task.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;
using zel::contract::Patch;
using zel::contract::TaskOpCreate;
using zel::contract::TaskOpDelete;
using zel::contract::TaskOpUpdate;

// Lane-task operations are written into request bodies only; they have no
// type description. They read back as written (null clears a patched field).

namespace {

template <class T> struct PatchCodec {
  static bool read(TextReader& r, Patch<T>& out) {
    if (r.peek_ws() == 'n') {
      r.eat();
      out.emplace();
      return r.parse_ident("ull");
    }
    return Codec<T>::read(r, out.emplace().emplace());
  }
  template <class Tag> static bool read(const Tree<Tag>& v, Patch<T>& out, Error& e) {
    if (v.is_null()) {
      out.emplace();
      return true;
    }
    return Codec<T>::read(v, out.emplace().emplace(), e);
  }
  static void write(Writer& w, const Patch<T>& v) {
    if (v && *v)
      Codec<T>::write(w, **v);
    else
      w.null();
  }
  static DataType describe(TypeCollection& tc) { return DataType::nullable(Codec<T>::describe(tc)); }
};

template <class T> bool unchanged(const Patch<T>& v) {
  return !v.has_value();
}
bool no_ids(const std::vector<std::string>& v) {
  return v.empty();
}
bool no_refs(const std::vector<zel::domain::ComponentRef>& v) {
  return v.empty();
}

} // namespace

ZEL_JSON_DEFINE(zel::contract::TaskLink,
                record<Self>("TaskLink", "zel_contract")
                    .fields(field("chat_id", &Self::chat_id), field("room_task_uid", &Self::room_task_uid)))

ZEL_JSON_DEFINE(
    zel::contract::TaskCreate,
    record<Self>("TaskCreate", "zel_contract")
        .fields(field("client_ref", &Self::client_ref).defaulted().skip_if_none(),
                field("subject", &Self::subject), field("description", &Self::description),
                field("active_form", &Self::active_form).defaulted().skip_if_none(),
                field("component_refs", &Self::component_refs).defaulted().skip_if(no_refs, "Vec::is_empty")))

ZEL_JSON_DEFINE(
    zel::contract::TaskUpdate,
    record<Self>("TaskUpdate", "zel_contract")
        .fields(field("task_id", &Self::task_id), field("status", &Self::status).defaulted().skip_if_none(),
                field("subject", &Self::subject).defaulted().skip_if_none(),
                field("description", &Self::description).defaulted().skip_if_none(),
                field("active_form", &Self::active_form).defaulted().skip_if_none(),
                field("owner", &Self::owner)
                    .defaulted()
                    .skip_if(unchanged<std::string>, "Option::is_none")
                    .via<PatchCodec<std::string>>(),
                field("metadata", &Self::metadata).defaulted().skip_if_none(),
                field("link", &Self::link)
                    .defaulted()
                    .skip_if(unchanged<zel::contract::TaskLink>, "Option::is_none")
                    .via<PatchCodec<zel::contract::TaskLink>>(),
                field("component_refs", &Self::component_refs).defaulted().skip_if_none(),
                field("add_blocks", &Self::add_blocks).defaulted().skip_if(no_ids, "Vec::is_empty"),
                field("add_blocked_by", &Self::add_blocked_by).defaulted().skip_if(no_ids, "Vec::is_empty"),
                field("remove_blocks", &Self::remove_blocks).defaulted().skip_if(no_ids, "Vec::is_empty"),
                field("remove_blocked_by", &Self::remove_blocked_by)
                    .defaulted()
                    .skip_if(no_ids, "Vec::is_empty")))

ZEL_JSON_DEFINE(zel::contract::TaskOp,
                tagged_enum<Self>("TaskOp", "zel_contract")
                    .tag("op")
                    .rename_all(Rename::SnakeCase)
                    .variants(newtype_variant<TaskOpCreate>("Create", &TaskOpCreate::create),
                              newtype_variant<TaskOpUpdate>("Update", &TaskOpUpdate::update),
                              struct_variant<TaskOpDelete>("Delete",
                                                           field("task_id", &TaskOpDelete::task_id))))
