#pragma once
// Declaring a record or enum once: its field table (or variant list) drives the
// three readers, the writer and the type description. Include this header only
// in the .cpp that defines a type (see README.md):
//
//   ZEL_JSON_DEFINE(zel::contract::Target,
//     record<Self>("Target", "zel_contract")
//       .doc("Addresses a peer ...")
//       .fields(field("profile", &Self::profile).doc("Account profile."),
//               field("scope", &Self::scope).doc("Local scope key."),
//               field("handle", &Self::handle).doc("...")))

#include <array>
#include <bitset>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "zel/json/codec.hpp"
#include "zel/json/registry.hpp"

namespace zel::json {

// Specialized by ZEL_JSON_DEFINE: `static const auto& get()` returns the definition object.
template <class T>
struct Definition;

// ---- renaming ----------------------------------------------------------------
enum class Rename : std::uint8_t { None, Lowercase, Uppercase, PascalCase, CamelCase, SnakeCase, ScreamingSnakeCase, KebabCase };
// Field names are written in snake_case and variant names in PascalCase; the rule maps them to wire names.
std::string rename_field(std::string_view snake, Rename rule);
std::string rename_variant(std::string_view pascal, Rename rule);
std::string_view rename_rule_text(Rename rule);

namespace detail {
// The first eight bytes of a key, zero-padded: a cheap first comparison.
inline std::uint64_t key_head(std::string_view k) {
  std::uint64_t h = 0;
  std::memcpy(&h, k.data(), k.size() < 8 ? k.size() : 8);
  return h;
}
std::string struct_expecting(std::string_view name);  // "struct Name"
std::string seq_expecting(std::string_view prefix, std::size_t n);  // "<prefix> with n element(s)"
std::string expected_in_seq(std::size_t n);           // "n elements in sequence"
void add_container_attrs(std::vector<Attribute>& attrs, Rename ser, Rename de);

// Calls f(std::integral_constant<size_t, I>) for the run-time index i < N; returns what f
// returns (true for a void f), or false when i is out of range.
template <std::size_t N, class F>
bool with_index(std::size_t i, F&& f) {
  if constexpr (N == 0) {
    (void)i;
    (void)f;
    return false;
  } else {
    bool r = false;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (void)((i == I ? (r = [&] {
                         if constexpr (std::is_void_v<decltype(f(std::integral_constant<std::size_t, I>{}))>) {
                           f(std::integral_constant<std::size_t, I>{});
                           return true;
                         } else {
                           return static_cast<bool>(f(std::integral_constant<std::size_t, I>{}));
                         }
                       }(),
                       true)
                    : false) ||
             ...);
    }(std::make_index_sequence<N>{});
    return r;
  }
}
}  // namespace detail

// ---- fields --------------------------------------------------------------------
template <class T, class M, class C = Codec<M>>
struct Field {
  using owner_type = T;
  using member_type = M;
  using codec = C;

  std::string name;  // as declared (snake_case); the wire key after renaming is `key`
  std::string key;
  bool renamed = false;
  M T::*member = nullptr;
  bool has_default = false;
  M (*make_default)() = nullptr;
  std::string doc_text;
  bool (*skip)(const M&) = nullptr;
  std::string skip_text;
  DataType (*override_type)(TypeCollection&) = nullptr;
  std::vector<std::string> aliases;  // further keys accepted when reading

  // Doc lines, one per "\n", without their leading blank.
  Field doc(std::string_view text) && {
    doc_text = doc_lines(text);
    return std::move(*this);
  }
  // Absent key or missing trailing element: the member's default value (or `make()`).
  Field defaulted(M (*make)() = nullptr) && {
    has_default = true;
    make_default = make;
    return std::move(*this);
  }
  // Left out when writing while `pred(value)` holds; `condition` names it in the description.
  Field skip_if(bool (*pred)(const M&), std::string_view condition) && {
    skip = pred;
    skip_text = condition;
    return std::move(*this);
  }
  // Optional field left out when writing while none.
  Field skip_if_none() && requires is_optional_v<M> {
    skip = [](const M& v) { return !v.has_value(); };
    skip_text = "Option::is_none";
    return std::move(*this);
  }
  // Wire key given exactly, untouched by the record's rename rule.
  Field rename(std::string_view wire) && {
    key = wire;
    renamed = true;
    return std::move(*this);
  }
  // A further key read into this field (not written, not described); a second
  // occurrence of either key is a duplicate of the field's own key.
  Field alias(std::string_view key_alias) && {
    aliases.emplace_back(key_alias);
    return std::move(*this);
  }
  // The description is set by hand (marked with the type-override attribute).
  Field describe_as(DataType (*describe)(TypeCollection&)) && {
    override_type = describe;
    return std::move(*this);
  }
  // Read, write and describe the member with a hand-written codec (same members as Codec<M>).
  template <class C2>
  Field<T, M, C2> via() && {
    Field<T, M, C2> f;
    f.name = std::move(name);
    f.key = std::move(key);
    f.renamed = renamed;
    f.member = member;
    f.has_default = has_default;
    f.make_default = make_default;
    f.doc_text = std::move(doc_text);
    f.skip = skip;
    f.skip_text = std::move(skip_text);
    f.override_type = override_type;
    f.aliases = std::move(aliases);
    return f;
  }

  // ---- used by the record definition ----
  // A field that did not appear: its default, none, or false (required).
  bool settle(T& obj) const {
    if (has_default) {
      obj.*member = make_default ? make_default() : M{};
      return true;
    }
    if constexpr (is_optional_v<M>) {
      (obj.*member).reset();
      return true;
    }
    return false;
  }
  bool may_be_absent() const { return has_default || is_optional_v<M>; }

  FieldDesc describe(TypeCollection& tc) const {
    FieldDesc d;
    d.key = name;
    d.doc = doc_text;
    d.type = override_type ? override_type(tc) : C::describe(tc);
    if (renamed) d.attributes.push_back({"rename", key});
    if (has_default) d.attributes.push_back({"default", "true"});
    if (override_type) d.attributes.push_back({"type_override", "true"});
    if (skip) d.attributes.push_back({"skip_serializing_if", skip_text});
    return d;
  }
};

template <class T, class M>
Field<T, M> field(std::string_view name, M T::*member) {
  Field<T, M> f;
  f.name = name;
  f.key = name;
  f.member = member;
  return f;
}

// ---- records --------------------------------------------------------------------
template <class T, class... Fs>
class RecordDef {
 public:
  static constexpr std::size_t N = sizeof...(Fs);
  using is_record_def = void;

  std::string name;
  std::string module_path;
  std::string doc;
  Rename rename_ser = Rename::None;
  Rename rename_de = Rename::None;
  std::string expecting;      // "struct Target"
  std::string expecting_seq;  // "struct Target with 3 elements"
  std::tuple<Fs...> fields;

  RecordDef(std::string n, std::string module, std::string d, Rename ser, Rename de, std::string exp,
            std::tuple<Fs...> fs)
      : name(std::move(n)), module_path(std::move(module)), doc(std::move(d)), rename_ser(ser), rename_de(de),
        fields(std::move(fs)) {
    expecting = exp.empty() ? detail::struct_expecting(name) : std::move(exp);
    expecting_seq = detail::seq_expecting(expecting, N);
    std::apply([&](auto&... f) { ((f.key = f.renamed ? f.key : rename_field(f.name, rename_de)), ...); }, fields);
    index_keys();
  }
  RecordDef(const RecordDef&) = delete;
  RecordDef(RecordDef&& o) noexcept
      : name(std::move(o.name)), module_path(std::move(o.module_path)), doc(std::move(o.doc)),
        rename_ser(o.rename_ser), rename_de(o.rename_de), expecting(std::move(o.expecting)),
        expecting_seq(std::move(o.expecting_seq)), fields(std::move(o.fields)) {
    index_keys();
  }

  // Field index of a wire key, or -1.
  int match(std::string_view key) const {
    std::uint64_t head = detail::key_head(key);
    for (std::size_t i = 0; i < N; ++i)
      if (heads_[i] == head && keys_[i].size() == key.size() &&
          (key.size() <= 8 || std::memcmp(keys_[i].data() + 8, key.data() + 8, key.size() - 8) == 0))
        return static_cast<int>(i);
    for (const auto& [alias, i] : aliases_)
      if (alias == key) return static_cast<int>(i);
    return -1;
  }

  // ---- JSON text ----
  bool read(TextReader& r, T& out) const {
    int c = r.peek_ws();
    if (c == '{') {
      if (!r.enter()) return false;
      r.eat();
      bool ok = read_members(r, out);
      r.leave();
      bool closed = r.end_object(ok);
      if (!ok) return r.fix();
      return closed;
    }
    if (c == '[') {
      if (!r.enter()) return false;
      r.eat();
      bool ok = read_elements(r, out);
      r.leave();
      bool closed = r.end_array(ok);
      if (!ok) return r.fix();
      return closed;
    }
    if (c < 0) return r.peek_fail(syntax::kEofValue);
    return r.invalid_type(expecting);
  }

  // Members after '{' up to (not including) '}'.
  bool read_members(TextReader& r, T& out) const {
    std::bitset<N ? N : 1> seen;
    bool first = true;
    for (;;) {
      int n = r.next_key(first);
      if (n < 0) return false;
      if (n == 0) break;
      std::string_view k;
      if (!r.parse_str(k)) return false;
      int idx = match(k);
      if (idx < 0) {
        if (!r.object_colon() || !r.ignore_value()) return false;
        continue;
      }
      if (seen[idx]) return r.custom(msg::duplicate_field(keys_[idx]));
      seen[idx] = true;
      if (!r.object_colon() || !kTextReaders[idx](*this, r, out)) return false;
    }
    return settle_missing(seen, out, [&](std::string m) { return r.custom(std::move(m)); });
  }

  // For a variant read straight from text after its tag: the remaining members,
  // failing (for the caller to fall back) on anything the buffered reading would
  // treat differently: a second tag, or an unknown member (buffered, it is parsed whole).
  bool read_members_after(TextReader& r, T& out, bool& first, std::string_view tag) const {
    std::bitset<N ? N : 1> seen;
    for (;;) {
      int n = r.next_key(first);
      if (n < 0) return false;
      if (n == 0) break;
      std::string_view k;
      if (!r.parse_str(k)) return false;
      int idx = match(k);
      if (idx < 0 || k == tag || seen[idx] || !r.object_colon()) return false;
      seen[idx] = true;
      if (!kTextReaders[idx](*this, r, out)) return false;
    }
    return settle_missing(seen, out, [&](std::string) { return false; });
  }

  bool read_elements(TextReader& r, T& out) const {
    bool first = true;
    bool ok = true;
    std::size_t i = 0;
    std::apply(
        [&](const auto&... f) {
          ((ok = ok && [&] {
              int n = r.next_element(first);
              if (n < 0) return false;
              if (n == 0) {
                if (f.has_default) return f.settle(out);
                return r.custom(msg::invalid_length(i, expecting_seq));
              }
              return std::decay_t<decltype(f)>::codec::read(r, out.*(f.member));
            }(),
            ++i),
           ...);
        },
        fields);
    return ok;
  }

  // ---- buffered documents ----
  template <class Tag>
  bool read(const Tree<Tag>& v, T& out, Error& e) const {
    if (v.is_object()) return read_members<Tag>(v.members(), out, e);
    if (v.is_array()) return read_elements(v.items(), out, e);
    return fail_with(e, msg::invalid_type(v.found_text(), expecting));
  }

  template <class Tag>
  bool read_members(const std::vector<typename Tree<Tag>::Member>& members, T& out, Error& e) const {
    std::bitset<N ? N : 1> seen;
    for (const auto& [k, val] : members) {
      int idx = match(k);
      if (idx < 0) continue;
      if (seen[idx]) return fail_with(e, msg::duplicate_field(keys_[idx]));
      seen[idx] = true;
      bool ok = detail::with_index<N>(static_cast<std::size_t>(idx), [&](auto I) {
        const auto& f = std::get<I>(fields);
        return std::decay_t<decltype(f)>::codec::read(val, out.*(f.member), e);
      });
      if (!ok) return false;
    }
    return settle_missing(seen, out, [&](std::string m) { return fail_with(e, std::move(m)); });
  }

  template <class Tag>
  bool read_elements(const std::vector<Tree<Tag>>& items, T& out, Error& e) const {
    std::size_t pos = 0;
    std::size_t i = 0;
    bool ok = true;
    std::apply(
        [&](const auto&... f) {
          ((ok = ok && [&] {
              if (pos == items.size()) {
                if (f.has_default) return f.settle(out);
                return fail_with(e, msg::invalid_length(i, expecting_seq));
              }
              return std::decay_t<decltype(f)>::codec::read(items[pos++], out.*(f.member), e);
            }(),
            ++i),
           ...);
        },
        fields);
    if (!ok) return false;
    if (pos < items.size()) {
      if constexpr (std::is_same_v<Tag, ValueTag>)
        return fail_with(e, msg::invalid_length(items.size(), "fewer elements in array"));
      else
        return fail_with(e, msg::invalid_length(items.size(), detail::expected_in_seq(pos)));
    }
    return true;
  }

  // ---- writing ----
  void write(Writer& w, const T& v) const {
    w.begin_object();
    write_members(w, v);
    w.end_object();
  }
  void write_members(Writer& w, const T& v) const {
    std::apply(
        [&](const auto&... f) {
          (
              [&] {
                const auto& m = v.*(f.member);
                if (f.skip && f.skip(m)) return;
                if (rename_ser == rename_de || f.renamed)
                  w.key(f.key);
                else
                  w.key(rename_field(f.name, rename_ser));
                std::decay_t<decltype(f)>::codec::write(w, m);
              }(),
              ...);
        },
        fields);
  }

  // ---- description ----
  std::vector<FieldDesc> describe_fields(TypeCollection& tc) const {
    std::vector<FieldDesc> out;
    std::apply([&](const auto&... f) { (out.push_back(f.describe(tc)), ...); }, fields);
    return out;
  }
  DataType describe_inline(TypeCollection& tc) const {
    DataType t;
    t.form = DataType::Form::Struct;
    t.fields = describe_fields(tc);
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
  template <class Fail>
  bool settle_missing(const std::bitset<N ? N : 1>& seen, T& out, Fail&& fail) const {
    bool ok = true;
    std::size_t i = 0;
    std::apply(
        [&](const auto&... f) {
          ((ok = ok && (seen[i] || f.settle(out) || fail(msg::missing_field(f.key))), ++i), ...);
        },
        fields);
    return ok;
  }

  // One reader per field, indexed by the field's position.
  template <std::size_t I>
  static bool read_field_text(const RecordDef& d, TextReader& r, T& out) {
    const auto& f = std::get<I>(d.fields);
    return std::decay_t<decltype(f)>::codec::read(r, out.*(f.member));
  }
  using TextFieldReader = bool (*)(const RecordDef&, TextReader&, T&);
  static constexpr auto kTextReaders = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<TextFieldReader, sizeof...(I)>{&read_field_text<I>...};
  }(std::make_index_sequence<N>{});

  void index_keys() {
    std::size_t i = 0;
    aliases_.clear();
    std::apply(
        [&](auto&... f) {
          ((keys_[i] = f.key, heads_[i] = detail::key_head(f.key),
            [&] {
              for (const auto& a : f.aliases) aliases_.emplace_back(a, i);
            }(),
            ++i),
           ...);
        },
        fields);
  }

  std::vector<std::pair<std::string_view, std::size_t>> aliases_;
  std::array<std::string_view, N ? N : 1> keys_{};
  std::array<std::uint64_t, N ? N : 1> heads_{};  // first 8 bytes of each key, zero-padded
};

template <class T>
struct RecordBuilder {
  std::string name, module_path, doc_text, expecting_text;
  Rename ser = Rename::None, de = Rename::None;

  RecordBuilder doc(std::string_view text) && {
    doc_text = doc_lines(text);
    return std::move(*this);
  }
  // Keys declared in snake_case are read and written under `rule` (both ways unless given apart).
  RecordBuilder rename_all(Rename rule) && {
    ser = de = rule;
    return std::move(*this);
  }
  RecordBuilder rename_all(Rename serialize, Rename deserialize) && {
    ser = serialize;
    de = deserialize;
    return std::move(*this);
  }
  // The name that reader errors use in place of "struct <Name>".
  RecordBuilder expecting(std::string_view text) && {
    expecting_text = text;
    return std::move(*this);
  }
  template <class... Fs>
  RecordDef<T, Fs...> fields(Fs... fs) && {
    return RecordDef<T, Fs...>(std::move(name), std::move(module_path), std::move(doc_text), ser, de,
                               std::move(expecting_text), std::tuple<Fs...>(std::move(fs)...));
  }
};

// A record named `name` in module `module_path` (its path is module_path::name).
template <class T>
RecordBuilder<T> record(std::string_view name, std::string_view module_path) {
  RecordBuilder<T> b;
  b.name = name;
  b.module_path = module_path;
  return b;
}

// ---- enums of unit variants, written as their wire text -------------------------
template <class E>
struct UnitVariant {
  E value;
  std::string name;  // as declared (PascalCase)
  std::string wire;
  bool renamed = false;
  std::string doc_text;
  UnitVariant doc(std::string_view text) && {
    doc_text = doc_lines(text);
    return std::move(*this);
  }
  UnitVariant rename(std::string_view w) && {
    wire = w;
    renamed = true;
    return std::move(*this);
  }
};

template <class E>
UnitVariant<E> variant(E value, std::string_view name) {
  return UnitVariant<E>{value, std::string(name), std::string(name), false, {}};
}

template <class E>
class UnitEnumDef {
 public:
  std::string name, module_path, doc;
  Rename rename_ser = Rename::None, rename_de = Rename::None;
  std::vector<UnitVariant<E>> variants;
  bool lenient = false;
  E other{};
  std::string expected_names;  // "one of `a`, `b`, `c`"

  // The variant of a wire text; a lenient enum maps unknown texts to its fallback.
  bool match(std::string_view text, E& out) const {
    for (const auto& v : variants)
      if (v.wire == text) {
        out = v.value;
        return true;
      }
    if (lenient) {
      out = other;
      return true;
    }
    return false;
  }
  std::string unknown(std::string_view text) const { return msg::unknown_variant(text, expected_names); }
  const std::string& wire_of(E value) const {
    for (const auto& v : variants)
      if (v.value == value) return v.wire;
    return variants.front().wire;
  }

  bool read(TextReader& r, E& out) const {
    int c = r.peek_ws();
    if (lenient && c != '"') {
      // A lenient enum is read from a string only.
      if (c < 0) return r.peek_fail(syntax::kEofValue);
      return r.invalid_type("a string");
    }
    if (c == '"') {
      r.eat();
      std::string_view s;
      if (!r.parse_str(s)) return false;
      if (match(s, out)) return true;
      r.custom(unknown(s));
      return r.fix();
    }
    if (c == '{') {
      if (!r.enter()) return false;
      r.eat();
      int k = r.peek_ws();
      if (k < 0) return r.peek_fail(syntax::kEofValue);
      if (k != '"') return r.peek_fail(k == '}' ? syntax::kExpectedValue : syntax::kKeyMustBeString);
      r.eat();
      std::string_view s;
      if (!r.parse_str(s)) return false;
      if (!match(s, out)) {
        r.custom(unknown(s));
        return r.fix();
      }
      if (!r.object_colon()) return false;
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
    if (c < 0) return r.peek_fail(syntax::kEofValue);
    return r.peek_fail(syntax::kExpectedValue);
  }

  template <class Tag>
  bool read(const Tree<Tag>& v, E& out, Error& e) const {
    if (v.is_string()) {
      if (match(v.as_string(), out)) return true;
      return fail_with(e, unknown(v.as_string()));
    }
    if (lenient) return fail_with(e, msg::invalid_type(v.found_text(), "a string"));
    if (v.is_object()) {
      if (v.members().size() != 1) return fail_with(e, msg::invalid_value("map", "map with a single key"));
      const auto& [k, val] = v.members().front();
      if (!match(k, out)) return fail_with(e, unknown(k));
      bool unit = val.is_null();
      if constexpr (std::is_same_v<Tag, ContentTag>) unit = unit || (val.is_object() && val.members().empty());
      if (!unit) return fail_with(e, msg::invalid_type(val.found_text(), "unit"));
      return true;
    }
    return fail_with(e, msg::invalid_type(v.found_text(), "string or map"));
  }

  void write(Writer& w, E value) const {
    for (const auto& v : variants)
      if (v.value == value) {
        if (rename_ser == rename_de || v.renamed)
          w.string(v.wire);
        else
          w.string(rename_variant(v.name, rename_ser));
        return;
      }
    w.string(variants.front().wire);
  }

  DataType describe_inline(TypeCollection&) const {
    DataType t;
    t.form = DataType::Form::Enum;
    for (const auto& v : variants) {
      VariantDesc d;
      d.name = v.name;
      d.doc = v.doc_text;
      d.shape = VariantDesc::Shape::Unit;
      if (v.renamed) d.attributes.push_back({"rename", v.wire});
      t.variants.push_back(std::move(d));
    }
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
};

template <class E>
struct UnitEnumBuilder {
  std::string name, module_path, doc_text;
  Rename ser = Rename::None, de = Rename::None;
  bool lenient = false;
  E other{};

  UnitEnumBuilder doc(std::string_view text) && {
    doc_text = doc_lines(text);
    return std::move(*this);
  }
  // Variant names declared in PascalCase are read and written under `rule`.
  UnitEnumBuilder rename_all(Rename rule) && {
    ser = de = rule;
    return std::move(*this);
  }
  UnitEnumBuilder rename_all(Rename serialize, Rename deserialize) && {
    ser = serialize;
    de = deserialize;
    return std::move(*this);
  }
  // Read from a string only; unknown texts read as `fallback` instead of failing.
  UnitEnumBuilder other_as(E fallback) && {
    lenient = true;
    other = fallback;
    return std::move(*this);
  }
  template <class... Vs>
  UnitEnumDef<E> variants(Vs... vs) && {
    UnitEnumDef<E> d;
    d.name = std::move(name);
    d.module_path = std::move(module_path);
    d.doc = std::move(doc_text);
    d.rename_ser = ser;
    d.rename_de = de;
    d.lenient = lenient;
    d.other = other;
    (d.variants.push_back(std::move(vs)), ...);
    for (auto& v : d.variants)
      if (!v.renamed) v.wire = rename_variant(v.name, de);
    std::vector<std::string_view> names;
    for (const auto& v : d.variants) names.push_back(v.wire);
    d.expected_names = msg::one_of(names.data(), names.size());
    return d;
  }
};

template <class E>
UnitEnumBuilder<E> unit_enum(std::string_view name, std::string_view module_path) {
  UnitEnumBuilder<E> b;
  b.name = name;
  b.module_path = module_path;
  return b;
}

}  // namespace zel::json

#include "zel/json/tagged.hpp"

namespace zel::json {
namespace detail {
std::string join_path(std::string_view module_path, std::string_view name);
template <class D, class T>
void write_members_of(const D& def, Writer& w, const T& v) {
  if constexpr (requires { def.write_members(w, v); }) def.write_members(w, v);
  else def.write(w, v);
}
}  // namespace detail

// The members of a declared codec, compiled once by the explicit instantiation in ZEL_JSON_DEFINE.
template <class T>
bool DeclaredCodec<T>::read(TextReader& r, T& out) {
  return Definition<T>::get().read(r, out);
}
template <class T>
bool DeclaredCodec<T>::read(const Value& v, T& out, Error& e) {
  return Definition<T>::get().read(v, out, e);
}
template <class T>
bool DeclaredCodec<T>::read(const Content& v, T& out, Error& e) {
  return Definition<T>::get().read(v, out, e);
}
template <class T>
void DeclaredCodec<T>::write(Writer& w, const T& v) {
  Definition<T>::get().write(w, v);
}
template <class T>
void DeclaredCodec<T>::write_members(Writer& w, const T& v) {
  detail::write_members_of(Definition<T>::get(), w, v);
}
template <class T>
NamedType DeclaredCodec<T>::named(TypeCollection& tc) {
  return Definition<T>::get().named(tc);
}
template <class T>
DataType DeclaredCodec<T>::describe_inline(TypeCollection& tc) {
  return Definition<T>::get().describe_inline(tc);
}
template <class T>
const std::string& DeclaredCodec<T>::name() {
  return Definition<T>::get().name;
}
template <class T>
const std::string& DeclaredCodec<T>::path() {
  static const std::string p = detail::join_path(Definition<T>::get().module_path, Definition<T>::get().name);
  return p;
}
template <class T>
DataType DeclaredCodec<T>::describe(TypeCollection& tc) {
  return tc.reference(path(), [](TypeCollection& c) { return DeclaredCodec<T>::named(c); });
}

}  // namespace zel::json

// In the type's .cpp, at global scope. `Self` names the type inside the definition.
#define ZEL_JSON_DEFINE(Type, ...)                     \
  template <>                                         \
  struct zel::json::Definition<Type> {                \
    using Self = Type;                                \
    static const auto& get() {                        \
      static const auto def = __VA_ARGS__;            \
      return def;                                     \
    }                                                 \
  };                                                  \
  template struct zel::json::DeclaredCodec<Type>;     \
  ZEL_JSON_REGISTER_(Type, __COUNTER__)

#define ZEL_JSON_REGISTER_(Type, n) ZEL_JSON_REGISTER2_(Type, n)
#define ZEL_JSON_REGISTER2_(Type, n) \
  static const bool zel_json_registered_##n [[maybe_unused]] = ::zel::json::register_type<Type>();
