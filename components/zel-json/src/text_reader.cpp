#include "zel/json/text_reader.hpp"

#include <algorithm>
#include <array>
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

inline bool is_digit(unsigned c) {
  return c - '0' < 10;
}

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

// Writes the UTF-8 form of `cp` at `d`, moving it past.
void put_utf8(char*& d, std::uint32_t cp) {
  if (cp < 0x80) {
    *d++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *d++ = static_cast<char>(0xc0 | (cp >> 6));
    *d++ = static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    *d++ = static_cast<char>(0xe0 | (cp >> 12));
    *d++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    *d++ = static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    *d++ = static_cast<char>(0xf0 | (cp >> 18));
    *d++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
    *d++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    *d++ = static_cast<char>(0x80 | (cp & 0x3f));
  }
}

int hex_value(unsigned c) {
  if (c - '0' < 10) return static_cast<int>(c - '0');
  c |= 0x20;
  if (c - 'a' < 6) return static_cast<int>(c - 'a' + 10);
  return -1;
}

} // namespace

std::string Number::found_text() const {
  switch (kind) {
  case Kind::Unsigned:
    return msg::found_unsigned(u);
  case Kind::Signed:
    return msg::found_signed(i);
  default:
    return msg::found_float(f);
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

bool TextReader::parse_unicode_escape(char*& d) {
  unsigned n;
  if (!decode_hex(n)) return false;
  if (n >= 0xdc00 && n <= 0xdfff) return fail(kLoneSurrogate);
  if (n < 0xd800 || n > 0xdbff) {
    put_utf8(d, n);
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
  put_utf8(d, (((n - 0xd800) << 10) | (n2 - 0xdc00)) + 0x10000);
  return true;
}

bool TextReader::parse_escape(char*& d) {
  if (cur_ == end_) return fail(kEofString);
  unsigned c = *cur_++;
  switch (c) {
  case '"':
    *d++ = '"';
    break;
  case '\\':
    *d++ = '\\';
    break;
  case '/':
    *d++ = '/';
    break;
  case 'b':
    *d++ = '\b';
    break;
  case 'f':
    *d++ = '\f';
    break;
  case 'n':
    *d++ = '\n';
    break;
  case 'r':
    *d++ = '\r';
    break;
  case 't':
    *d++ = '\t';
    break;
  case 'u':
    return parse_unicode_escape(d);
  default:
    return fail(kInvalidEscape);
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
} // namespace

// Skips ahead to the first byte that is '"', '\\', a control byte or (with
// `stop_at_non_ascii`) non-ASCII, sixteen bytes at a time where the target allows.
// `quote` tells whether the scan stopped at a '"' found by the wide scan (the byte need
// not be looked at again).
inline const unsigned char* scan_plain(const unsigned char* p, const unsigned char* end,
                                       bool stop_at_non_ascii, bool& quote) {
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

namespace {
// From `p`, the first byte that ends a run of plain string bytes: '"', '\\', a control
// byte, non-ASCII (while `stop_at_non_ascii`), or the end. `quote` as for scan_plain.
inline const unsigned char* plain_run(const unsigned char* p, const unsigned char* end,
                                      bool stop_at_non_ascii, bool& quote) {
  for (;;) {
    p = scan_plain(p, end, stop_at_non_ascii, quote);
    if (quote || p == end) return p;
    unsigned c = *p;
    if (c == '"' || c == '\\' || c < 0x20 || (c >= 0x80 && stop_at_non_ascii)) return p;
    ++p; // a plain byte of the last few, below the word scan's width
  }
}
} // namespace

namespace {
#if defined(__SSE2__)
// Bits of the sixteen bytes at `p`: `quotes` for '"', the result for '"', '\\' and control bytes.
inline unsigned special16(const unsigned char* p, unsigned& quotes, unsigned& high) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  quotes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('"'))));
  high = static_cast<unsigned>(_mm_movemask_epi8(x));
  const __m128i other = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\\')),
                                     _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(0x1f)), x));
  return quotes | static_cast<unsigned>(_mm_movemask_epi8(other));
}
#endif
} // namespace

bool TextReader::parse_str_to(std::string_view& out, std::string& buf) {
#if defined(__SSE2__)
  // Most strings are short and plain: the closing quote within sixteen bytes, nothing
  // special and nothing non-ASCII before it.
  if (end_ - cur_ >= 16) {
    unsigned quotes, high;
    const unsigned mask = special16(cur_, quotes, high) | high;
    if (mask & quotes & -mask) {
      const unsigned n = static_cast<unsigned>(__builtin_ctz(mask));
      out = std::string_view(reinterpret_cast<const char*>(cur_), n);
      cur_ += n + 1;
      return true;
    }
  }
#endif
  return parse_str_from(cur_, out, buf);
}

// The string from the current place on, its bytes before `p` known to be plain ASCII.
bool TextReader::parse_str_from(const unsigned char* p, std::string_view& out, std::string& buf) {
  const unsigned char* start = cur_;
  bool non_ascii = false;
  for (;;) {
    bool quote;
    p = plain_run(p, end_, !non_ascii, quote);
    if (quote) break;
    if (p == end_) {
      cur_ = p;
      return fail(kEofString);
    }
    unsigned c = *p;
    if (c == '"') break;
    if (c >= 0x80) {
      non_ascii = true;
      ++p;
      continue;
    }
    cur_ = p;
    if (c == '\\') return parse_escaped(start, out, buf, non_ascii);
    ++cur_;
    return fail(kControlChar);
  }
  cur_ = p + 1;
  if (non_ascii && !valid_utf8(start, p)) return fail(kInvalidCodePoint);
  out = std::string_view(reinterpret_cast<const char*>(start), p - start);
  return true;
}

namespace {
// The byte a one-byte escape stands for, by the byte after the backslash; 0 for none.
constexpr std::array<char, 256> kUnescape = [] {
  std::array<char, 256> t{};
  t['"'] = '"';
  t['\\'] = '\\';
  t['/'] = '/';
  t['b'] = '\b';
  t['f'] = '\f';
  t['n'] = '\n';
  t['r'] = '\r';
  t['t'] = '\t';
  return t;
}();
} // namespace

namespace {
// Sizes `s` for decoding into it: what it held stays, the rest is written
// before it is read, so it is not filled first.
void grow_unfilled(std::string& s, std::size_t size) {
  // (g++ 12's library may hand the callback the new capacity, so the size is
  // taken from here.)
  s.resize_and_overwrite(size, [size](char*, std::size_t) { return size; });
}
} // namespace

namespace {
// Grows `buf` for decoding the rest of a string from `from` on, with `d` (inside `buf`)
// where decoding stands: the rest as written bounds what it decodes to (escapes decode
// to fewer bytes than they take). Returns `d` in the grown buffer.
[[gnu::noinline]] char* grow_for_rest(std::string& buf, char* d, const unsigned char* from,
                                      const unsigned char* end) {
  const unsigned char* q = from;
  for (;;) {
    bool quote;
    q = plain_run(q, end, false, quote);
    if (quote || q == end || *q == '"') break;
    if (*q == '\\')
      q += end - q >= 2 ? 2 : 1;
    else
      ++q; // a control byte: the decoding stops there
  }
  const auto at = d - buf.data();
  grow_unfilled(buf, static_cast<std::size_t>(at + (q - from)) + 16);
  return buf.data() + at;
}
} // namespace

// A string with escapes, from its first backslash (at the current place), decoded into `buf`.
bool TextReader::parse_escaped(const unsigned char* start, std::string_view& out, std::string& buf,
                               bool non_ascii) {
  // Decoded through a pointer into `buf`. Each write is preceded by its own check of
  // sixteen bytes of room (a plain run is copied sixteen bytes at a time, an escape
  // writes at most four), so no way through the loop can reach one without it.
  // A first guess serves short strings; a longer one is sized once from the rest of it
  // as written, so the member holds little more than it needs. The places are kept in
  // locals (the reader's own is set where a failure or the end needs it).
  const unsigned char* const end = end_;
  const unsigned char* p = cur_;
  const auto head = static_cast<std::size_t>(p - start);
  grow_unfilled(buf, head + 64);
  char* d = buf.data();
  char* limit = d + buf.size();
  if (head <= 16 && end - start >= 16)
    std::memcpy(d, start, 16); // one whole copy; the bytes past the head are written again
  else
    std::memcpy(d, start, head);
  d += head;
  auto room = [&](const unsigned char* from) {
    if (limit - d >= 16) [[likely]]
      return;
    d = grow_for_rest(buf, d, from, end);
    limit = buf.data() + buf.size();
  };
  for (;;) {
    // At a backslash: the one-byte escapes here, \u escapes apart.
    room(p);
    if (end - p >= 2 && kUnescape[p[1]]) {
      *d++ = kUnescape[p[1]];
      p += 2;
    } else {
      cur_ = p + 1;
      if (!parse_escape(d)) return false;
      p = cur_;
    }
    // The plain run up to the next special byte, copied as it is scanned.
    bool at_special = false;
#if defined(__SSE2__)
    while (end - p >= 16) {
      room(p);
      unsigned quotes, high;
      unsigned mask = special16(p, quotes, high);
      if (!non_ascii) mask |= high;
      std::memcpy(d, p, 16);
      if (!mask) {
        p += 16;
        d += 16;
        continue;
      }
      const unsigned i = static_cast<unsigned>(__builtin_ctz(mask));
      p += i;
      d += i;
      if (*p < 0x80) {
        at_special = true;
        break;
      }
      non_ascii = true;
      ++p;
      ++d;
    }
#endif
    // The last few bytes, and runs the wide scan stopped in for non-ASCII.
    for (const unsigned char* run = p; !at_special;) {
      bool quote;
      p = plain_run(p, end, !non_ascii, quote);
      if (quote || p == end || *p < 0x80) {
        const auto n = static_cast<std::size_t>(p - run);
        if (limit - d < static_cast<std::ptrdiff_t>(n) + 16) {
          const auto at = d - buf.data();
          grow_unfilled(buf, static_cast<std::size_t>(at) + n + 16);
          d = buf.data() + at;
          limit = buf.data() + buf.size();
        }
        std::memcpy(d, run, n);
        d += n;
        break;
      }
      non_ascii = true;
      ++p;
    }
    if (p != end && *p == '"') {
      cur_ = p + 1;
      const auto n = static_cast<std::size_t>(d - buf.data());
      buf.resize(n);
      const auto* s = reinterpret_cast<const unsigned char*>(buf.data());
      if (non_ascii && !valid_utf8(s, s + n)) return fail(kInvalidCodePoint);
      out = std::string_view(buf.data(), n);
      return true;
    }
    if (p == end) {
      cur_ = p;
      return fail(kEofString);
    }
    if (*p != '\\') {
      cur_ = p + 1;
      return fail(kControlChar);
    }
  }
}

bool TextReader::parse_str(std::string_view& out) {
  return parse_str_to(out, scratch_);
}

namespace {
// A string shorter than sixteen bytes from `from`, only its own bytes read: two
// overlapping loads of eight, four or one byte.
inline void assign_small(std::string& out, const unsigned char* from, std::size_t n) {
  out.resize_and_overwrite(n, [from](char* to, std::size_t size) {
    if (size >= 8) {
      std::memcpy(to, from, 8);
      std::memcpy(to + size - 8, from + size - 8, 8);
    } else if (size >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + size - 4, from + size - 4, 4);
    } else if (size > 0) {
      to[0] = static_cast<char>(from[0]);
      to[size / 2] = static_cast<char>(from[size / 2]);
      to[size - 1] = static_cast<char>(from[size - 1]);
    }
    return size;
  });
}
} // namespace

// What parse_str_into does not take from its first look: a string with escapes,
// non-ASCII bytes or sixteen bytes and more, and strings near the end of the text.
bool TextReader::parse_str_into_rest(std::string& out) {
  const unsigned char* from = cur_;
#if defined(__SSE2__)
  if (end_ - cur_ >= 16) {
    // One whose first special byte is a backslash is decoded straight into `out`.
    unsigned quotes, high;
    const unsigned mask = special16(cur_, quotes, high) | high;
    const unsigned n = mask ? static_cast<unsigned>(__builtin_ctz(mask)) : 16;
    std::string_view s;
    if (n < 16 && from[n] == '\\') {
      cur_ += n;
      return parse_escaped(from, s, out, false);
    }
    // Plain up to `n`: the scan goes on from there.
    if (!parse_str_from(from + n, s, out)) return false;
    if (s.data() != out.data()) out.assign(s.data(), s.size());
    return true;
  }
  if (end_ - begin_ >= 16) {
    // Near the end of the text (the last value of a document): the sixteen bytes that
    // end the text, those before the current place shifted out.
    const auto left = static_cast<unsigned>(end_ - cur_);
    unsigned quotes, high;
    unsigned mask = special16(end_ - 16, quotes, high) | high;
    mask >>= 16 - left;
    quotes >>= 16 - left;
    if (mask & quotes & -mask) {
      const unsigned n = static_cast<unsigned>(__builtin_ctz(mask));
      // The string's bytes moved to the front of sixteen through a buffer twice that
      // size, then stored whole (as parse_str_into does).
      alignas(16) unsigned char last[32];
      _mm_store_si128(reinterpret_cast<__m128i*>(last),
                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(end_ - 16)));
      _mm_store_si128(reinterpret_cast<__m128i*>(last + 16), _mm_setzero_si128());
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(last + (16 - left)));
      out.resize_and_overwrite(n, [x](char* to, std::size_t size) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), x);
        return size;
      });
      cur_ += n + 1;
      return true;
    }
  } else
#endif
  {
    // A text shorter than sixteen bytes, byte by byte.
    const unsigned char* p = cur_;
    while (p != end_ && *p != '"' && *p != '\\' && *p >= 0x20 && *p < 0x80)
      ++p;
    if (p != end_ && *p == '"') {
      assign_small(out, from, static_cast<std::size_t>(p - cur_));
      cur_ = p + 1;
      return true;
    }
  }
  std::string_view s;
  if (!parse_str_to(s, out)) return false;
  if (s.data() != out.data()) out.assign(s.data(), s.size());
  return true;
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
      case '"':
      case '\\':
      case '/':
      case 'b':
      case 'f':
      case 'n':
      case 'r':
      case 't':
        break;
      case 'u': {
        unsigned ignored;
        if (!decode_hex(ignored)) return false;
        break;
      }
      default:
        return fail(kInvalidEscape);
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
} // namespace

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
    while (cur_ != end_ && is_digit(*cur_))
      ++cur_;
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
        while (cur_ != end_ && is_digit(*cur_))
          ++cur_;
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
  if (cur_ != end_ && (*cur_ == '.' || *cur_ == 'e' || *cur_ == 'E'))
    return parse_decimal_or_exponent(positive, start, out);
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
    while (cur_ != end_ && is_digit(*cur_))
      ++cur_;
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
    while (cur_ != end_ && is_digit(*cur_))
      ++cur_;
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
    case 'n':
      eat();
      if (!parse_ident("ull")) return false;
      break;
    case 't':
      eat();
      if (!parse_ident("rue")) return false;
      break;
    case 'f':
      eat();
      if (!parse_ident("alse")) return false;
      break;
    case '-':
      eat();
      if (!ignore_number()) return false;
      break;
    case '"':
      eat();
      if (!ignore_str()) return false;
      break;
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
  case 'n':
    eat();
    if (!parse_ident("ull")) return false;
    found = "null";
    break;
  case 't':
    eat();
    if (!parse_ident("rue")) return false;
    found = msg::found_bool(true);
    break;
  case 'f':
    eat();
    if (!parse_ident("alse")) return false;
    found = msg::found_bool(false);
    break;
  case '"': {
    eat();
    std::string_view s;
    if (!parse_str(s)) return false;
    found = msg::found_string(s);
    break;
  }
  case '[':
    found = "sequence";
    break;
  case '{':
    found = "map";
    break;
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

template <class Tag> bool TextReader::parse_tree_any(Tree<Tag>& out) {
  int c = peek_ws();
  if (c < 0) return peek_fail(kEofValue);
  switch (c) {
  case 'n':
    eat();
    if (!parse_ident("ull")) return false;
    out = Tree<Tag>::null();
    return true;
  case 't':
    eat();
    if (!parse_ident("rue")) return false;
    out = Tree<Tag>::boolean(true);
    return true;
  case 'f':
    eat();
    if (!parse_ident("alse")) return false;
    out = Tree<Tag>::boolean(false);
    return true;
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
  default:
    break;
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

bool TextReader::parse_tree(Value& out) {
  return parse_tree_any(out);
}
bool TextReader::parse_tree(Content& out) {
  return parse_tree_any(out);
}

} // namespace zel::json
