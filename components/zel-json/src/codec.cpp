#include "zel/json/codec.hpp"

namespace zel::json {

namespace {
template <class Tag> void write_any(Writer& w, const Tree<Tag>& v) {
  switch (v.kind()) {
  case Kind::Null:
    w.null();
    return;
  case Kind::Bool:
    w.boolean(v.as_bool());
    return;
  case Kind::Unsigned:
    w.unsigned_integer(v.as_unsigned());
    return;
  case Kind::Signed:
    w.integer(v.as_signed());
    return;
  case Kind::Float:
    w.number(v.as_float());
    return;
  case Kind::String:
    w.string(v.as_string());
    return;
  case Kind::Array:
    w.begin_array();
    for (const auto& i : v.items())
      write_any(w, i);
    w.end_array();
    return;
  case Kind::Object:
    w.begin_object();
    for (const auto& [k, i] : v.members()) {
      w.key(k);
      write_any(w, i);
    }
    w.end_object();
    return;
  }
}

template <class To, class From> Tree<To> convert(const Tree<From>& v) {
  switch (v.kind()) {
  case Kind::Null:
    return Tree<To>::null();
  case Kind::Bool:
    return Tree<To>::boolean(v.as_bool());
  case Kind::Unsigned:
    return Tree<To>::unsigned_integer(v.as_unsigned());
  case Kind::Signed:
    return Tree<To>::integer(v.as_signed());
  case Kind::Float:
    return Tree<To>::floating(v.as_float());
  case Kind::String:
    return Tree<To>::string(v.as_string());
  case Kind::Array: {
    std::vector<Tree<To>> items;
    items.reserve(v.items().size());
    for (const auto& i : v.items())
      items.push_back(convert<To>(i));
    return Tree<To>::array(std::move(items));
  }
  case Kind::Object: {
    std::vector<typename Tree<To>::Member> members;
    members.reserve(v.members().size());
    for (const auto& [k, i] : v.members())
      members.emplace_back(k, convert<To>(i));
    return Tree<To>::object(std::move(members));
  }
  }
  return Tree<To>::null();
}
} // namespace

void write_tree(Writer& w, const Value& v) {
  write_any(w, v);
}
void write_tree(Writer& w, const Content& v) {
  write_any(w, v);
}
Value to_value(const Content& c) {
  return convert<ValueTag>(c);
}
Content to_content(const Value& v) {
  return convert<ContentTag>(v);
}

DataType describe_any_json(TypeCollection& tc) {
  return tc.reference("JsonValue", [](TypeCollection&) {
    NamedType n;
    n.name = "JsonValue";
    n.doc = " Any JSON value.";
    return n;
  });
}

} // namespace zel::json
