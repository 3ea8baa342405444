#pragma once
// Single-pass reader over JSON text. Record and enum readers pull tokens from
// it directly; nothing is built unless a reader asks for it. Failures carry
// the reader's message and the place where reading stopped.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zel/json/error.hpp"
#include "zel/json/tree.hpp"

namespace zel::json {

// Syntax failure texts.
namespace syntax {
inline constexpr const char* kEofList = "EOF while parsing a list";
inline constexpr const char* kEofObject = "EOF while parsing an object";
inline constexpr const char* kEofString = "EOF while parsing a string";
inline constexpr const char* kEofValue = "EOF while parsing a value";
inline constexpr const char* kExpectedColon = "expected `:`";
inline constexpr const char* kExpectedListCommaOrEnd = "expected `,` or `]`";
inline constexpr const char* kExpectedObjectCommaOrEnd = "expected `,` or `}`";
inline constexpr const char* kExpectedIdent = "expected ident";
inline constexpr const char* kExpectedValue = "expected value";
inline constexpr const char* kInvalidEscape = "invalid escape";
inline constexpr const char* kInvalidNumber = "invalid number";
inline constexpr const char* kNumberOutOfRange = "number out of range";
inline constexpr const char* kInvalidCodePoint = "invalid unicode code point";
inline constexpr const char* kControlChar = "control character (\\u0000-\\u001F) found while parsing a string";
inline constexpr const char* kKeyMustBeString = "key must be a string";
inline constexpr const char* kLoneSurrogate = "lone leading surrogate in hex escape";
inline constexpr const char* kTrailingComma = "trailing comma";
inline constexpr const char* kTrailingCharacters = "trailing characters";
inline constexpr const char* kEndOfHexEscape = "unexpected end of hex escape";
inline constexpr const char* kRecursionLimit = "recursion limit exceeded";
}  // namespace syntax

// A number as written: unsigned, negative integer, or floating point.
struct Number {
  Kind kind = Kind::Unsigned;  // Unsigned, Signed or Float
  std::uint64_t u = 0;
  std::int64_t i = 0;
  double f = 0;
  std::string found_text() const;
};

class TextReader {
 public:
  explicit TextReader(std::string_view text)
      : begin_(reinterpret_cast<const unsigned char*>(text.data())), cur_(begin_), end_(begin_ + text.size()) {}

  // A place to come back to (for a reader that tries a fast path first).
  struct Mark {
    const unsigned char* cur;
    int depth;
  };
  Mark mark() const { return {cur_, depth_}; }
  void reset(Mark m) {
    cur_ = m.cur;
    depth_ = m.depth;
    error_ = Error{};
  }

  // ---- position and errors -------------------------------------------------
  const Error& error() const { return error_; }
  Error take_error() { return std::move(error_); }
  // Fail at the current place.
  bool fail(const char* message) { return fail_at(message, cur_); }
  // Fail one byte past the current place (the byte just looked at), as a peek does.
  bool peek_fail(const char* message) { return fail_at(message, cur_ == end_ ? end_ : cur_ + 1); }
  // A failure without place; `fix` later attaches the place where the enclosing value ended.
  bool custom(std::string message) {
    error_.message = std::move(message);
    error_.line = 0;
    return false;
  }
  // Attaches the current place to a failure that has none yet. Always returns false.
  bool fix();

  // ---- tokens --------------------------------------------------------------
  // Skips blanks; the next byte or -1 at the end of the text.
  int peek_ws() {
    while (cur_ != end_) {
      unsigned c = *cur_;
      if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
        ++cur_;
        continue;
      }
      return static_cast<int>(c);
    }
    return -1;
  }
  int peek() const { return cur_ != end_ ? *cur_ : -1; }
  void eat() { ++cur_; }
  bool at_end() const { return cur_ == end_; }

  // Opens one array or object against the nesting allowance (the opening byte not yet eaten).
  bool enter() {
    if (--depth_ == 0) return peek_fail(syntax::kRecursionLimit);
    return true;
  }
  void leave() { ++depth_; }

  // The rest of a literal after its first byte ("ull", "rue", "alse").
  bool parse_ident(const char* rest);
  // A string whose opening quote was eaten. `out` views the text or an internal buffer
  // that stays valid until the next string is parsed.
  bool parse_str(std::string_view& out);
  // A number; the minus sign, if any, was eaten (`positive` false).
  bool parse_number(bool positive, Number& out);
  // Skips one whole value of any depth (the nesting allowance does not apply).
  bool ignore_value();
  // After a value: only blanks may follow.
  bool end();

  // Reads the value at the current place as "<found>" and fails with
  // "invalid type: <found>, expected <expected>".
  bool invalid_type(std::string_view expected);

  // Member and element separators, with the texts of the JSON reader.
  // Object: before each key; returns 1 when a key follows (its opening quote eaten), 0 at '}'.
  int next_key(bool& first);
  bool object_colon();
  // Array: 1 when an element follows, 0 at ']'.
  int next_element(bool& first);
  // After the members or elements were read: eats the closing byte. With `report` false
  // the reader's own failure (if any) is kept and nothing is recorded.
  bool end_object(bool report = true);
  bool end_array(bool report = true);

  // A whole value into a buffered tree (objects of a `Value` sorted afterwards).
  bool parse_tree(Value& out);
  bool parse_tree(Content& out);

 private:
  bool fail_at(const char* message, const unsigned char* at);
  bool parse_escape();
  bool parse_unicode_escape();
  bool decode_hex(unsigned& out);
  bool ignore_str();
  bool ignore_number();
  bool parse_decimal_or_exponent(bool positive, const unsigned char* start, Number& out);
  template <class Tag>
  bool parse_tree_any(Tree<Tag>& out);

  const unsigned char* begin_;
  const unsigned char* cur_;
  const unsigned char* end_;
  int depth_ = 128;
  Error error_;
  std::string scratch_;
  std::vector<unsigned char> frames_;
};

// Separators: small and on every member, so inline.
inline int TextReader::next_key(bool& first) {
  int c = peek_ws();
  if (c == '}') return 0;
  if (c == ',' && !first) {
    eat();
    c = peek_ws();
  } else if (c < 0) {
    peek_fail(syntax::kEofObject);
    return -1;
  } else if (first) {
    first = false;
  } else {
    peek_fail(syntax::kExpectedObjectCommaOrEnd);
    return -1;
  }
  if (c == '"') {
    eat();
    return 1;
  }
  peek_fail(c == '}' ? syntax::kTrailingComma : c < 0 ? syntax::kEofValue : syntax::kKeyMustBeString);
  return -1;
}

inline bool TextReader::object_colon() {
  int c = peek_ws();
  if (c == ':') {
    eat();
    return true;
  }
  return peek_fail(c >= 0 ? syntax::kExpectedColon : syntax::kEofObject);
}

inline int TextReader::next_element(bool& first) {
  int c = peek_ws();
  if (c < 0) {
    peek_fail(syntax::kEofList);
    return -1;
  }
  if (c == ']') return 0;
  if (first) {
    first = false;
    return 1;
  }
  if (c == ',') {
    eat();
    int n = peek_ws();
    if (n == ']') {
      peek_fail(syntax::kTrailingComma);
      return -1;
    }
    if (n < 0) {
      peek_fail(syntax::kEofValue);
      return -1;
    }
    return 1;
  }
  peek_fail(syntax::kExpectedListCommaOrEnd);
  return -1;
}

inline bool TextReader::end_object(bool report) {
  int c = peek_ws();
  if (c == '}') {
    eat();
    return true;
  }
  if (!report) return false;
  return peek_fail(c == ',' ? syntax::kTrailingComma : c >= 0 ? syntax::kTrailingCharacters : syntax::kEofObject);
}

// Whole-text helpers.
inline bool fail_with(Error& err, std::string message) {
  err.message = std::move(message);
  err.line = 0;
  return false;
}

}  // namespace zel::json
