#pragma once
// For the .cpp of a lenient enum: read it from a JSON string only. An unknown
// text takes the enum's fallback (`other_as`); any other JSON value, the
// one-key object form included, fails as "invalid type: ..., expected a string".
// Writing and the description are the enum's own.

#include <string_view>

#include "zel/json/define.hpp"

namespace zel::domain {

template <class E>
struct TextOnlyEnumDef : json::UnitEnumDef<E> {
  bool read(json::TextReader& r, E& out) const {
    const int c = r.peek_ws();
    if (c == '"') {
      r.eat();
      std::string_view s;
      if (!r.parse_str(s)) return false;
      this->match(s, out);
      return true;
    }
    if (c < 0) return r.peek_fail(json::syntax::kEofValue);
    return r.invalid_type("a string");
  }
  template <class Tag>
  bool read(const json::Tree<Tag>& v, E& out, json::Error& e) const {
    if (!v.is_string()) return json::fail_with(e, json::msg::invalid_type(v.found_text(), "a string"));
    this->match(v.as_string(), out);
    return true;
  }
};

template <class E>
TextOnlyEnumDef<E> text_only(json::UnitEnumDef<E> def) {
  return TextOnlyEnumDef<E>{std::move(def)};
}

}  // namespace zel::domain
