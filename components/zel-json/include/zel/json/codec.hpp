#pragma once
// The codec of a type: how it is read from JSON text, from a `Value` and from
// buffered `Content`, how it is written, and how it is described.
//
//   template <> struct Codec<T> {
//     static bool read(TextReader&, T&);               // failure left in the reader
//     static bool read(const Value&, T&, Error&);
//     static bool read(const Content&, T&, Error&);
//     static void write(Writer&, const T&);
//     static DataType describe(TypeCollection&);
//   };
//
// Text, booleans, integers, f64, lists, optionals, text-keyed maps, `Value` and
// `Content` come with this header. Records and enums are declared with
// ZEL_JSON_DECLARE in their header and defined with ZEL_JSON_DEFINE in their
// .cpp (see define.hpp), so their readers are compiled once, in that file.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <expected>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "zel/json/describe.hpp"
#include "zel/json/error.hpp"
#include "zel/json/text_reader.hpp"
#include "zel/json/tree.hpp"
#include "zel/json/writer.hpp"

namespace zel::json {

template <class T, class Enable = void>
struct Codec; // no codec for this type: declare it with ZEL_JSON_DECLARE

template <class T> struct is_optional : std::false_type {};
template <class T> struct is_optional<std::optional<T>> : std::true_type {};
template <class T> inline constexpr bool is_optional_v = is_optional<T>::value;

// ---- text ------------------------------------------------------------------
template <> struct Codec<std::string> {
  static bool read(TextReader& r, std::string& out) {
    int c = r.peek_ws();
    if (c == '"') {
      r.eat();
      return r.parse_str_into(out);
    }
    if (c < 0) return r.peek_fail(syntax::kEofValue);
    return r.invalid_type("a string");
  }
  template <class Tag> static bool read(const Tree<Tag>& v, std::string& out, Error& e) {
    if (!v.is_string()) return fail_with(e, msg::invalid_type(v.found_text(), "a string"));
    out = v.as_string();
    return true;
  }
  static void write(Writer& w, const std::string& v) { w.string(v); }
  static DataType describe(TypeCollection& tc) { return tc.text(); }
};

// ---- booleans --------------------------------------------------------------
template <> struct Codec<bool> {
  static bool read(TextReader& r, bool& out) {
    int c = r.peek_ws();
    if (c == 't') {
      r.eat();
      out = true;
      return r.parse_literal("rue");
    }
    if (c == 'f') {
      r.eat();
      out = false;
      return r.parse_literal("alse");
    }
    if (c < 0) return r.peek_fail(syntax::kEofValue);
    return r.invalid_type("a boolean");
  }
  template <class Tag> static bool read(const Tree<Tag>& v, bool& out, Error& e) {
    if (!v.is_bool()) return fail_with(e, msg::invalid_type(v.found_text(), "a boolean"));
    out = v.as_bool();
    return true;
  }
  static void write(Writer& w, bool v) { w.boolean(v); }
  static DataType describe(TypeCollection&) { return DataType::prim(Primitive::Bool); }
};

// ---- numbers ---------------------------------------------------------------
namespace detail {
template <class I> constexpr std::string_view int_name() {
  if constexpr (std::is_same_v<I, std::int8_t>)
    return "i8";
  else if constexpr (std::is_same_v<I, std::int16_t>)
    return "i16";
  else if constexpr (std::is_same_v<I, std::int32_t>)
    return "i32";
  else if constexpr (std::is_same_v<I, std::int64_t>)
    return "i64";
  else if constexpr (std::is_same_v<I, std::uint8_t>)
    return "u8";
  else if constexpr (std::is_same_v<I, std::uint16_t>)
    return "u16";
  else if constexpr (std::is_same_v<I, std::uint32_t>)
    return "u32";
  else if constexpr (std::is_same_v<I, std::uint64_t>)
    return "u64";
  else
    return "usize";
}
template <class I> constexpr Primitive int_primitive() {
  if constexpr (std::is_same_v<I, std::int8_t>)
    return Primitive::I8;
  else if constexpr (std::is_same_v<I, std::int16_t>)
    return Primitive::I16;
  else if constexpr (std::is_same_v<I, std::int32_t>)
    return Primitive::I32;
  else if constexpr (std::is_same_v<I, std::int64_t>)
    return Primitive::I64;
  else if constexpr (std::is_same_v<I, std::uint8_t>)
    return Primitive::U8;
  else if constexpr (std::is_same_v<I, std::uint16_t>)
    return Primitive::U16;
  else if constexpr (std::is_same_v<I, std::uint32_t>)
    return Primitive::U32;
  else if constexpr (std::is_same_v<I, std::uint64_t>)
    return Primitive::U64;
  else
    return Primitive::Usize;
}

// Converts a number as written to I; on failure `message` holds the reader's text.
template <class I>
bool int_from(Kind kind, std::uint64_t u, std::int64_t i, double f, I& out, std::string& message) {
  constexpr auto name = int_name<I>();
  if (kind == Kind::Unsigned) {
    if (u > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) {
      message = msg::invalid_value(msg::found_unsigned(u), name);
      return false;
    }
    out = static_cast<I>(u);
    return true;
  }
  if (kind == Kind::Signed) {
    if constexpr (std::is_signed_v<I>) {
      if (i >= std::numeric_limits<I>::min() && i <= std::numeric_limits<I>::max()) {
        out = static_cast<I>(i);
        return true;
      }
    }
    message = msg::invalid_value(msg::found_signed(i), name);
    return false;
  }
  message = msg::invalid_type(msg::found_float(f), name);
  return false;
}
} // namespace detail

template <class I>
struct Codec<
    I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char>>> {
  // Plain digits inline; every other form (and every failure) out of line.
  static bool read(TextReader& r, I& out) {
    const int c = r.peek_ws();
    std::uint64_t u;
    if (c >= '0' && c <= '9' && r.take_digits(u)) {
      if (u <= static_cast<std::uint64_t>(std::numeric_limits<I>::max())) [[likely]] {
        out = static_cast<I>(u);
        return true;
      }
      return too_large(r, u);
    }
    return read_number(r, c, out);
  }
  [[gnu::noinline]] static bool too_large(TextReader& r, std::uint64_t u) {
    r.custom(msg::invalid_value(msg::found_unsigned(u), detail::int_name<I>()));
    return r.fix();
  }
  [[gnu::noinline]] static bool read_number(TextReader& r, int c, I& out) {
    Number n;
    if (c == '-') {
      r.eat();
      if (!r.parse_number(false, n)) return false;
    } else if (c >= '0' && c <= '9') {
      if (!r.parse_number(true, n)) return false;
    } else if (c < 0) {
      return r.peek_fail(syntax::kEofValue);
    } else {
      return r.invalid_type(detail::int_name<I>());
    }
    std::string m;
    if (detail::int_from<I>(n.kind, n.u, n.i, n.f, out, m)) return true;
    r.custom(std::move(m));
    return r.fix();
  }
  template <class Tag> static bool read(const Tree<Tag>& v, I& out, Error& e) {
    if (!v.is_number()) return fail_with(e, msg::invalid_type(v.found_text(), detail::int_name<I>()));
    std::string m;
    if (detail::int_from<I>(v.kind(), v.as_unsigned(), v.as_signed(), v.as_float(), out, m)) return true;
    return fail_with(e, std::move(m));
  }
  static void write(Writer& w, I v) {
    if constexpr (std::is_signed_v<I>)
      w.integer(v);
    else
      w.unsigned_integer(v);
  }
  static DataType describe(TypeCollection&) { return DataType::prim(detail::int_primitive<I>()); }
};

template <> struct Codec<double> {
  static bool read(TextReader& r, double& out) {
    int c = r.peek_ws();
    Number n;
    std::uint64_t u;
    if (c >= '0' && c <= '9' && r.take_digits(u)) {
      out = static_cast<double>(u);
      return true;
    }
    if (c == '-') {
      r.eat();
      if (!r.parse_number(false, n)) return false;
    } else if (c >= '0' && c <= '9') {
      if (!r.parse_number(true, n)) return false;
    } else if (c < 0) {
      return r.peek_fail(syntax::kEofValue);
    } else {
      return r.invalid_type("f64");
    }
    out = n.kind == Kind::Unsigned ? static_cast<double>(n.u)
          : n.kind == Kind::Signed ? static_cast<double>(n.i)
                                   : n.f;
    return true;
  }
  template <class Tag> static bool read(const Tree<Tag>& v, double& out, Error& e) {
    switch (v.kind()) {
    case Kind::Unsigned:
      out = static_cast<double>(v.as_unsigned());
      return true;
    case Kind::Signed:
      out = static_cast<double>(v.as_signed());
      return true;
    case Kind::Float:
      out = v.as_float();
      return true;
    default:
      return fail_with(e, msg::invalid_type(v.found_text(), "f64"));
    }
  }
  static void write(Writer& w, double v) { w.number(v); }
  static DataType describe(TypeCollection&) { return DataType::prim(Primitive::F64); }
};

// ---- optional: null is none ------------------------------------------------
template <class T> struct Codec<std::optional<T>> {
  static bool read(TextReader& r, std::optional<T>& out) {
    if (r.peek_ws() == 'n') {
      r.eat();
      out.reset();
      return r.parse_literal("ull");
    }
    return Codec<T>::read(r, out.emplace());
  }
  template <class Tag> static bool read(const Tree<Tag>& v, std::optional<T>& out, Error& e) {
    if (v.is_null()) {
      out.reset();
      return true;
    }
    return Codec<T>::read(v, out.emplace(), e);
  }
  static void write(Writer& w, const std::optional<T>& v) {
    if (v)
      Codec<T>::write(w, *v);
    else
      w.null();
  }
  static DataType describe(TypeCollection& tc) { return DataType::nullable(Codec<T>::describe(tc)); }
};

// ---- lists -----------------------------------------------------------------
template <class T> struct Codec<std::vector<T>> {
  static bool read(TextReader& r, std::vector<T>& out) {
    int c = r.peek_ws();
    if (c != '[') {
      if (c < 0) return r.peek_fail(syntax::kEofValue);
      return r.invalid_type("a sequence");
    }
    if (!r.enter()) return false;
    r.eat();
    out.clear();
    bool first = true;
    bool ok = true;
    if constexpr (std::is_arithmetic_v<T>) {
      // Numbers are gathered on the stack first: one allocation of the right size for most lists.
      T held[32];
      std::size_t n_held = 0;
      for (;;) {
        int n = r.next_element(first);
        if (n < 0) {
          ok = false;
          break;
        }
        if (n == 0) break;
        if (n_held == std::size(held)) {
          out.insert(out.end(), held, held + n_held);
          n_held = 0;
        }
        if (!Codec<T>::read(r, held[n_held])) {
          ok = false;
          break;
        }
        ++n_held;
      }
      if (ok) out.insert(out.end(), held, held + n_held);
    } else {
      for (;;) {
        int n = r.next_element(first);
        if (n < 0) {
          ok = false;
          break;
        }
        if (n == 0) break;
        if (out.empty()) out.reserve(4); // most lists are short: one allocation instead of three
        if (!Codec<T>::read(r, out.emplace_back())) {
          ok = false;
          break;
        }
      }
    }
    r.leave();
    bool closed = r.end_array(ok);
    if (!ok) return r.fix();
    return closed;
  }
  template <class Tag> static bool read(const Tree<Tag>& v, std::vector<T>& out, Error& e) {
    if (!v.is_array()) return fail_with(e, msg::invalid_type(v.found_text(), "a sequence"));
    out.clear();
    out.reserve(v.items().size());
    for (const auto& item : v.items())
      if (!Codec<T>::read(item, out.emplace_back(), e)) return false;
    return true;
  }
  static void write(Writer& w, const std::vector<T>& v) {
    w.begin_array();
    for (const auto& item : v)
      Codec<T>::write(w, item);
    w.end_array();
  }
  static DataType describe(TypeCollection& tc) { return tc.list_of(Codec<T>::describe(tc)); }
};

// ---- maps with text keys, written in key order -----------------------------
template <class T> struct Codec<std::map<std::string, T>> {
  static bool read(TextReader& r, std::map<std::string, T>& out) {
    int c = r.peek_ws();
    if (c != '{') {
      if (c < 0) return r.peek_fail(syntax::kEofValue);
      return r.invalid_type("a map");
    }
    if (!r.enter()) return false;
    r.eat();
    out.clear();
    bool first = true;
    bool ok = true;
    for (;;) {
      int n = r.next_key(first);
      if (n < 0) {
        ok = false;
        break;
      }
      if (n == 0) break;
      std::string_view k;
      if (!r.parse_str(k)) {
        ok = false;
        break;
      }
      std::string key(k);
      if (!r.object_colon() || !Codec<T>::read(r, out[std::move(key)])) {
        ok = false;
        break;
      }
    }
    r.leave();
    bool closed = r.end_object(ok);
    if (!ok) return r.fix();
    return closed;
  }
  template <class Tag> static bool read(const Tree<Tag>& v, std::map<std::string, T>& out, Error& e) {
    if (!v.is_object()) return fail_with(e, msg::invalid_type(v.found_text(), "a map"));
    out.clear();
    for (const auto& [k, item] : v.members())
      if (!Codec<T>::read(item, out[k], e)) return false;
    return true;
  }
  static void write(Writer& w, const std::map<std::string, T>& v) {
    w.begin_object();
    for (const auto& [k, item] : v) {
      w.key(k);
      Codec<T>::write(w, item);
    }
    w.end_object();
  }
  static DataType describe(TypeCollection& tc) { return DataType::map(tc.text(), Codec<T>::describe(tc)); }
};

// ---- parsed documents as field values --------------------------------------
void write_tree(Writer& w, const Value& v);
void write_tree(Writer& w, const Content& v);
Value to_value(const Content& c);
Content to_content(const Value& v);

template <class Tag> struct Codec<Tree<Tag>> {
  static bool read(TextReader& r, Tree<Tag>& out) { return r.parse_tree(out); }
  static bool read(const Value& v, Tree<Tag>& out, Error&) {
    if constexpr (std::is_same_v<Tag, ValueTag>)
      out = v;
    else
      out = to_content(v);
    return true;
  }
  static bool read(const Content& v, Tree<Tag>& out, Error&) {
    if constexpr (std::is_same_v<Tag, ContentTag>)
      out = v;
    else
      out = to_value(v);
    return true;
  }
  static void write(Writer& w, const Tree<Tag>& v) { write_tree(w, v); }
  static DataType describe(TypeCollection& tc);
};
DataType describe_any_json(TypeCollection& tc);
template <class Tag> DataType Codec<Tree<Tag>>::describe(TypeCollection& tc) {
  return describe_any_json(tc);
}

// ---- records and enums declared in a header ---------------------------------
// The member functions are defined once, by ZEL_JSON_DEFINE in the type's .cpp.
template <class T> struct DeclaredCodec {
  static bool read(TextReader& r, T& out);
  static bool read(const Value& v, T& out, Error& e);
  static bool read(const Content& v, T& out, Error& e);
  static void write(Writer& w, const T& v);
  // A record's members without the braces (for a variant whose tag is written first).
  static void write_members(Writer& w, const T& v);
  // The reference to the named definition, registering it on first use.
  static DataType describe(TypeCollection& tc);
  static NamedType named(TypeCollection& tc);
  static DataType describe_inline(TypeCollection& tc);
  // Full path ("zel_contract::Target") and name ("Target").
  static const std::string& path();
  static const std::string& name();
};

} // namespace zel::json

// In a header, at global scope, after the type:  ZEL_JSON_DECLARE(zel::contract::Target)
#define ZEL_JSON_DECLARE(...)                                                                                \
  template <> struct zel::json::Codec<__VA_ARGS__> : zel::json::DeclaredCodec<__VA_ARGS__> {};               \
  extern template struct zel::json::DeclaredCodec<__VA_ARGS__>;

namespace zel::json {

// ---- entry points ------------------------------------------------------------
// Whole JSON text: the value, then only blanks.
// One named result on every path, so that it is built in place and never
// moved out (a cost on every small document).
template <class T> std::expected<T, Error> from_text(std::string_view text) {
  TextReader r(text);
  std::expected<T, Error> out{std::in_place};
  if (!Codec<T>::read(r, *out) || !r.end()) out = std::unexpected(r.take_error());
  return out;
}

template <class T> std::expected<T, Error> from_value(const Value& v) {
  std::expected<T, Error> out{std::in_place};
  Error e;
  if (!Codec<T>::read(v, *out, e)) return std::unexpected(std::move(e));
  return out;
}

template <class T> std::expected<T, Error> from_content(const Content& v) {
  std::expected<T, Error> out{std::in_place};
  Error e;
  if (!Codec<T>::read(v, *out, e)) return std::unexpected(std::move(e));
  return out;
}

template <class T> void write(Writer& w, const T& v) {
  Codec<T>::write(w, v);
}

// The buffer is reserved at the size of the last text written for the same
// type (up to 1 MiB), so that a large record is not copied again and again as
// its text grows.
template <class T> std::string to_compact_text(const T& v) {
  static std::atomic<std::size_t> last_size{0};
  constexpr std::size_t kMaxReserve = std::size_t{1} << 20;
  std::string out;
  out.reserve(std::min(last_size.load(std::memory_order_relaxed), kMaxReserve));
  Writer w(out);
  Codec<T>::write(w, v);
  last_size.store(out.size(), std::memory_order_relaxed);
  return out;
}

template <class T> std::string to_pretty_text(const T& v) {
  std::string out;
  Writer w(out, Writer::Style::Pretty);
  Codec<T>::write(w, v);
  return out;
}

// The type's description: for a declared record or enum, the reference to its named definition.
template <class T> DataType describe(TypeCollection& tc) {
  return Codec<T>::describe(tc);
}

} // namespace zel::json
