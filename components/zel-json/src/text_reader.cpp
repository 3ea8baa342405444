#include "zel/json/text_reader.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zel::json {

using namespace syntax;

namespace {

inline bool is_digit(unsigned c) { return c - '0' < 10; }

// Whole-buffer UTF-8 check (overlong forms, surrogates and values above U+10FFFF refused).
bool valid_utf8(const unsigned char* p, const unsigned char* end) {
  while (p != end) {
    // Fast path over ASCII, eight bytes at a time.
    while (end - p >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      if (w & 0x8080808080808080ull) break;
      p += 8;
    }
    if (p == end) break;
    unsigned c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    std::size_t left = static_cast<std::size_t>(end - p);
    if (c >= 0xc2 && c <= 0xdf) {
      if (left < 2 || (p[1] & 0xc0) != 0x80) return false;
      p += 2;
    } else if (c >= 0xe0 && c <= 0xef) {
      if (left < 3 || (p[1] & 0xc0) != 0x80 || (p[2] & 0xc0) != 0x80) return false;
      if (c == 0xe0 && p[1] < 0xa0) return false;
      if (c == 0xed && p[1] > 0x9f) return false;
      p += 3;
    } else if (c >= 0xf0 && c <= 0xf4) {
      if (left < 4 || (p[1] & 0xc0) != 0x80 || (p[2] & 0xc0) != 0x80 || (p[3] & 0xc0) != 0x80) return false;
      if (c == 0xf0 && p[1] < 0x90) return false;
      if (c == 0xf4 && p[1] > 0x8f) return false;
      p += 4;
    } else {
      return false;
    }
  }
  return true;
}

void push_utf8(std::string& s, std::uint32_t cp) {
  if (cp < 0x80) {
    s.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    s.push_back(static_cast<char>(0xc0 | (cp >> 6)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
  } else if (cp < 0x10000) {
    s.push_back(static_cast<char>(0xe0 | (cp >> 12)));
    s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
  } else {
    s.push_back(static_cast<char>(0xf0 | (cp >> 18)));
    s.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3f)));
    s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
  }
}

int hex_value(unsigned c) {
  if (c - '0' < 10) return static_cast<int>(c - '0');
  c |= 0x20;
  if (c - 'a' < 6) return static_cast<int>(c - 'a' + 10);
  return -1;
}

}  // namespace

std::string Number::found_text() const {
  switch (kind) {
    case Kind::Unsigned: return msg::found_unsigned(u);
    case Kind::Signed: return msg::found_signed(i);
    default: return msg::found_float(f);
  }
}

bool TextReader::fail_at(const char* message, const unsigned char* at) {
  const unsigned char* line_start = begin_;
  std::uint32_t line = 1;
  for (const unsigned char* p = begin_; p != at; ++p) {
    if (*p == '\n') {
      ++line;
      line_start = p + 1;
    }
  }
  error_.message = message;
  error_.line = line;
  error_.column = static_cast<std::uint32_t>(at - line_start);
  return false;
}

bool TextReader::fix() {
  if (error_.line == 0) {
    std::string m = std::move(error_.message);
    fail_at("", cur_);
    error_.message = std::move(m);
  }
  return false;
}

bool TextReader::parse_ident(const char* rest) {
  for (; *rest; ++rest) {
    if (cur_ == end_) return fail(kEofValue);
    if (*cur_++ != static_cast<unsigned char>(*rest)) return fail(kExpectedIdent);
  }
  return true;
}

bool TextReader::decode_hex(unsigned& out) {
  if (end_ - cur_ < 4) {
    cur_ = end_;
    return fail(kEofString);
  }
  int a = hex_value(cur_[0]), b = hex_value(cur_[1]), c = hex_value(cur_[2]), d = hex_value(cur_[3]);
  cur_ += 4;
  if ((a | b | c | d) < 0) return fail(kInvalidEscape);
  out = static_cast<unsigned>((a << 12) | (b << 8) | (c << 4) | d);
  return true;
}

bool TextReader::parse_unicode_escape() {
  unsigned n;
  if (!decode_hex(n)) return false;
  if (n >= 0xdc00 && n <= 0xdfff) return fail(kLoneSurrogate);
  if (n < 0xd800 || n > 0xdbff) {
    push_utf8(scratch_, n);
    return true;
  }
  if (cur_ == end_) return fail(kEofString);
  if (*cur_ != '\\') {
    ++cur_;
    return fail(kEndOfHexEscape);
  }
  ++cur_;
  if (cur_ == end_) return fail(kEofString);
  if (*cur_ != 'u') {
    ++cur_;
    return fail(kEndOfHexEscape);
  }
  ++cur_;
  unsigned n2;
  if (!decode_hex(n2)) return false;
  if (n2 < 0xdc00 || n2 > 0xdfff) return fail(kLoneSurrogate);
  push_utf8(scratch_, (((n - 0xd800) << 10) | (n2 - 0xdc00)) + 0x10000);
  return true;
}

bool TextReader::parse_escape() {
  if (cur_ == end_) return fail(kEofString);
  unsigned c = *cur_++;
  switch (c) {
    case '"': scratch_.push_back('"'); break;
    case '\\': scratch_.push_back('\\'); break;
    case '/': scratch_.push_back('/'); break;
    case 'b': scratch_.push_back('\b'); break;
    case 'f': scratch_.push_back('\f'); break;
    case 'n': scratch_.push_back('\n'); break;
    case 'r': scratch_.push_back('\r'); break;
    case 't': scratch_.push_back('\t'); break;
    case 'u': return parse_unicode_escape();
    default: return fail(kInvalidEscape);
  }
  return true;
}

namespace {
// Index of the first byte in the 8-byte word that is '"', '\\', a control byte or
// non-ASCII, or 8 when there is none.
inline unsigned first_special(std::uint64_t w, std::uint64_t non_ascii_mask) {
  static_assert(std::endian::native == std::endian::little, "byte order of the word scan");
  constexpr std::uint64_t ones = 0x0101010101010101ull;
  constexpr std::uint64_t high = 0x8080808080808080ull;
  std::uint64_t q = w ^ (ones * '"');
  std::uint64_t b = w ^ (ones * '\\');
  std::uint64_t m = ((q - ones) & ~q) | ((b - ones) & ~b) | ((w - ones * 0x20) & ~w) | (w & non_ascii_mask);
  m &= high;
  return m ? static_cast<unsigned>(__builtin_ctzll(m)) >> 3 : 8;
}
}  // namespace

// Skips ahead to the first byte that is '"', '\\', a control byte or (with
// `stop_at_non_ascii`) non-ASCII, sixteen bytes at a time where the target allows.
// `quote` tells whether the scan stopped at a '"' found by the wide scan (the byte need
// not be looked at again).
inline const unsigned char* scan_plain(const unsigned char* p, const unsigned char* end, bool stop_at_non_ascii,
                                       bool& quote) {
  quote = false;
#if defined(__SSE2__)
  const __m128i quote_v = _mm_set1_epi8('"');
  const __m128i slash = _mm_set1_epi8('\\');
  const __m128i ctl = _mm_set1_epi8(0x1f);
  while (end - p >= 16) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    unsigned q = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, quote_v)));
    __m128i other = _mm_or_si128(_mm_cmpeq_epi8(x, slash), _mm_cmpeq_epi8(_mm_min_epu8(x, ctl), x));
    unsigned mask = q | static_cast<unsigned>(_mm_movemask_epi8(other));
    if (stop_at_non_ascii) mask |= static_cast<unsigned>(_mm_movemask_epi8(x));
    if (mask) {
      unsigned i = static_cast<unsigned>(__builtin_ctz(mask));
      quote = (q >> i) & 1;
      return p + i;
    }
    p += 16;
  }
#endif
  while (end - p >= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    unsigned i = first_special(w, stop_at_non_ascii ? ~std::uint64_t{0} : 0);
    p += i;
    if (i != 8) return p;
  }
  return p;
}

bool TextReader::parse_str(std::string_view& out) {
  const unsigned char* start = cur_;
  bool copied = false;
  bool non_ascii = false;
  for (;;) {
    const unsigned char* p = cur_;
    bool quote = false;
    for (;;) {
      p = scan_plain(p, end_, !non_ascii, quote);
      if (quote || p == end_) break;
      unsigned c = *p;
      if (c >= 0x80) {
        non_ascii = true;
        ++p;
        continue;
      }
      if (c == '"' || c == '\\' || c < 0x20) break;
      ++p;
    }
    cur_ = p;
    if (!quote && p == end_) return fail(kEofString);
    unsigned c = quote ? '"' : *p;
    if (c == '"') {
      const unsigned char* s;
      const unsigned char* e;
      if (!copied) {
        s = start;
        e = p;
      } else {
        scratch_.append(reinterpret_cast<const char*>(start), p - start);
        s = reinterpret_cast<const unsigned char*>(scratch_.data());
        e = s + scratch_.size();
      }
      ++cur_;
      if (non_ascii && !valid_utf8(s, e)) return fail(kInvalidCodePoint);
      out = std::string_view(reinterpret_cast<const char*>(s), e - s);
      return true;
    }
    if (c == '\\') {
      if (!copied) {
        scratch_.clear();
        copied = true;
      }
      scratch_.append(reinterpret_cast<const char*>(start), p - start);
      ++cur_;
      if (!parse_escape()) return false;
      start = cur_;
      continue;
    }
    ++cur_;
    return fail(kControlChar);
  }
}

bool TextReader::ignore_str() {
  for (;;) {
    bool quote;
    cur_ = scan_plain(cur_, end_, false, quote);
    while (cur_ != end_) {
      unsigned c = *cur_;
      if (c == '"' || c == '\\' || c < 0x20) break;
      ++cur_;
    }
    if (cur_ == end_) return fail(kEofString);
    unsigned c = *cur_;
    if (c == '"') {
      ++cur_;
      return true;
    }
    if (c == '\\') {
      ++cur_;
      if (cur_ == end_) return fail(kEofString);
      unsigned e = *cur_++;
      switch (e) {
        case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't': break;
        case 'u': {
          unsigned ignored;
          if (!decode_hex(ignored)) return false;
          break;
        }
        default: return fail(kInvalidEscape);
      }
      continue;
    }
    return fail(kControlChar);
  }
}

namespace {
bool to_double(const unsigned char* s, const unsigned char* e, bool positive, double& out, bool& overflow) {
  overflow = false;
  auto r = std::from_chars(reinterpret_cast<const char*>(s), reinterpret_cast<const char*>(e), out);
  if (r.ec == std::errc::result_out_of_range) {
    std::string copy(reinterpret_cast<const char*>(s), e - s);
    out = std::strtod(copy.c_str(), nullptr);
    if (std::isinf(out)) {
      overflow = true;
      return false;
    }
  }
  if (!positive) out = -out;
  return true;
}
}  // namespace

bool TextReader::parse_decimal_or_exponent(bool positive, const unsigned char* start, Number& out) {
  if (*cur_ == '.') {
    ++cur_;
    bool digit = false;
    while (cur_ != end_ && is_digit(*cur_)) {
      ++cur_;
      digit = true;
    }
    if (!digit) return peek_fail(cur_ == end_ ? kEofValue : kInvalidNumber);
  }
  if (cur_ != end_ && (*cur_ == 'e' || *cur_ == 'E')) {
    ++cur_;
    if (cur_ != end_ && (*cur_ == '+' || *cur_ == '-')) ++cur_;
    if (cur_ == end_) return fail(kEofValue);
    if (!is_digit(*cur_++)) return fail(kInvalidNumber);
    while (cur_ != end_ && is_digit(*cur_)) ++cur_;
  }
  bool overflow;
  out.kind = Kind::Float;
  if (!to_double(start, cur_, positive, out.f, overflow)) return fail(kNumberOutOfRange);
  return true;
}

bool TextReader::parse_number(bool positive, Number& out) {
  const unsigned char* start = cur_;
  if (cur_ == end_) return fail(kEofValue);
  unsigned c = *cur_++;
  std::uint64_t sig;
  if (c == '0') {
    if (cur_ != end_ && is_digit(*cur_)) return peek_fail(kInvalidNumber);
    sig = 0;
  } else if (c - '1' < 9) {
    sig = c - '0';
    constexpr std::uint64_t kMax = ~std::uint64_t{0};
    while (cur_ != end_ && is_digit(*cur_)) {
      unsigned d = *cur_ - '0';
      if (sig >= kMax / 10 && (sig > kMax / 10 || d > kMax % 10)) {
        // Too long for 64 bits: read as a floating-point number.
        while (cur_ != end_ && is_digit(*cur_)) ++cur_;
        if (cur_ != end_ && (*cur_ == '.' || *cur_ == 'e' || *cur_ == 'E'))
          return parse_decimal_or_exponent(positive, start, out);
        bool overflow;
        out.kind = Kind::Float;
        if (!to_double(start, cur_, positive, out.f, overflow)) return fail(kNumberOutOfRange);
        return true;
      }
      ++cur_;
      sig = sig * 10 + d;
    }
  } else {
    return fail(kInvalidNumber);
  }
  if (cur_ != end_ && (*cur_ == '.' || *cur_ == 'e' || *cur_ == 'E')) return parse_decimal_or_exponent(positive, start, out);
  if (positive) {
    out.kind = Kind::Unsigned;
    out.u = sig;
  } else if (sig == 0 || sig > (std::uint64_t{1} << 63)) {
    // -0 and values below the signed range are floating point.
    out.kind = Kind::Float;
    out.f = -static_cast<double>(sig);
  } else {
    out.kind = Kind::Signed;
    out.i = static_cast<std::int64_t>(0 - sig);
  }
  return true;
}

bool TextReader::ignore_number() {
  if (cur_ == end_) return fail(kInvalidNumber);
  unsigned c = *cur_++;
  if (c == '0') {
    if (cur_ != end_ && is_digit(*cur_)) return peek_fail(kInvalidNumber);
  } else if (c - '1' < 9) {
    while (cur_ != end_ && is_digit(*cur_)) ++cur_;
  } else {
    return fail(kInvalidNumber);
  }
  if (cur_ != end_ && *cur_ == '.') {
    ++cur_;
    bool digit = false;
    while (cur_ != end_ && is_digit(*cur_)) {
      ++cur_;
      digit = true;
    }
    if (!digit) return peek_fail(kInvalidNumber);
  }
  if (cur_ != end_ && (*cur_ == 'e' || *cur_ == 'E')) {
    ++cur_;
    if (cur_ != end_ && (*cur_ == '+' || *cur_ == '-')) ++cur_;
    if (cur_ == end_) return fail(kInvalidNumber);
    if (!is_digit(*cur_++)) return fail(kInvalidNumber);
    while (cur_ != end_ && is_digit(*cur_)) ++cur_;
  }
  return true;
}

bool TextReader::ignore_value() {
  frames_.clear();
  int enclosing = -1;
  for (;;) {
    int c = peek_ws();
    if (c < 0) return peek_fail(kEofValue);
    int frame = -1;
    switch (c) {
      case 'n': eat(); if (!parse_ident("ull")) return false; break;
      case 't': eat(); if (!parse_ident("rue")) return false; break;
      case 'f': eat(); if (!parse_ident("alse")) return false; break;
      case '-': eat(); if (!ignore_number()) return false; break;
      case '"': eat(); if (!ignore_str()) return false; break;
      case '[':
      case '{':
        if (enclosing >= 0) frames_.push_back(static_cast<unsigned char>(enclosing));
        enclosing = -1;
        eat();
        frame = c;
        break;
      default:
        if (is_digit(static_cast<unsigned>(c))) {
          if (!ignore_number()) return false;
          break;
        }
        return peek_fail(kExpectedValue);
    }
    bool accept_comma;
    if (frame >= 0) {
      accept_comma = false;
    } else if (enclosing >= 0) {
      frame = enclosing;
      enclosing = -1;
      accept_comma = true;
    } else if (!frames_.empty()) {
      frame = frames_.back();
      frames_.pop_back();
      accept_comma = true;
    } else {
      return true;
    }
    for (;;) {
      int n = peek_ws();
      if (n == ',' && accept_comma) {
        eat();
        break;
      }
      if ((n == ']' && frame == '[') || (n == '}' && frame == '{')) {
        eat();
        if (frames_.empty()) return true;
        frame = frames_.back();
        frames_.pop_back();
        accept_comma = true;
        continue;
      }
      if (n < 0) return peek_fail(frame == '[' ? kEofList : kEofObject);
      if (accept_comma) return peek_fail(frame == '[' ? kExpectedListCommaOrEnd : kExpectedObjectCommaOrEnd);
      break;
    }
    if (frame == '{') {
      int k = peek_ws();
      if (k == '"')
        eat();
      else if (k >= 0)
        return peek_fail(kKeyMustBeString);
      else
        return peek_fail(kEofObject);
      if (!ignore_str()) return false;
      int col = peek_ws();
      if (col == ':')
        eat();
      else if (col >= 0)
        return peek_fail(kExpectedColon);
      else
        return peek_fail(kEofObject);
    }
    enclosing = frame;
  }
}

bool TextReader::end() {
  if (peek_ws() >= 0) return peek_fail(kTrailingCharacters);
  return true;
}

bool TextReader::invalid_type(std::string_view expected) {
  std::string found;
  int c = peek();
  switch (c) {
    case 'n': eat(); if (!parse_ident("ull")) return false; found = "null"; break;
    case 't': eat(); if (!parse_ident("rue")) return false; found = msg::found_bool(true); break;
    case 'f': eat(); if (!parse_ident("alse")) return false; found = msg::found_bool(false); break;
    case '"': {
      eat();
      std::string_view s;
      if (!parse_str(s)) return false;
      found = msg::found_string(s);
      break;
    }
    case '[': found = "sequence"; break;
    case '{': found = "map"; break;
    default: {
      if (c == '-' || (c >= '0' && c <= '9')) {
        bool positive = c != '-';
        if (!positive) eat();
        Number n;
        if (!parse_number(positive, n)) return false;
        found = n.found_text();
        break;
      }
      return peek_fail(kExpectedValue);
    }
  }
  custom(msg::invalid_type(found, expected));
  return fix();
}





bool TextReader::end_array(bool report) {
  int c = peek_ws();
  if (c == ']') {
    eat();
    return true;
  }
  const char* m = kEofList;
  if (c == ',') {
    eat();
    m = peek_ws() == ']' ? kTrailingComma : kTrailingCharacters;
  } else if (c >= 0) {
    m = kTrailingCharacters;
  }
  if (!report) return false;
  return peek_fail(m);
}

template <class Tag>
bool TextReader::parse_tree_any(Tree<Tag>& out) {
  int c = peek_ws();
  if (c < 0) return peek_fail(kEofValue);
  switch (c) {
    case 'n': eat(); if (!parse_ident("ull")) return false; out = Tree<Tag>::null(); return true;
    case 't': eat(); if (!parse_ident("rue")) return false; out = Tree<Tag>::boolean(true); return true;
    case 'f': eat(); if (!parse_ident("alse")) return false; out = Tree<Tag>::boolean(false); return true;
    case '"': {
      eat();
      std::string_view s;
      if (!parse_str(s)) return false;
      out = Tree<Tag>::string(std::string(s));
      return true;
    }
    case '[': {
      if (!enter()) return false;
      eat();
      out = Tree<Tag>::array();
      bool first = true;
      bool ok = true;
      for (;;) {
        int r = next_element(first);
        if (r < 0) return false;
        if (r == 0) break;
        out.items().emplace_back();
        if (!parse_tree_any(out.items().back())) {
          ok = false;
          break;
        }
      }
      leave();
      if (!ok) return false;
      return end_array();
    }
    case '{': {
      if (!enter()) return false;
      eat();
      std::vector<typename Tree<Tag>::Member> members;
      bool first = true;
      for (;;) {
        int r = next_key(first);
        if (r < 0) return false;
        if (r == 0) break;
        std::string_view k;
        if (!parse_str(k)) return false;
        members.emplace_back(std::string(k), Tree<Tag>());
        if (!object_colon()) return false;
        if (!parse_tree_any(members.back().second)) return false;
      }
      leave();
      out = Tree<Tag>::object(std::move(members));
      return end_object();
    }
    default: break;
  }
  if (c == '-' || (c >= '0' && c <= '9')) {
    bool positive = c != '-';
    if (!positive) eat();
    Number n;
    if (!parse_number(positive, n)) return false;
    if (n.kind == Kind::Unsigned)
      out = Tree<Tag>::unsigned_integer(n.u);
    else if (n.kind == Kind::Signed)
      out = Tree<Tag>::integer(n.i);
    else
      out = Tree<Tag>::floating(n.f);
    return true;
  }
  return peek_fail(kExpectedValue);
}

bool TextReader::parse_tree(Value& out) { return parse_tree_any(out); }
bool TextReader::parse_tree(Content& out) { return parse_tree_any(out); }

}  // namespace zel::json
