#pragma once
// Single-pass reader over JSON text. Record and enum readers pull tokens from
// it directly; nothing is built unless a reader asks for it. Failures carry
// the reader's message and the place where reading stopped.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "zel/json/error.hpp"
#include "zel/json/tree.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The token helpers below are on every member and element; GCC at -O2 leaves some
// of them out of line, which costs a call per token.
#define ZEL_JSON_HOT [[gnu::always_inline]] inline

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
inline constexpr const char* kControlChar =
    "control character (\\u0000-\\u001F) found while parsing a string";
inline constexpr const char* kKeyMustBeString = "key must be a string";
inline constexpr const char* kLoneSurrogate = "lone leading surrogate in hex escape";
inline constexpr const char* kTrailingComma = "trailing comma";
inline constexpr const char* kTrailingCharacters = "trailing characters";
inline constexpr const char* kEndOfHexEscape = "unexpected end of hex escape";
inline constexpr const char* kRecursionLimit = "recursion limit exceeded";
} // namespace syntax

// A number as written: unsigned, negative integer, or floating point.
struct Number {
  Kind kind = Kind::Unsigned; // Unsigned, Signed or Float
  std::uint64_t u = 0;
  std::int64_t i = 0;
  double f = 0;
  std::string found_text() const;
};

class TextReader {
public:
  explicit TextReader(std::string_view text)
      : begin_(reinterpret_cast<const unsigned char*>(text.data())), cur_(begin_),
        end_(begin_ + text.size()) {}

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
  ZEL_JSON_HOT int peek_ws() {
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
  ZEL_JSON_HOT int peek() const { return cur_ != end_ ? *cur_ : -1; }
  ZEL_JSON_HOT void eat() { ++cur_; }
  bool at_end() const { return cur_ == end_; }

  // Opens one array or object against the nesting allowance (the opening byte not yet eaten).
  ZEL_JSON_HOT bool enter() {
    if (--depth_ == 0) return peek_fail(syntax::kRecursionLimit);
    return true;
  }
  ZEL_JSON_HOT void leave() { ++depth_; }

  // The rest of a literal after its first byte ("ull", "rue", "alse").
  bool parse_ident(const char* rest);
  // The same for a literal known in advance, the common whole case inline.
  template <std::size_t N> ZEL_JSON_HOT bool parse_literal(const char (&rest)[N]) {
    if (static_cast<std::size_t>(end_ - cur_) >= N - 1 && same_bytes(cur_, rest, N - 1)) {
      cur_ += N - 1;
      return true;
    }
    return parse_ident(rest);
  }
  // A string whose opening quote was eaten. `out` views the text or an internal buffer
  // that stays valid until the next string is parsed.
  bool parse_str(std::string_view& out);
  // The same into `out` (escapes are decoded straight into it). A short plain string,
  // the most common value, is taken here from one sixteen-byte look.
  ZEL_JSON_HOT bool parse_str_into(std::string& out) {
#if defined(__SSE2__)
    if (end_ - cur_ >= 16) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cur_));
      const unsigned quotes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('"'))));
      const __m128i other = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\\')),
                                         _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(0x1f)), x));
      const unsigned mask = quotes | static_cast<unsigned>(_mm_movemask_epi8(x)) |
                            static_cast<unsigned>(_mm_movemask_epi8(other));
      if (mask & quotes & -mask) {
        // The closing quote comes first: plain, shorter than sixteen bytes. The whole
        // sixteen are stored (every std::string has room for 15 bytes and the terminator).
        const unsigned n = static_cast<unsigned>(__builtin_ctz(mask));
        out.resize_and_overwrite(n, [x](char* to, std::size_t size) {
          _mm_storeu_si128(reinterpret_cast<__m128i*>(to), x);
          return size;
        });
        cur_ += n + 1;
        return true;
      }
    }
#endif
    return parse_str_into_rest(out);
  }
  // A key known in advance, after its opening quote: when the text there is exactly `key`
  // and its closing quote, eats both and returns true; otherwise moves nothing. `key` holds
  // no '"', '\\' or control byte, so the bytes as written are the key itself.
  ZEL_JSON_HOT bool take_plain_key(std::string_view key) {
    const std::size_t n = key.size();
    if (static_cast<std::size_t>(end_ - cur_) <= n || cur_[n] != '"' || !same_bytes(cur_, key.data(), n))
      return false;
    cur_ += n + 1;
    return true;
  }
  // A member's separator (none before the first), quoted key and colon exactly as in
  // `key` ("\"name\":"), with no blank between: eats them and clears `first`. Otherwise
  // moves nothing, for the general path to read (and report) what is there.
  ZEL_JSON_HOT bool take_member_key(bool& first, std::string_view key) {
    const unsigned char* p = cur_;
    if (!first) {
      if (p == end_ || *p != ',') return false;
      ++p;
    }
    const std::size_t n = key.size();
    if (static_cast<std::size_t>(end_ - p) < n || !same_bytes(p, key.data(), n)) return false;
    cur_ = p + n;
    first = false;
    return true;
  }
  // Back over the colon take_member_key ate, for a failure reported at the key's end.
  void unread_colon() {
    --cur_;
  }
  // A plain integer of at most 19 digits (no sign, fraction or exponent) at the current
  // place: eats it. Anything else moves nothing and returns false, for parse_number to
  // read (and report) it.
  ZEL_JSON_HOT bool take_digits(std::uint64_t& out) {
    const unsigned char* p = cur_;
    const unsigned char* stop = end_ - p > 19 ? p + 19 : end_;
    std::uint64_t v = 0;
    while (p != stop && static_cast<unsigned>(*p - '0') < 10)
      v = v * 10 + (*p++ - '0');
    const auto n = p - cur_;
    if (n == 0 || (n > 1 && *cur_ == '0')) return false;
    if (p != end_ && (static_cast<unsigned>(*p - '0') < 10 || *p == '.' || (*p | 0x20) == 'e')) return false;
    cur_ = p;
    out = v;
    return true;
  }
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
  ZEL_JSON_HOT static bool same_bytes(const unsigned char* a, const char* b, std::size_t n) {
    // Whole words where the key allows (the last one overlapping), bytes below four.
    if (n >= 8 && n <= 16) {
      std::uint64_t x, y, z, w;
      std::memcpy(&x, a, 8);
      std::memcpy(&y, b, 8);
      std::memcpy(&z, a + n - 8, 8);
      std::memcpy(&w, b + n - 8, 8);
      return ((x ^ y) | (z ^ w)) == 0;
    }
    if (n >= 8) {
      std::uint64_t x, y;
      for (std::size_t i = 0; i + 8 < n; i += 8) {
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) return false;
      }
      std::memcpy(&x, a + n - 8, 8);
      std::memcpy(&y, b + n - 8, 8);
      return x == y;
    }
    if (n >= 4) {
      std::uint32_t x, y, z, w;
      std::memcpy(&x, a, 4);
      std::memcpy(&y, b, 4);
      std::memcpy(&z, a + n - 4, 4);
      std::memcpy(&w, b + n - 4, 4);
      return x == y && z == w;
    }
    for (std::size_t i = 0; i < n; ++i)
      if (a[i] != static_cast<unsigned char>(b[i])) return false;
    return true;
  }
  bool fail_at(const char* message, const unsigned char* at);
  bool parse_str_to(std::string_view& view, std::string& buf);
  bool parse_str_into_rest(std::string& out);
  bool parse_str_from(const unsigned char* p, std::string_view& out, std::string& buf);
  bool parse_escaped(const unsigned char* start, std::string_view& view, std::string& buf, bool non_ascii);
  bool parse_escape(char*& d);
  bool parse_unicode_escape(char*& d);
  bool decode_hex(unsigned& out);
  bool ignore_str();
  bool ignore_number();
  bool parse_decimal_or_exponent(bool positive, const unsigned char* start, Number& out);
  template <class Tag> bool parse_tree_any(Tree<Tag>& out);

  const unsigned char* begin_;
  const unsigned char* cur_;
  const unsigned char* end_;
  int depth_ = 128;
  Error error_;
  std::string scratch_;
  std::vector<unsigned char> frames_;
};

// Separators: small and on every member, so inline.
ZEL_JSON_HOT int TextReader::next_key(bool& first) {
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

ZEL_JSON_HOT bool TextReader::object_colon() {
  int c = peek_ws();
  if (c == ':') {
    eat();
    return true;
  }
  return peek_fail(c >= 0 ? syntax::kExpectedColon : syntax::kEofObject);
}

ZEL_JSON_HOT int TextReader::next_element(bool& first) {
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

ZEL_JSON_HOT bool TextReader::end_object(bool report) {
  int c = peek_ws();
  if (c == '}') {
    eat();
    return true;
  }
  if (!report) return false;
  return peek_fail(c == ',' ? syntax::kTrailingComma
                   : c >= 0 ? syntax::kTrailingCharacters
                            : syntax::kEofObject);
}

// Whole-text helpers.
inline bool fail_with(Error& err, std::string message) {
  err.message = std::move(message);
  err.line = 0;
  return false;
}

} // namespace zel::json
