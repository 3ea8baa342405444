#pragma once
// Parsed JSON documents.
//
// `Value`: a JSON value whose objects hold their members in ascending byte
// order of the key, a repeated key keeping its last value (command arguments).
// `Content`: buffered JSON that keeps members in input order, repeated keys
// included (the payload of internally tagged enums).
// Both keep integers apart from floating-point numbers as they were written.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zel/json/error.hpp"

namespace zel::json {

struct ValueTag {};
struct ContentTag {};

enum class Kind : std::uint8_t { Null, Bool, Unsigned, Signed, Float, String, Array, Object };

template <class Tag> class Tree {
public:
  using Member = std::pair<std::string, Tree>;

  Tree() = default;
  static Tree null() { return Tree(); }
  static Tree boolean(bool b) {
    Tree t;
    t.kind_ = Kind::Bool;
    t.u_.b = b;
    return t;
  }
  static Tree unsigned_integer(std::uint64_t v) {
    Tree t;
    t.kind_ = Kind::Unsigned;
    t.u_.u = v;
    return t;
  }
  // Non-negative values are kept as unsigned, as a JSON reader would.
  static Tree integer(std::int64_t v) {
    if (v >= 0) return unsigned_integer(static_cast<std::uint64_t>(v));
    Tree t;
    t.kind_ = Kind::Signed;
    t.u_.i = v;
    return t;
  }
  static Tree floating(double v) {
    Tree t;
    t.kind_ = Kind::Float;
    t.u_.f = v;
    return t;
  }
  static Tree string(std::string s) {
    Tree t;
    t.kind_ = Kind::String;
    t.str_ = std::move(s);
    return t;
  }
  static Tree array(std::vector<Tree> items = {}) {
    Tree t;
    t.kind_ = Kind::Array;
    t.items_ = std::move(items);
    return t;
  }
  // For a `Value` the members are put in key order, the last of a repeated key kept.
  static Tree object(std::vector<Member> members = {});

  Kind kind() const { return kind_; }
  bool is_null() const { return kind_ == Kind::Null; }
  bool is_bool() const { return kind_ == Kind::Bool; }
  bool is_string() const { return kind_ == Kind::String; }
  bool is_array() const { return kind_ == Kind::Array; }
  bool is_object() const { return kind_ == Kind::Object; }
  bool is_number() const { return kind_ == Kind::Unsigned || kind_ == Kind::Signed || kind_ == Kind::Float; }

  bool as_bool() const { return u_.b; }
  std::uint64_t as_unsigned() const { return u_.u; }
  std::int64_t as_signed() const { return u_.i; }
  double as_float() const { return u_.f; }
  const std::string& as_string() const { return str_; }
  const std::vector<Tree>& items() const { return items_; }
  std::vector<Tree>& items() { return items_; }
  const std::vector<Member>& members() const { return members_; }
  std::vector<Member>& members() { return members_; }

  // Object lookup: the member's value, or nullptr.
  const Tree* find(std::string_view key) const;

  // The found text of reader errors: "null", "boolean `true`", "integer `5`", "string \"x\"", "map", ...
  std::string found_text() const;

  bool operator==(const Tree& o) const;

  // Internal: used by the parser to build objects without re-sorting twice.
  void set_kind(Kind k) { kind_ = k; }

private:
  Kind kind_ = Kind::Null;
  union {
    bool b;
    std::uint64_t u;
    std::int64_t i;
    double f;
  } u_{};
  std::string str_;
  std::vector<Tree> items_;
  std::vector<Member> members_;
};

using Value = Tree<ValueTag>;
using Content = Tree<ContentTag>;

extern template class Tree<ValueTag>;
extern template class Tree<ContentTag>;

// Parse a whole JSON text (only blanks may follow the value). The error carries the place.
bool parse_value(std::string_view text, Value& out, Error& err);
bool parse_content(std::string_view text, Content& out, Error& err);

} // namespace zel::json
