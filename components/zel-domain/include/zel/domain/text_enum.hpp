#pragma once
// For the .cpp of a lenient enum: read it from a JSON string only. An unknown
// text takes the enum's fallback (`other_as`); any other JSON value, the
// one-key object form included, fails as "invalid type: ..., expected a string".
// Writing and the description are the enum's own.

#include <optional>
#include <string_view>

#include "zel/json/define.hpp"

namespace zel::domain {

template <class E> struct TextOnlyEnumDef : json::UnitEnumDef<E> {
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
  template <class Tag> bool read(const json::Tree<Tag>& v, E& out, json::Error& e) const {
    if (!v.is_string()) return json::fail_with(e, json::msg::invalid_type(v.found_text(), "a string"));
    this->match(v.as_string(), out);
    return true;
  }
};

template <class E> TextOnlyEnumDef<E> text_only(json::UnitEnumDef<E> def) {
  return TextOnlyEnumDef<E>{std::move(def)};
}

} // namespace zel::domain

namespace zel::domain {

// For the .cpp of a record: an optional enum field read leniently, so that a
// value added by a newer daemon degrades to none instead of failing the row.
// Null or any string is accepted, `Match` deciding which strings name a value;
// other JSON kinds still fail as "invalid type: ..., expected a string".
// Writing and the description are those of std::optional<E>.
template <class E, bool (*Match)(std::string_view, E&)> struct LenientOptionalEnum {
  using M = std::optional<E>;
  static void match(std::string_view text, M& out) {
    E v{};
    if (Match(text, v))
      out = v;
    else
      out.reset();
  }
  static bool read(json::TextReader& r, M& out) {
    const int c = r.peek_ws();
    if (c == 'n') {
      r.eat();
      out.reset();
      return r.parse_ident("ull");
    }
    if (c == '"') {
      r.eat();
      std::string_view s;
      if (!r.parse_str(s)) return false;
      match(s, out);
      return true;
    }
    if (c < 0) return r.peek_fail(json::syntax::kEofValue);
    return r.invalid_type("a string");
  }
  template <class Tag> static bool read(const json::Tree<Tag>& v, M& out, json::Error& e) {
    if (v.is_null()) {
      out.reset();
      return true;
    }
    if (!v.is_string()) return json::fail_with(e, json::msg::invalid_type(v.found_text(), "a string"));
    match(v.as_string(), out);
    return true;
  }
  static void write(json::Writer& w, const M& v) { json::Codec<M>::write(w, v); }
  static json::DataType describe(json::TypeCollection& tc) { return json::Codec<M>::describe(tc); }
};

} // namespace zel::domain
