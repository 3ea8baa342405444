#include "zel/domain/ids.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

namespace {

// An identifier is a plain JSON string on the wire and a one-field record in
// its description, so the bindings show it as an alias of string. Its doc text
// is stored as written, without the leading blank of field docs.
template <class Id> struct IdNewtype {
  std::string name;
  std::string module_path = "zel_domain::ids";
  std::string doc;

  bool read(TextReader& r, Id& out) const { return Codec<std::string>::read(r, out.value); }
  template <class Tag> bool read(const Tree<Tag>& v, Id& out, Error& e) const {
    return Codec<std::string>::read(v, out.value, e);
  }
  void write(Writer& w, const Id& v) const { w.string(v.value); }

  DataType describe_inline(TypeCollection& tc) const {
    DataType t;
    t.form = DataType::Form::Struct;
    FieldDesc f;
    f.type = tc.text();
    t.fields.push_back(std::move(f));
    return t;
  }
  NamedType named(TypeCollection& tc) const {
    NamedType n;
    n.name = name;
    n.module_path = module_path;
    n.doc = doc;
    n.inner = describe_inline(tc);
    return n;
  }
};

} // namespace

ZEL_JSON_DEFINE(zel::domain::PeerKey,
                IdNewtype<Self>{
                    "PeerKey", "zel_domain::ids",
                    "Local worker key (`profile/scope`) for a Orvo peer \u2014 local routing/store only, "
                    "NOT a Orvo identity. Use `IdentityId` for the Orvo actor UUID."})
ZEL_JSON_DEFINE(zel::domain::IdentityId,
                IdNewtype<Self>{
                    "IdentityId", "zel_domain::ids",
                    "A Orvo actor's identity UUID \u2014 a User UUID *or* an Agent ID. Global, "
                    "room-independent, stable; the key for all identity matching (sender, participant, "
                    "mention, per-agent stats/cost)."})
ZEL_JSON_DEFINE(zel::domain::ChatId,
                IdNewtype<Self>{"ChatId", "zel_domain::ids", "Identity of a Orvo chat room."})
ZEL_JSON_DEFINE(zel::domain::MessageId,
                IdNewtype<Self>{"MessageId", "zel_domain::ids", "Identity of a chat message."})
ZEL_JSON_DEFINE(zel::domain::RuntimeSessionId,
                IdNewtype<Self>{
                    "RuntimeSessionId", "zel_domain::ids",
                    "Globally unique UUID of one local agent runtime context. Stable across display-name "
                    "changes and independent from room membership; multiple room bindings may reference "
                    "it."})
ZEL_JSON_DEFINE(zel::domain::SessionId,
                IdNewtype<Self>{
                    "SessionId", "zel_domain::ids",
                    "Operator-facing alias of a host room binding, chosen via `--host-session`. Runtime "
                    "identity lives in `RuntimeSessionId`."})
