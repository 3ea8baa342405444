#pragma once
// Enums whose variants carry data. The C++ type derives from std::variant of
// one struct per variant:
//
//   struct PeerRemoved {};
//   struct PeerAdded { PeerStatus status; };
//   struct EventKind : std::variant<PeerAdded, PeerRemoved> { using variant::variant; };
//
//   ZEL_JSON_DEFINE(EventKind,
//     tagged_enum<Self>("EventKind", "zel_domain::event")
//       .tag("kind").rename_all(Rename::SnakeCase)
//       .variants(struct_variant<PeerAdded>("PeerAdded", field("status", &PeerAdded::status)),
//                 unit_variant<PeerRemoved>("PeerRemoved")))
//
// Forms: external ({"name": payload}, "name" for a unit variant), internally tagged
// (.tag: the tag beside the payload's members, the object buffered so the tag may
// stand anywhere), adjacently tagged (.tag + .content), untagged (.untagged()).

#include <array>
#include <variant>

namespace zel::json {

namespace detail {
template <class... A> std::variant<A...>& as_variant(std::variant<A...>& v) {
  return v;
}
template <class... A> const std::variant<A...>& as_variant(const std::variant<A...>& v) {
  return v;
}
template <class A, class V> struct alt_index;
template <class A, class... Ts> struct alt_index<A, std::variant<Ts...>> {
  static constexpr std::size_t value = [] {
    constexpr bool same[] = {std::is_same_v<A, Ts>...};
    for (std::size_t i = 0; i < sizeof...(Ts); ++i)
      if (same[i]) return i;
    return sizeof...(Ts);
  }();
};
} // namespace detail

enum class VariantShape : std::uint8_t { Unit, Newtype, Struct };

struct UnitPayload {};
template <class A, class M, class C = Codec<M>> struct NewtypePayload { M A::*member; };

template <class A, class P> struct DataVariant {
  using alt_type = A;
  std::string name;
  std::string wire;
  bool renamed = false;
  std::string doc_text;
  P payload;

  DataVariant doc(std::string_view text) && {
    doc_text = doc_lines(text);
    return std::move(*this);
  }
  DataVariant rename(std::string_view w) && {
    wire = w;
    renamed = true;
    return std::move(*this);
  }
  static constexpr VariantShape shape() {
    if constexpr (std::is_same_v<P, UnitPayload>)
      return VariantShape::Unit;
    else if constexpr (requires { typename P::is_record_def; })
      return VariantShape::Struct;
    else
      return VariantShape::Newtype;
  }
};

// A variant without data; A is an empty struct.
template <class A> DataVariant<A, UnitPayload> unit_variant(std::string_view name) {
  return {std::string(name), std::string(name), false, {}, {}};
}
// A variant whose data is the single member `m` of A.
template <class A, class M>
DataVariant<A, NewtypePayload<A, M>> newtype_variant(std::string_view name, M A::*m) {
  return {std::string(name), std::string(name), false, {}, {m}};
}
// A variant with named fields, declared like a record's.
template <class A, class... Fs>
DataVariant<A, RecordDef<A>> struct_variant(std::string_view name, Fs&&... fs) {
  return {std::string(name),
          std::string(name),
          false,
          {},
          RecordDef<A>(std::string(name), "", "", Rename::None, Rename::None, "", std::forward<Fs>(fs)...)};
}

enum class Tagging : std::uint8_t { External, Internal, Adjacent, Untagged };

template <class T, class... Vs> class TaggedEnumDef {
public:
  using Base = std::remove_cvref_t<decltype(detail::as_variant(std::declval<T&>()))>;
  static constexpr std::size_t N = sizeof...(Vs);

  std::string name, module_path, doc;
  Rename rename_ser = Rename::None, rename_de = Rename::None;
  Tagging tagging = Tagging::External;
  std::string tag, content;
  std::string expecting;
  std::string expected_names;
  std::tuple<Vs...> variants;
  std::array<std::uint64_t, sizeof...(Vs)> heads{}; // key_head of each wire name
  bool tag_plain = false; // the tag key can be matched as written (see TextReader::take_plain_key)
  // Adjacently tagged: the failure when a variant with a payload has no content
  // member; empty for the missing-field text naming the content key.
  std::string missing_content{};

  std::string missing_content_text() const {
    return missing_content.empty() ? msg::missing_field(content) : missing_content;
  }

  // ---- variant identifiers ----
  int match(std::string_view wire) const {
    const std::uint64_t head = detail::key_head(wire);
    int i = 0, found = -1;
    std::apply(
        [&](const auto&... v) {
          ((found < 0 && heads[static_cast<std::size_t>(i)] == head&& v.wire == wire ? found = i : 0, ++i),
           ...);
        },
        variants);
    return found;
  }
  // The variant named by the string at the reader's place.
  bool read_id(TextReader& r, int& idx) const {
    int c = r.peek_ws();
    if (c < 0) return r.peek_fail(syntax::kEofValue);
    if (c != '"') return r.invalid_type("variant identifier");
    r.eat();
    std::string_view s;
    if (!r.parse_str(s)) return false;
    idx = match(s);
    if (idx >= 0) return true;
    r.custom(msg::unknown_variant(s, expected_names));
    return r.fix();
  }
  template <class Tag> bool read_id(const Tree<Tag>& v, int& idx, Error& e) const {
    if (v.is_string()) {
      idx = match(v.as_string());
      if (idx >= 0) return true;
      return fail_with(e, msg::unknown_variant(v.as_string(), expected_names));
    }
    if constexpr (std::is_same_v<Tag, ContentTag>) {
      if (v.kind() == Kind::Unsigned) {
        if (v.as_unsigned() < N) {
          idx = static_cast<int>(v.as_unsigned());
          return true;
        }
        return fail_with(e, msg::invalid_value(msg::found_unsigned(v.as_unsigned()),
                                               "variant index 0 <= i < " + std::to_string(N)));
      }
    }
    return fail_with(e, msg::invalid_type(v.found_text(), "variant identifier"));
  }

  // The tag's value inside an adjacently tagged object is read as an enum: the
  // variant's name, or an object whose single key is the name and whose value is
  // null (the array form takes a plain identifier only).
  bool read_enum_id(TextReader& r, int& idx) const {
    int c = r.peek_ws();
    if (c == '"') return read_id(r, idx);
    if (c != '{') {
      if (c < 0) return r.peek_fail(syntax::kEofValue);
      return r.peek_fail(syntax::kExpectedValue);
    }
    if (!r.enter()) return false;
    r.eat();
    int k = r.peek_ws();
    if (k < 0) return r.peek_fail(syntax::kEofValue);
    if (k != '"') return r.peek_fail(k == '}' ? syntax::kExpectedValue : syntax::kKeyMustBeString);
    if (!read_id(r, idx) || !r.object_colon()) return false;
    int u = r.peek_ws();
    if (u < 0) return r.peek_fail(syntax::kEofValue);
    if (u != 'n') return r.invalid_type("unit");
    r.eat();
    if (!r.parse_ident("ull")) return false;
    r.leave();
    int e = r.peek_ws();
    if (e == '}') {
      r.eat();
      return true;
    }
    return r.fail(e >= 0 ? syntax::kExpectedValue : syntax::kEofObject);
  }
  template <class Tag> bool read_enum_id(const Tree<Tag>& v, int& idx, Error& e) const {
    if (v.is_string()) return read_id(v, idx, e);
    if (!v.is_object()) return fail_with(e, msg::invalid_type(v.found_text(), "string or map"));
    if (v.members().size() != 1) return fail_with(e, msg::invalid_value("map", "map with a single key"));
    const auto& [k, val] = v.members().front();
    idx = match(k);
    if (idx < 0) return fail_with(e, msg::unknown_variant(k, expected_names));
    bool unit = val.is_null();
    if constexpr (std::is_same_v<Tag, ContentTag>) unit = unit || (val.is_object() && val.members().empty());
    return unit || fail_with(e, msg::invalid_type(val.found_text(), "unit"));
  }

  // ---- JSON text ----
  bool read(TextReader& r, T& out) const {
    switch (tagging) {
    case Tagging::Internal:
      return read_internal(r, out);
    case Tagging::Adjacent:
      return read_adjacent(r, out);
    case Tagging::Untagged: {
      Content c;
      if (!r.parse_tree(c)) return false;
      Error e;
      if (read_untagged(c, out, e)) return true;
      return r.custom(std::move(e.message));
    }
    case Tagging::External:
      break;
    }
    return read_external(r, out);
  }

  // ---- buffered documents ----
  template <class Tag> bool read(const Tree<Tag>& v, T& out, Error& e) const {
    switch (tagging) {
    case Tagging::Internal:
      return read_internal(v, out, e);
    case Tagging::Adjacent:
      return read_adjacent(v, out, e);
    case Tagging::Untagged: {
      if constexpr (std::is_same_v<Tag, ContentTag>)
        return read_untagged(v, out, e);
      else
        return read_untagged(to_content(v), out, e);
    }
    case Tagging::External:
      break;
    }
    return read_external(v, out, e);
  }

  // ---- writing ----
  void write(Writer& w, const T& value) const {
    const Base& b = detail::as_variant(value);
    std::size_t idx = b.index();
    for_variant(idx, [&](const auto& v) {
      using V = std::decay_t<decltype(v)>;
      using A = typename V::alt_type;
      const A& a = std::get<A>(b);
      std::string wire = (rename_ser == rename_de || v.renamed) ? v.wire : rename_variant(v.name, rename_ser);
      switch (tagging) {
      case Tagging::Internal:
        w.begin_object();
        w.key(tag);
        w.string(wire);
        if constexpr (V::shape() == VariantShape::Struct) {
          v.payload.write_members(w, a);
        } else if constexpr (V::shape() == VariantShape::Newtype) {
          // Only a record's members can stand beside the tag.
          using M = std::remove_cvref_t<decltype(a.*(v.payload.member))>;
          if constexpr (requires { Codec<M>::write_members(w, a.*(v.payload.member)); })
            Codec<M>::write_members(w, a.*(v.payload.member));
        }
        w.end_object();
        return;
      case Tagging::Adjacent:
        w.begin_object();
        w.key(tag);
        w.string(wire);
        if constexpr (V::shape() != VariantShape::Unit) {
          w.key(content);
          write_payload(w, v, a);
        }
        w.end_object();
        return;
      case Tagging::Untagged:
        write_payload(w, v, a);
        return;
      case Tagging::External:
        if constexpr (V::shape() == VariantShape::Unit) {
          w.string(wire);
        } else {
          w.begin_object();
          w.key(wire);
          write_payload(w, v, a);
          w.end_object();
        }
        return;
      }
    });
  }

  // ---- description ----
  DataType describe_inline(TypeCollection& tc) const {
    DataType t;
    t.form = DataType::Form::Enum;
    std::apply(
        [&](const auto&... v) {
          (
              [&] {
                using V = std::decay_t<decltype(v)>;
                VariantDesc d;
                d.name = v.name;
                d.doc = v.doc_text;
                if (v.renamed) d.attributes.push_back({"rename", v.wire});
                if constexpr (V::shape() == VariantShape::Unit) {
                  d.shape = VariantDesc::Shape::Unit;
                } else if constexpr (V::shape() == VariantShape::Struct) {
                  d.shape = VariantDesc::Shape::Named;
                  d.fields = v.payload.describe_fields(tc);
                } else {
                  d.shape = VariantDesc::Shape::Unnamed;
                  using M = std::remove_cvref_t<decltype(std::declval<typename V::alt_type&>().*
                                                         (v.payload.member))>;
                  FieldDesc f;
                  f.type = Codec<M>::describe(tc);
                  d.fields.push_back(std::move(f));
                }
                t.variants.push_back(std::move(d));
              }(),
              ...);
        },
        variants);
    if (tagging == Tagging::Internal) t.attributes.push_back({"tag", tag});
    if (tagging == Tagging::Adjacent) {
      t.attributes.push_back({"tag", tag});
      t.attributes.push_back({"content", content});
    }
    if (tagging == Tagging::Untagged) t.attributes.push_back({"untagged", "true"});
    detail::add_container_attrs(t.attributes, rename_ser, rename_de);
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

private:
  template <class F> void for_variant(std::size_t idx, F&& f) const {
    detail::with_index<N>(idx, [&](auto I) { f(std::get<I>(variants)); });
  }

  template <class V, class A> static void write_payload(Writer& w, const V& v, const A& a) {
    if constexpr (V::shape() == VariantShape::Unit) {
      w.null();
    } else if constexpr (V::shape() == VariantShape::Struct) {
      v.payload.write(w, a);
    } else {
      using M = std::remove_cvref_t<decltype(a.*(v.payload.member))>;
      Codec<M>::write(w, a.*(v.payload.member));
    }
  }

  // Payload of variant `idx` from buffered content (what remains beside the tag).
  bool read_payload(std::size_t idx, const Content& rest, T& out, Error& e) const {
    bool ok = false;
    for_variant(idx, [&](const auto& v) {
      using V = std::decay_t<decltype(v)>;
      using A = typename V::alt_type;
      A& a = detail::as_variant(out).template emplace<A>();
      if constexpr (V::shape() == VariantShape::Unit) {
        if (rest.is_array() && !rest.items().empty()) {
          ok = fail_with(e, msg::invalid_length(rest.items().size(), detail::expected_in_seq(0)));
          return;
        }
        if (rest.is_null() || rest.is_array() || rest.is_object()) {
          ok = true;
          return;
        }
        ok = fail_with(e, msg::invalid_type(rest.found_text(), "unit variant " + name + "::" + v.name));
      } else if constexpr (V::shape() == VariantShape::Struct) {
        ok = v.payload.read(rest, a, e);
      } else {
        using M = std::remove_cvref_t<decltype(a.*(v.payload.member))>;
        ok = Codec<M>::read(rest, a.*(v.payload.member), e);
      }
    });
    return ok;
  }

  // Payload of variant `idx` read straight from text.
  bool read_payload(std::size_t idx, TextReader& r, T& out) const {
    bool ok = false;
    for_variant(idx, [&](const auto& v) {
      using V = std::decay_t<decltype(v)>;
      using A = typename V::alt_type;
      A& a = detail::as_variant(out).template emplace<A>();
      if constexpr (V::shape() == VariantShape::Unit) {
        int c = r.peek_ws();
        if (c < 0) {
          ok = r.peek_fail(syntax::kEofValue);
        } else if (c != 'n') {
          ok = r.invalid_type("unit");
        } else {
          r.eat();
          ok = r.parse_ident("ull");
        }
      } else if constexpr (V::shape() == VariantShape::Struct) {
        ok = v.payload.read(r, a);
      } else {
        using M = std::remove_cvref_t<decltype(a.*(v.payload.member))>;
        ok = Codec<M>::read(r, a.*(v.payload.member));
      }
    });
    return ok;
  }

  template <class Tag> bool read_payload_tree(std::size_t idx, const Tree<Tag>& val, T& out, Error& e) const {
    bool ok = false;
    for_variant(idx, [&](const auto& v) {
      using V = std::decay_t<decltype(v)>;
      using A = typename V::alt_type;
      A& a = detail::as_variant(out).template emplace<A>();
      if constexpr (V::shape() == VariantShape::Unit) {
        bool unit = val.is_null();
        if constexpr (std::is_same_v<Tag, ContentTag>)
          unit = unit || (val.is_object() && val.members().empty());
        ok = unit || fail_with(e, msg::invalid_type(val.found_text(), "unit"));
      } else if constexpr (V::shape() == VariantShape::Struct) {
        ok = v.payload.read(val, a, e);
      } else {
        using M = std::remove_cvref_t<decltype(a.*(v.payload.member))>;
        ok = Codec<M>::read(val, a.*(v.payload.member), e);
      }
    });
    return ok;
  }

  static VariantShape shape_of(const TaggedEnumDef& d, std::size_t idx) {
    VariantShape s = VariantShape::Unit;
    d.for_variant(idx, [&](const auto& v) { s = std::decay_t<decltype(v)>::shape(); });
    return s;
  }

  // ---- internally tagged ----
  // Common cases, read straight from the text: a struct variant (the tag anywhere: when
  // it is not first, the members before it are passed over to find it, then read from
  // the object's start) and a unit variant whose tag stands alone. Any failure there
  // falls back to the buffered reading below, which gives the exact failure (and
  // accepts what only buffered content accepts).
  bool read_internal_direct(TextReader& r, T& out) const {
    if (r.peek_ws() != '{' || !r.enter()) return false;
    r.eat();
    const TextReader::Mark members = r.mark();
    bool first = true;
    if (r.next_key(first) != 1) return false;
    bool tag_first = true;
    std::string_view k;
    if (!tag_plain || !r.take_plain_key(tag)) {
      if (!r.parse_str(k)) return false;
      if (k != tag) {
        tag_first = false;
        for (;;) {
          if (!r.object_colon() || !r.ignore_value() || r.next_key(first) != 1 || !r.parse_str(k))
            return false;
          if (k == tag) break;
        }
      }
    }
    if (!r.object_colon()) return false;
    int idx;
    if (!read_id(r, idx)) return false;
    bool ok = false;
    for_variant(static_cast<std::size_t>(idx), [&](const auto& v) {
      using V = std::decay_t<decltype(v)>;
      using A = typename V::alt_type;
      if constexpr (V::shape() == VariantShape::Struct) {
        A& a = detail::as_variant(out).template emplace<A>();
        if (tag_first) {
          ok = v.payload.read_members_after(r, a, first, tag);
        } else {
          r.reset(members);
          first = true;
          ok = v.payload.read_members_after(r, a, first, tag, /*skip_tag=*/true);
        }
      } else if constexpr (V::shape() == VariantShape::Unit) {
        if (tag_first && r.peek_ws() == '}') {
          detail::as_variant(out).template emplace<A>();
          ok = true;
        }
      }
    });
    r.leave();
    return ok && r.end_object();
  }

  bool read_internal(TextReader& r, T& out) const {
    {
      TextReader::Mark m = r.mark();
      if (read_internal_direct(r, out)) return true;
      r.reset(m);
    }
    int c = r.peek_ws();
    int idx = -1;
    Content rest;
    if (c == '{') {
      if (!r.enter()) return false;
      r.eat();
      rest = Content::object();
      bool ok = true, first = true;
      for (;;) {
        int n = r.next_key(first);
        if (n <= 0) {
          ok = n == 0;
          break;
        }
        std::string_view k;
        if (!r.parse_str(k)) {
          ok = false;
          break;
        }
        if (k == tag) {
          if (idx >= 0) {
            ok = r.custom(msg::duplicate_field(tag));
            break;
          }
          if (!r.object_colon() || !read_id(r, idx)) {
            ok = false;
            break;
          }
          continue;
        }
        rest.members().emplace_back(std::string(k), Content());
        if (!r.object_colon() || !r.parse_tree(rest.members().back().second)) {
          ok = false;
          break;
        }
      }
      if (ok && idx < 0) ok = r.custom(msg::missing_field(tag));
      r.leave();
      bool closed = r.end_object(ok);
      if (!ok) return r.fix();
      if (!closed) return false;
    } else if (c == '[') {
      if (!r.enter()) return false;
      r.eat();
      rest = Content::array();
      bool ok = true, first = true;
      int n = r.next_element(first);
      if (n < 0) {
        ok = false;
      } else if (n == 0) {
        ok = r.custom(msg::missing_field(tag));
      } else if (!read_id(r, idx)) {
        ok = false;
      } else {
        for (;;) {
          n = r.next_element(first);
          if (n <= 0) {
            ok = n == 0;
            break;
          }
          if (!r.parse_tree(rest.items().emplace_back())) {
            ok = false;
            break;
          }
        }
      }
      r.leave();
      bool closed = r.end_array(ok);
      if (!ok) return r.fix();
      if (!closed) return false;
    } else if (c < 0) {
      return r.peek_fail(syntax::kEofValue);
    } else {
      return r.invalid_type(expecting);
    }
    Error e;
    if (read_payload(static_cast<std::size_t>(idx), rest, out, e)) return true;
    return r.custom(std::move(e.message));
  }

  template <class Tag> bool read_internal(const Tree<Tag>& v, T& out, Error& e) const {
    int idx = -1;
    Content rest;
    if (v.is_object()) {
      rest = Content::object();
      for (const auto& [k, val] : v.members()) {
        if (k == tag) {
          if (idx >= 0) return fail_with(e, msg::duplicate_field(tag));
          if (!read_id(val, idx, e)) return false;
          continue;
        }
        if constexpr (std::is_same_v<Tag, ContentTag>)
          rest.members().emplace_back(k, val);
        else
          rest.members().emplace_back(k, to_content(val));
      }
      if (idx < 0) return fail_with(e, msg::missing_field(tag));
    } else if (v.is_array()) {
      if (v.items().empty()) return fail_with(e, msg::missing_field(tag));
      if (!read_id(v.items().front(), idx, e)) return false;
      rest = Content::array();
      for (std::size_t i = 1; i < v.items().size(); ++i) {
        if constexpr (std::is_same_v<Tag, ContentTag>)
          rest.items().push_back(v.items()[i]);
        else
          rest.items().push_back(to_content(v.items()[i]));
      }
    } else {
      return fail_with(e, msg::invalid_type(v.found_text(), expecting));
    }
    return read_payload(static_cast<std::size_t>(idx), rest, out, e);
  }

  // ---- adjacently tagged ----
  bool read_adjacent(TextReader& r, T& out) const {
    int c = r.peek_ws();
    if (c == '{') {
      if (!r.enter()) return false;
      r.eat();
      int idx = -1;
      bool have_content = false, buffered = false, ok = true, first = true;
      Content held;
      for (;;) {
        int n = r.next_key(first);
        if (n <= 0) {
          ok = n == 0;
          break;
        }
        std::string_view k;
        if (!r.parse_str(k)) {
          ok = false;
          break;
        }
        if (k == tag) {
          if (idx >= 0) {
            ok = r.custom(msg::duplicate_field(tag));
            break;
          }
          if (!r.object_colon() || !read_enum_id(r, idx)) {
            ok = false;
            break;
          }
        } else if (k == content) {
          if (have_content) {
            ok = r.custom(msg::duplicate_field(content));
            break;
          }
          have_content = true;
          if (!r.object_colon()) {
            ok = false;
            break;
          }
          if (idx >= 0) {
            if (!read_payload(static_cast<std::size_t>(idx), r, out)) {
              ok = false;
              break;
            }
          } else {
            buffered = true;
            if (!r.parse_tree(held)) {
              ok = false;
              break;
            }
          }
        } else if (!r.object_colon() || !r.ignore_value()) {
          ok = false;
          break;
        }
      }
      if (ok) {
        if (idx < 0) {
          ok = r.custom(msg::missing_field(tag));
        } else if (buffered) {
          Error e;
          ok = read_payload_tree(static_cast<std::size_t>(idx), held, out, e) ||
               r.custom(std::move(e.message));
        } else if (!have_content) {
          Error ignored;
          if (shape_of(*this, static_cast<std::size_t>(idx)) == VariantShape::Unit)
            read_payload_tree(static_cast<std::size_t>(idx), Content(), out, ignored);
          else
            ok = r.custom(missing_content_text());
        }
      }
      r.leave();
      bool closed = r.end_object(ok);
      if (!ok) return r.fix();
      return closed;
    }
    if (c == '[') {
      if (!r.enter()) return false;
      r.eat();
      bool ok = true, first = true;
      int idx = -1;
      int n = r.next_element(first);
      if (n < 0)
        ok = false;
      else if (n == 0)
        ok = r.custom(msg::invalid_length(0, expecting));
      else if (!read_id(r, idx))
        ok = false;
      if (ok) {
        n = r.next_element(first);
        if (n < 0)
          ok = false;
        else if (n == 0)
          ok = r.custom(msg::invalid_length(1, expecting));
        else
          ok = read_payload(static_cast<std::size_t>(idx), r, out);
      }
      r.leave();
      bool closed = r.end_array(ok);
      if (!ok) return r.fix();
      return closed;
    }
    if (c < 0) return r.peek_fail(syntax::kEofValue);
    return r.invalid_type(expecting);
  }

  template <class Tag> bool read_adjacent(const Tree<Tag>& v, T& out, Error& e) const {
    if (v.is_object()) {
      int idx = -1;
      const Tree<Tag>* held = nullptr;
      for (const auto& [k, val] : v.members()) {
        if (k == tag) {
          if (idx >= 0) return fail_with(e, msg::duplicate_field(tag));
          if (!read_enum_id(val, idx, e)) return false;
        } else if (k == content) {
          if (held) return fail_with(e, msg::duplicate_field(content));
          held = &val;
        }
      }
      if (idx < 0) return fail_with(e, msg::missing_field(tag));
      if (held) return read_payload_tree(static_cast<std::size_t>(idx), *held, out, e);
      if (shape_of(*this, static_cast<std::size_t>(idx)) == VariantShape::Unit)
        return read_payload_tree(static_cast<std::size_t>(idx), Tree<Tag>(), out, e);
      return fail_with(e, missing_content_text());
    }
    if (v.is_array()) {
      const auto& items = v.items();
      int idx = -1;
      if (items.empty()) return fail_with(e, msg::invalid_length(0, expecting));
      if (!read_id(items[0], idx, e)) return false;
      if (items.size() < 2) return fail_with(e, msg::invalid_length(1, expecting));
      if (!read_payload_tree(static_cast<std::size_t>(idx), items[1], out, e)) return false;
      if (items.size() > 2) {
        if constexpr (std::is_same_v<Tag, ValueTag>)
          return fail_with(e, msg::invalid_length(items.size(), "fewer elements in array"));
        else
          return fail_with(e, msg::invalid_length(items.size(), detail::expected_in_seq(2)));
      }
      return true;
    }
    return fail_with(e, msg::invalid_type(v.found_text(), expecting));
  }

  // ---- untagged: the first variant that reads wins ----
  bool read_untagged(const Content& c, T& out, Error& e) const {
    for (std::size_t i = 0; i < N; ++i) {
      Error ignored;
      bool ok = false;
      if (shape_of(*this, i) == VariantShape::Unit) {
        if (!c.is_null()) continue;
        Content empty;
        ok = read_payload(i, empty, out, ignored);
      } else {
        ok = read_payload_tree(i, c, out, ignored);
      }
      if (ok) return true;
    }
    return fail_with(e, "data did not match any variant of untagged enum " + name);
  }

  // ---- externally tagged: "name" or {"name": payload} ----
  bool read_external(TextReader& r, T& out) const {
    int c = r.peek_ws();
    if (c == '"') {
      int idx;
      if (!read_id(r, idx)) return false;
      if (shape_of(*this, static_cast<std::size_t>(idx)) != VariantShape::Unit) {
        r.custom(msg::invalid_type("unit variant",
                                   shape_of(*this, static_cast<std::size_t>(idx)) == VariantShape::Newtype
                                       ? "newtype variant"
                                       : "struct variant"));
        return r.fix();
      }
      Error e;
      return read_payload(static_cast<std::size_t>(idx), Content(), out, e);
    }
    if (c == '{') {
      if (!r.enter()) return false;
      r.eat();
      int k = r.peek_ws();
      if (k < 0) return r.peek_fail(syntax::kEofValue);
      if (k != '"') return r.peek_fail(k == '}' ? syntax::kExpectedValue : syntax::kKeyMustBeString);
      int idx;
      if (!read_id(r, idx) || !r.object_colon() || !read_payload(static_cast<std::size_t>(idx), r, out))
        return false;
      r.leave();
      int e = r.peek_ws();
      if (e == '}') {
        r.eat();
        return true;
      }
      return r.fail(e >= 0 ? syntax::kExpectedValue : syntax::kEofObject);
    }
    if (c < 0) return r.peek_fail(syntax::kEofValue);
    return r.peek_fail(syntax::kExpectedValue);
  }

  template <class Tag> bool read_external(const Tree<Tag>& v, T& out, Error& e) const {
    if (v.is_string()) {
      int idx;
      if (!read_id(v, idx, e)) return false;
      VariantShape shape = shape_of(*this, static_cast<std::size_t>(idx));
      if (shape != VariantShape::Unit)
        return fail_with(e, msg::invalid_type("unit variant", shape == VariantShape::Newtype
                                                                  ? "newtype variant"
                                                                  : "struct variant"));
      return read_payload_tree(static_cast<std::size_t>(idx), Tree<Tag>(), out, e);
    }
    if (v.is_object()) {
      if (v.members().size() != 1) return fail_with(e, msg::invalid_value("map", "map with a single key"));
      int idx;
      if (!read_id(Tree<Tag>::string(v.members().front().first), idx, e)) return false;
      return read_payload_tree(static_cast<std::size_t>(idx), v.members().front().second, out, e);
    }
    return fail_with(e, msg::invalid_type(v.found_text(), "string or map"));
  }
};

template <class T> struct TaggedEnumBuilder {
  std::string name, module_path, doc_text, tag_key, content_key, missing_content_text;
  Rename ser = Rename::None, de = Rename::None;
  Tagging tagging = Tagging::External;

  TaggedEnumBuilder doc(std::string_view text) && {
    doc_text = doc_lines(text);
    return std::move(*this);
  }
  TaggedEnumBuilder rename_all(Rename rule) && {
    ser = de = rule;
    return std::move(*this);
  }
  TaggedEnumBuilder rename_all(Rename serialize, Rename deserialize) && {
    ser = serialize;
    de = deserialize;
    return std::move(*this);
  }
  // Internally tagged by `key`; with .content() as well, adjacently tagged.
  TaggedEnumBuilder tag(std::string_view key) && {
    tag_key = key;
    tagging = content_key.empty() ? Tagging::Internal : Tagging::Adjacent;
    return std::move(*this);
  }
  TaggedEnumBuilder content(std::string_view key) && {
    content_key = key;
    tagging = Tagging::Adjacent;
    return std::move(*this);
  }
  // The failure for an adjacently tagged object whose payload is missing, in
  // place of "missing field `<content>`".
  TaggedEnumBuilder missing_content(std::string_view text) && {
    missing_content_text = text;
    return std::move(*this);
  }
  TaggedEnumBuilder untagged() && {
    tagging = Tagging::Untagged;
    return std::move(*this);
  }
  template <class... Vs> TaggedEnumDef<T, Vs...> variants(Vs... vs) && {
    TaggedEnumDef<T, Vs...> d{name,
                              module_path,
                              doc_text,
                              ser,
                              de,
                              tagging,
                              tag_key,
                              content_key,
                              {},
                              {},
                              std::tuple<Vs...>(std::move(vs)...)};
    d.missing_content = missing_content_text;
    switch (tagging) {
    case Tagging::Internal:
      d.expecting = "internally tagged enum " + name;
      break;
    case Tagging::Adjacent:
      d.expecting = "adjacently tagged enum " + name;
      break;
    case Tagging::Untagged:
      d.expecting = "untagged enum " + name;
      break;
    case Tagging::External:
      d.expecting = "enum " + name;
      break;
    }
    std::vector<std::string_view> names;
    std::apply(
        [&](auto&... v) {
          (
              [&] {
                if (!v.renamed) v.wire = rename_variant(v.name, de);
                if constexpr (std::decay_t<decltype(v)>::shape() == VariantShape::Struct) {
                  v.payload.set_expecting("struct variant " + name + "::" + v.name);
                }
              }(),
              ...);
        },
        d.variants);
    std::apply([&](const auto&... v) { (names.push_back(v.wire), ...); }, d.variants);
    for (std::size_t i = 0; i < names.size(); ++i)
      d.heads[i] = detail::key_head(names[i]);
    d.tag_plain = detail::is_plain_key(d.tag);
    d.expected_names = msg::one_of(names.data(), names.size());
    return d;
  }
};

template <class T> TaggedEnumBuilder<T> tagged_enum(std::string_view name, std::string_view module_path) {
  TaggedEnumBuilder<T> b;
  b.name = name;
  b.module_path = module_path;
  return b;
}

} // namespace zel::json
