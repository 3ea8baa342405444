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
template <class T> struct Definition;

// ---- renaming ----------------------------------------------------------------
enum class Rename : std::uint8_t {
  None,
  Lowercase,
  Uppercase,
  PascalCase,
  CamelCase,
  SnakeCase,
  ScreamingSnakeCase,
  KebabCase
};
// Field names are written in snake_case and variant names in PascalCase; the rule maps them to wire names.
std::string rename_field(std::string_view snake, Rename rule);
std::string rename_variant(std::string_view pascal, Rename rule);
std::string_view rename_rule_text(Rename rule);

namespace detail {
// The first eight bytes of a key, zero-padded: a cheap first comparison. Built
// in registers (whole loads, no byte copy through memory) so that the compare
// that follows does not stall on a store.
inline std::uint64_t key_head(std::string_view k) {
  const char* p = k.data();
  const std::size_t n = k.size();
  if (n >= 8) {
    std::uint64_t h;
    std::memcpy(&h, p, 8);
    return h;
  }
  if (n >= 4) {
    // Two overlapping four-byte loads; the shared bytes agree.
    std::uint32_t lo, hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + n - 4, 4);
    return lo | (static_cast<std::uint64_t>(hi) << (8 * (n - 4)));
  }
  std::uint64_t h = 0;
  for (std::size_t i = 0; i < n; ++i)
    h |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  return h;
}
// No escape can stand for a byte of the key ('"', '\\', control and non-ASCII bytes
// excluded), so the key as written in the text is the key itself.
inline bool is_plain_key(std::string_view k) {
  for (char c : k) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b >= 0x80 || b == '"' || b == '\\') return false;
  }
  return true;
}
std::string struct_expecting(std::string_view name);               // "struct Name"
std::string seq_expecting(std::string_view prefix, std::size_t n); // "<prefix> with n element(s)"
std::string expected_in_seq(std::size_t n);                        // "n elements in sequence"
void add_container_attrs(std::vector<Attribute>& attrs, Rename ser, Rename de);

// Calls f(std::integral_constant<size_t, I>) for the run-time index i < N; returns what f
// returns (true for a void f), or false when i is out of range.
template <std::size_t N, class F> bool with_index(std::size_t i, F&& f) {
  if constexpr (N == 0) {
    (void)i;
    (void)f;
    return false;
  } else {
    bool r = false;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (void)((i == I ? (
                           r =
                               [&] {
                                 if constexpr (std::is_void_v<decltype(f(
                                                   std::integral_constant<std::size_t, I>{}))>) {
                                   f(std::integral_constant<std::size_t, I>{});
                                   return true;
                                 } else {
                                   return static_cast<bool>(f(std::integral_constant<std::size_t, I>{}));
                                 }
                               }(),
                           true)
                     : false) ||
             ...);
    }
    (std::make_index_sequence<N>{});
    return r;
  }
}
} // namespace detail

// ---- fields --------------------------------------------------------------------
namespace detail {
// What a field declaration holds apart from its member: not a template, so
// building and moving the declarations costs one copy of this code, not one per field.
struct FieldInfo {
  std::string name; // as declared (snake_case); the wire key after renaming is `key`
  std::string key;
  bool renamed = false;
  bool has_default = false;
  bool custom_reader = false; // read by a hand-written codec (`via`)
  std::string doc_text;
  std::string skip_text;
  DataType (*override_type)(TypeCollection&) = nullptr;
  std::vector<std::string> aliases; // further keys accepted when reading
  std::string written_key;          // the key as written, comma and colon included (",\"key\":")
  std::string member_key;           // the wire key as read, quoted, with its colon ("\"key\":")

  FieldInfo();
  FieldInfo(const FieldInfo&);
  FieldInfo(FieldInfo&&) noexcept;
  FieldInfo& operator=(const FieldInfo&);
  FieldInfo& operator=(FieldInfo&&) noexcept;
  ~FieldInfo();
  void set_name(std::string_view declared); // also the wire key until renamed
  void set_doc(std::string_view text);
  void set_rename(std::string_view wire);
  void add_alias(std::string_view key_alias);
  void set_skip_text(std::string_view condition);
};
} // namespace detail

// The chained options return the declaration itself: it lives until the end of
// the definition's initializer, where `fields(...)` takes it over.
template <class T, class M, class C = Codec<M>> struct Field : detail::FieldInfo {
  using owner_type = T;
  using member_type = M;
  using codec = C;

  M T::*member = nullptr;
  M (*make_default)() = nullptr;
  bool (*skip)(const M&) = nullptr;

  // Doc lines, one per "\n", without their leading blank.
  Field&& doc(std::string_view text) && {
    set_doc(text);
    return std::move(*this);
  }
  // Absent key or missing trailing element: the member's default value (or `make()`).
  Field&& defaulted(M (*make)() = nullptr) && {
    has_default = true;
    make_default = make;
    return std::move(*this);
  }
  // Left out when writing while `pred(value)` holds; `condition` names it in the description.
  Field&& skip_if(bool (*pred)(const M&), std::string_view condition) && {
    skip = pred;
    set_skip_text(condition);
    return std::move(*this);
  }
  // Optional field left out when writing while none.
  Field&& skip_if_none() && requires is_optional_v<M> {
    skip = [](const M& v) { return !v.has_value(); };
    set_skip_text("Option::is_none");
    return std::move(*this);
  }
  // Wire key given exactly, untouched by the record's rename rule.
  Field&& rename(std::string_view wire) && {
    set_rename(wire);
    return std::move(*this);
  }
  // A further key read into this field (not written, not described); a second
  // occurrence of either key is a duplicate of the field's own key.
  Field&& alias(std::string_view key_alias) && {
    add_alias(key_alias);
    return std::move(*this);
  }
  // The description is set by hand (marked with the type-override attribute).
  Field&& describe_as(DataType (*describe)(TypeCollection&)) && {
    override_type = describe;
    return std::move(*this);
  }
  // Read, write and describe the member with a hand-written codec (same members as Codec<M>);
  // the description marks the field as read by its own reader (attribute `deserialize_with`).
  template <class C2> Field<T, M, C2> via() && {
    Field<T, M, C2> f;
    static_cast<detail::FieldInfo&>(f) = std::move(static_cast<detail::FieldInfo&>(*this));
    f.custom_reader = true;
    f.member = member;
    f.make_default = make_default;
    f.skip = skip;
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
    if (custom_reader) d.attributes.push_back({"deserialize_with", "true"});
    if (override_type) d.attributes.push_back({"type_override", "true"});
    if (skip) d.attributes.push_back({"skip_serializing_if", skip_text});
    return d;
  }
};

template <class T, class M> Field<T, M> field(std::string_view name, M T::*member) {
  Field<T, M> f;
  f.set_name(name);
  f.member = member;
  return f;
}

// ---- records --------------------------------------------------------------------
// A record's readers, writer and description are plain loops over a table of
// field slots, compiled once in define.cpp. What depends on a member's type sits
// behind one table of codec functions per member type (FieldOpsOf), so a record
// file compiles the codecs of its member types and the table, not a reader per
// field and input form.
namespace detail {
struct FieldOps {
  bool (*read_text)(TextReader&, void*);
  bool (*read_value)(const Value&, void*, Error&);
  bool (*read_content)(const Content&, void*, Error&);
  void (*write)(Writer&, const void*);
  // Sets the member to make() (the member type's value-initialized state without make).
  void (*assign_default)(void*, void (*make)());
  // Calls the skip predicate (stored as void(*)()) on the member.
  bool (*skip)(void (*pred)(), const void*);
  DataType (*describe)(TypeCollection&);
};

template <class M, class C> struct FieldOpsOf {
  static bool read_text(TextReader& r, void* m) { return C::read(r, *static_cast<M*>(m)); }
  static bool read_value(const Value& v, void* m, Error& e) { return C::read(v, *static_cast<M*>(m), e); }
  static bool read_content(const Content& v, void* m, Error& e) { return C::read(v, *static_cast<M*>(m), e); }
  static void write(Writer& w, const void* m) { C::write(w, *static_cast<const M*>(m)); }
  static void assign_default(void* m, void (*make)()) {
    if (make)
      *static_cast<M*>(m) = reinterpret_cast<M (*)()>(make)();
    else
      *static_cast<M*>(m) = M{};
  }
  static bool skip(void (*pred)(), const void* m) {
    return reinterpret_cast<bool (*)(const M&)>(pred)(*static_cast<const M*>(m));
  }
  static DataType describe(TypeCollection& tc) { return C::describe(tc); }
  static constexpr FieldOps ops{&read_text,      &read_value, &read_content, &write,
                                &assign_default, &skip,       &describe};
};

// The codec tables of the built-in member types, compiled once in define.cpp.
// (clang-format lays this list of macro calls out differently on each pass.)
// clang-format off
#define ZEL_JSON_BUILTIN_FIELD_TYPES_(X)                                                                       \
  X(std::string) X(bool) X(double) X(std::int8_t) X(std::int16_t) X(std::int32_t) X(std::int64_t)             \
  X(std::uint8_t) X(std::uint16_t) X(std::uint32_t) X(std::uint64_t) X(std::optional<std::string>)             \
  X(std::optional<bool>) X(std::optional<double>) X(std::optional<std::int32_t>)                               \
  X(std::optional<std::int64_t>) X(std::optional<std::uint32_t>) X(std::optional<std::uint64_t>)               \
  X(std::vector<std::string>) X(std::optional<std::vector<std::string>>) X(Value) X(Content)                   \
  X(std::optional<Value>)
// clang-format on
#define ZEL_JSON_DECLARE_BUILTIN_OPS_(M) const FieldOps* builtin_ops(std::type_identity<M>);
ZEL_JSON_BUILTIN_FIELD_TYPES_(ZEL_JSON_DECLARE_BUILTIN_OPS_)
#undef ZEL_JSON_DECLARE_BUILTIN_OPS_

template <class M, class C> const FieldOps* field_ops() {
  if constexpr (std::is_same_v<C, Codec<M>> && requires { builtin_ops(std::type_identity<M>{}); })
    return builtin_ops(std::type_identity<M>{});
  else
    return &FieldOpsOf<M, C>::ops;
}

struct FieldSlot {
  std::string_view key;         // wire key when reading
  std::string_view written_key; // wire key when writing, ready to append (Writer::written_key)
  std::uint64_t head = 0;       // first 8 bytes of the key, zero-padded
  std::string_view name;        // as declared
  std::size_t offset = 0;       // of the member in the record
  bool renamed = false;
  bool has_default = false;
  bool custom_reader = false;
  bool may_be_absent = false;
  bool plain_key = false;      // no escape can stand for a byte of the key: matched as written
  std::string_view member_key; // "\"key\":", matched as written when plain_key
  void (*make_default)() = nullptr;
  void (*skip)() = nullptr;
  const FieldOps* ops = nullptr;
  std::string_view doc, skip_text;
  DataType (*override_type)(TypeCollection&) = nullptr;
};

// What the record loops need; built on each call from the definition's members.
struct RecordShape {
  const FieldSlot* slots;
  std::size_t n;
  const std::pair<std::string_view, std::size_t>* aliases;
  std::size_t n_aliases;
  std::string_view expecting, expecting_seq;
  Rename ser, de;
};
inline constexpr std::size_t kMaxFields = 256;

int record_match(const RecordShape& s, std::string_view key);
bool record_read(const RecordShape& s, TextReader& r, void* out);
bool record_read_members(const RecordShape& s, TextReader& r, void* out);
bool record_read_members_after(const RecordShape& s, TextReader& r, void* out, bool& first,
                               std::string_view tag, bool skip_tag);
bool record_read_elements(const RecordShape& s, TextReader& r, void* out);
template <class Tag> bool record_read(const RecordShape& s, const Tree<Tag>& v, void* out, Error& e);
template <class Tag>
bool record_read_members(const RecordShape& s, const std::vector<typename Tree<Tag>::Member>& members,
                         void* out, Error& e);
template <class Tag>
bool record_read_elements(const RecordShape& s, const std::vector<Tree<Tag>>& items, void* out, Error& e);
void record_write_members(const RecordShape& s, Writer& w, const void* v);
std::vector<FieldDesc> record_describe_fields(const RecordShape& s, TypeCollection& tc);

extern template bool record_read<ValueTag>(const RecordShape&, const Value&, void*, Error&);
extern template bool record_read<ContentTag>(const RecordShape&, const Content&, void*, Error&);
extern template bool record_read_members<ValueTag>(const RecordShape&, const std::vector<Value::Member>&,
                                                   void*, Error&);
extern template bool record_read_members<ContentTag>(const RecordShape&, const std::vector<Content::Member>&,
                                                     void*, Error&);
extern template bool record_read_elements<ValueTag>(const RecordShape&, const std::vector<Value>&, void*,
                                                    Error&);
extern template bool record_read_elements<ContentTag>(const RecordShape&, const std::vector<Content>&, void*,
                                                      Error&);
} // namespace detail

namespace detail {
// The part of a record definition that does not depend on the record's type.
class RecordCore {
public:
  std::string name;
  std::string module_path;
  std::string doc;
  Rename rename_ser = Rename::None;
  Rename rename_de = Rename::None;
  std::string expecting;     // "struct Target" (changed through set_expecting)
  std::string expecting_seq; // "struct Target with 3 elements"
  std::size_t N = 0;         // number of fields

  RecordCore(std::string n, std::string module, std::string d, Rename ser, Rename de, std::size_t fields);
  RecordCore(const RecordCore&) = delete;
  RecordCore& operator=(const RecordCore&) = delete;
  RecordCore(RecordCore&&) noexcept;
  ~RecordCore();

  // The name reader errors use in place of "struct <Name>".
  void set_expecting(std::string text);

  // Field index of a wire key, or -1.
  int match(std::string_view key) const { return record_match(shape(), key); }
  std::vector<FieldDesc> describe_fields(TypeCollection& tc) const {
    return record_describe_fields(shape(), tc);
  }
  DataType describe_inline(TypeCollection& tc) const;
  NamedType named(TypeCollection& tc) const;

protected:
  void add_field(FieldInfo&& info, std::size_t offset, void (*make_default)(), void (*skip)(),
                 bool may_be_absent, const FieldOps* ops);
  // After the last field: wire keys under the rename rule, the expecting texts, the key index.
  void finish(std::string exp);
  // Built once (in finish, again after a move): the loops take it by reference.
  const RecordShape& shape() const { return shape_; }

private:
  void build_shape();
  RecordShape shape_{};
  // Kept in place once added (the slots' keys point into them): reserved for all fields up front.
  std::vector<FieldInfo> infos_;
  std::vector<FieldSlot> slots_;
  std::vector<std::pair<std::string_view, std::size_t>> aliases_;
};
} // namespace detail

template <class T> class RecordDef : public detail::RecordCore {
public:
  using is_record_def = void;

  template <class... Fs>
  RecordDef(std::string n, std::string module, std::string d, Rename ser, Rename de, std::string exp,
            Fs&&... fs)
      : RecordCore(std::move(n), std::move(module), std::move(d), ser, de, sizeof...(Fs)) {
    static_assert(sizeof...(Fs) <= detail::kMaxFields, "a record has at most 256 fields");
    if constexpr (sizeof...(Fs) > 0) {
      const T probe{};
      (add(probe, std::forward<Fs>(fs)), ...);
    }
    finish(std::move(exp));
  }

  // ---- JSON text ----
  bool read(TextReader& r, T& out) const { return detail::record_read(shape(), r, &out); }
  // Members after '{' up to (not including) '}'.
  bool read_members(TextReader& r, T& out) const { return detail::record_read_members(shape(), r, &out); }
  // For a variant read straight from text after its tag: the remaining members,
  // failing (for the caller to fall back) on anything the buffered reading would
  // treat differently: a second tag, or an unknown member (buffered, it is parsed whole).
  // With `skip_tag` the members are read from the object's start and the tag's one
  // occurrence among them (already read by the caller) is passed over.
  bool read_members_after(TextReader& r, T& out, bool& first, std::string_view tag,
                          bool skip_tag = false) const {
    return detail::record_read_members_after(shape(), r, &out, first, tag, skip_tag);
  }
  bool read_elements(TextReader& r, T& out) const { return detail::record_read_elements(shape(), r, &out); }

  // ---- buffered documents ----
  template <class Tag> bool read(const Tree<Tag>& v, T& out, Error& e) const {
    return detail::record_read<Tag>(shape(), v, &out, e);
  }
  template <class Tag>
  bool read_members(const std::vector<typename Tree<Tag>::Member>& members, T& out, Error& e) const {
    return detail::record_read_members<Tag>(shape(), members, &out, e);
  }
  template <class Tag> bool read_elements(const std::vector<Tree<Tag>>& items, T& out, Error& e) const {
    return detail::record_read_elements<Tag>(shape(), items, &out, e);
  }

  // ---- writing ----
  void write(Writer& w, const T& v) const {
    w.begin_object();
    write_members(w, v);
    w.end_object();
  }
  void write_members(Writer& w, const T& v) const { detail::record_write_members(shape(), w, &v); }

private:
  template <class F> void add(const T& probe, F&& f) {
    using D = std::decay_t<F>;
    const auto offset = static_cast<std::size_t>(reinterpret_cast<const char*>(&(probe.*(f.member))) -
                                                 reinterpret_cast<const char*>(&probe));
    const auto make = reinterpret_cast<void (*)()>(f.make_default);
    const auto skip = reinterpret_cast<void (*)()>(f.skip);
    const bool may_be_absent = f.may_be_absent();
    add_field(detail::FieldInfo(std::forward<F>(f)), offset, make, skip, may_be_absent,
              detail::field_ops<typename D::member_type, typename D::codec>());
  }
};

template <class T> struct RecordBuilder {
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
  template <class... Fs> RecordDef<T> fields(Fs&&... fs) && {
    return RecordDef<T>(std::move(name), std::move(module_path), std::move(doc_text), ser, de,
                        std::move(expecting_text), std::forward<Fs>(fs)...);
  }
};

// A record named `name` in module `module_path` (its path is module_path::name).
template <class T> RecordBuilder<T> record(std::string_view name, std::string_view module_path) {
  RecordBuilder<T> b;
  b.name = name;
  b.module_path = module_path;
  return b;
}

// ---- enums of unit variants, written as their wire text -------------------------
template <class E> struct UnitVariant {
  E value;
  std::string name; // as declared (PascalCase)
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

template <class E> UnitVariant<E> variant(E value, std::string_view name) {
  return UnitVariant<E>{value, std::string(name), std::string(name), false, {}};
}

template <class E> class UnitEnumDef {
public:
  std::string name, module_path, doc;
  Rename rename_ser = Rename::None, rename_de = Rename::None;
  std::vector<UnitVariant<E>> variants;
  bool lenient = false;
  E other{};
  std::string expected_names; // "one of `a`, `b`, `c`"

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

  template <class Tag> bool read(const Tree<Tag>& v, E& out, Error& e) const {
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
      if constexpr (std::is_same_v<Tag, ContentTag>)
        unit = unit || (val.is_object() && val.members().empty());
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

template <class E> struct UnitEnumBuilder {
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
  template <class... Vs> UnitEnumDef<E> variants(Vs... vs) && {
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
    for (const auto& v : d.variants)
      names.push_back(v.wire);
    d.expected_names = msg::one_of(names.data(), names.size());
    return d;
  }
};

template <class E> UnitEnumBuilder<E> unit_enum(std::string_view name, std::string_view module_path) {
  UnitEnumBuilder<E> b;
  b.name = name;
  b.module_path = module_path;
  return b;
}

} // namespace zel::json

#include "zel/json/tagged.hpp"

namespace zel::json {
namespace detail {
std::string join_path(std::string_view module_path, std::string_view name);
template <class D, class T> void write_members_of(const D& def, Writer& w, const T& v) {
  if constexpr (requires { def.write_members(w, v); })
    def.write_members(w, v);
  else
    def.write(w, v);
}
} // namespace detail

// The members of a declared codec, compiled once by the explicit instantiation in ZEL_JSON_DEFINE.
template <class T> bool DeclaredCodec<T>::read(TextReader& r, T& out) {
  return Definition<T>::get().read(r, out);
}
template <class T> bool DeclaredCodec<T>::read(const Value& v, T& out, Error& e) {
  return Definition<T>::get().read(v, out, e);
}
template <class T> bool DeclaredCodec<T>::read(const Content& v, T& out, Error& e) {
  return Definition<T>::get().read(v, out, e);
}
template <class T> void DeclaredCodec<T>::write(Writer& w, const T& v) {
  Definition<T>::get().write(w, v);
}
template <class T> void DeclaredCodec<T>::write_members(Writer& w, const T& v) {
  detail::write_members_of(Definition<T>::get(), w, v);
}
template <class T> NamedType DeclaredCodec<T>::named(TypeCollection& tc) {
  return Definition<T>::get().named(tc);
}
template <class T> DataType DeclaredCodec<T>::describe_inline(TypeCollection& tc) {
  return Definition<T>::get().describe_inline(tc);
}
template <class T> const std::string& DeclaredCodec<T>::name() {
  return Definition<T>::get().name;
}
template <class T> const std::string& DeclaredCodec<T>::path() {
  static const std::string p = detail::join_path(Definition<T>::get().module_path, Definition<T>::get().name);
  return p;
}
template <class T> DataType DeclaredCodec<T>::describe(TypeCollection& tc) {
  return tc.reference(path(), [](TypeCollection& c) { return DeclaredCodec<T>::named(c); });
}

} // namespace zel::json

// In the type's .cpp, at global scope. `Self` names the type inside the definition.
// The definition is built on first use by a function of its own, so that `get`
// (on every read) is only the check that it was built.
#define ZEL_JSON_DEFINE(Type, ...)                                                                           \
  template <> struct zel::json::Definition<Type> {                                                           \
    using Self = Type;                                                                                       \
    [[gnu::noinline, gnu::cold]] static auto make() { return __VA_ARGS__; }                                  \
    static const auto& get() {                                                                               \
      static const auto def = make();                                                                        \
      return def;                                                                                            \
    }                                                                                                        \
  };                                                                                                         \
  template struct zel::json::DeclaredCodec<Type>;                                                            \
  ZEL_JSON_REGISTER_(Type, __COUNTER__)

#define ZEL_JSON_REGISTER_(Type, n) ZEL_JSON_REGISTER2_(Type, n)
#define ZEL_JSON_REGISTER2_(Type, n)                                                                         \
  static const bool zel_json_registered_##n [[maybe_unused]] = ::zel::json::register_type<Type>();
