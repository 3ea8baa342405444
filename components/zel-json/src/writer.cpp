#include "zel/json/writer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zel::json {

namespace {
constexpr char kHex[] = "0123456789abcdef";

// Escape table: 0 = copy, otherwise the letter after the backslash ('u' for \u00XX).
constexpr auto kEscape = [] {
  std::array<char, 256> t{};
  for (int c = 0; c < 0x20; ++c)
    t[c] = 'u';
  t['\b'] = 'b';
  t['\t'] = 't';
  t['\n'] = 'n';
  t['\f'] = 'f';
  t['\r'] = 'r';
  t['"'] = '"';
  t['\\'] = '\\';
  return t;
}();

// Appends at most `most` bytes that `fill` writes at the end of `out`,
// returning how many it wrote: one check of the spare room in place of an
// out-of-line append for each piece. Near the end of the room the bytes are
// made aside first, so that a text reserved at its exact size (the size of
// the last one) is not copied again for an upper bound it does not reach.
[[gnu::noinline]] void grow(std::string& out, std::size_t size) {
  out.reserve(std::max(size, 2 * out.capacity()));
}

template <class Fill>
[[gnu::always_inline]] inline void append_with(std::string& out, std::size_t most, Fill&& fill) {
  const std::size_t at = out.size();
  constexpr std::size_t kAside = 128;
  if (out.capacity() - at < most) [[unlikely]] {
    if (most <= kAside) {
      char aside[kAside];
      out.append(aside, fill(aside));
      return;
    }
    grow(out, at + most);
  }
  // The room is there: the string's own growing path is left out of the
  // code that writes every value.
  if (out.capacity() - at < most) __builtin_unreachable();
  // The size the callback is given can be the new capacity with g++ 12's
  // library, so the length is taken from here.
  out.resize_and_overwrite(at + most, [&](char* d, std::size_t) noexcept { return at + fill(d + at); });
}

// Copies a short piece (a key, a date, a name) with two overlapping moves of
// fixed size, which compile to plain loads and stores; longer ones go to memcpy.
[[gnu::always_inline]] inline void copy_bytes(char* d, const char* s, std::size_t n) {
  if (n >= 16 && n <= 32) {
    std::memcpy(d, s, 16);
    std::memcpy(d + n - 16, s + n - 16, 16);
  } else if (n >= 8 && n < 16) {
    std::memcpy(d, s, 8);
    std::memcpy(d + n - 8, s + n - 8, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(d, s, 4);
    std::memcpy(d + n - 4, s + n - 4, 4);
  } else if (n < 4) {
    for (std::size_t i = 0; i < n; ++i)
      d[i] = s[i];
  } else {
    std::memcpy(d, s, n);
  }
}

[[gnu::always_inline]] inline void append_bytes(std::string& out, std::string_view bytes) {
  append_with(out, bytes.size(), [&](char* d) {
    copy_bytes(d, bytes.data(), bytes.size());
    return bytes.size();
  });
}

// Two decimal digits for each number below 100.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> t{};
  for (int i = 0; i < 100; ++i) {
    t[2 * i] = static_cast<char>('0' + i / 10);
    t[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return t;
}();

// The decimal digits of `v` at `p`, two at a time from the end; the end of
// them. The length comes from the highest set bit (log10 2 is about
// 1233 / 4096) corrected by one comparison.
char* write_unsigned(char* p, std::uint64_t v) {
  static constexpr std::uint64_t kPow10[] = {1ull,
                                             10ull,
                                             100ull,
                                             1000ull,
                                             10000ull,
                                             100000ull,
                                             1000000ull,
                                             10000000ull,
                                             100000000ull,
                                             1000000000ull,
                                             10000000000ull,
                                             100000000000ull,
                                             1000000000000ull,
                                             10000000000000ull,
                                             100000000000000ull,
                                             1000000000000000ull,
                                             10000000000000000ull,
                                             100000000000000000ull,
                                             1000000000000000000ull,
                                             10000000000000000000ull};
  const int approx = (64 - __builtin_clzll(v | 1)) * 1233 >> 12;
  const int length = approx - (v < kPow10[approx]) + 1 + (v == 0);
  char* end = p + length;
  char* q = end;
  // Pairs in 32-bit arithmetic once the rest fits (most counts do from the
  // start): a division by 100 is then a shorter multiply.
  while (v > 0xffffffffu) {
    const auto pair = static_cast<std::size_t>(v % 100) * 2;
    v /= 100;
    q -= 2;
    std::memcpy(q, kDigitPairs.data() + pair, 2);
  }
  auto rest = static_cast<std::uint32_t>(v);
  while (rest >= 100) {
    const std::uint32_t pair = rest % 100 * 2;
    rest /= 100;
    q -= 2;
    std::memcpy(q, kDigitPairs.data() + pair, 2);
  }
  if (rest >= 10) {
    std::memcpy(q - 2, kDigitPairs.data() + rest * 2, 2);
  } else {
    q[-1] = static_cast<char>('0' + rest);
  }
  return end;
}

char* write_signed(char* p, std::int64_t v) {
  if (v >= 0) return write_unsigned(p, static_cast<std::uint64_t>(v));
  *p++ = '-';
  return write_unsigned(p, ~static_cast<std::uint64_t>(v) + 1);
}
} // namespace

namespace {
// How many bytes from the start of `p` need no escape: 16 at a time where
// the machine has SSE2, the rest by the table.
std::size_t plain_length(const char* p, std::size_t n) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i last_control = _mm_set1_epi8(0x1f);
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    // A byte at most 0x1f is its own maximum with 0x1f.
    const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(v, last_control), last_control);
    const __m128i hit =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)), control);
    if (const int mask = _mm_movemask_epi8(hit)) return i + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#endif
  // Eight at a time in a word (short keys and values, and the tail): a byte
  // is flagged when it is a quote, a backslash or below 0x20; the byte-wise
  // loop below then finds which.
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  auto flagged = [p](std::size_t at) {
    std::uint64_t x;
    std::memcpy(&x, p + at, sizeof x);
    const std::uint64_t quote = x ^ (kOnes * '"');
    const std::uint64_t backslash = x ^ (kOnes * '\\');
    return ((((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash) | ((x - kOnes * 0x20) & ~x)) &
            kHighs) != 0;
  };
  for (; i + 8 <= n; i += 8)
    if (flagged(i)) break;
  // The last few bytes of a text of eight or more: the word that ends it.
  if (i < n && n >= 8 && i + 8 > n && !flagged(n - 8)) return n;
  for (; i < n; ++i)
    if (kEscape[static_cast<unsigned char>(p[i])] != 0) return i;
  return n;
}
} // namespace

namespace {
// The quoted text of `s`, after `lead` when it is not 0 (the comma before a
// value).
[[gnu::flatten]] void append_quoted_after(std::string& out, char lead, std::string_view s) {
  std::size_t plain = plain_length(s.data(), s.size());
  if (plain == s.size()) {
    // The common case: the comma, the quotes and the text in one step.
    append_with(out, s.size() + 3, [&](char* d) {
      char* p = d;
      if (lead != 0) *p++ = lead;
      *p++ = '"';
      copy_bytes(p, s.data(), s.size());
      p += s.size();
      *p++ = '"';
      return static_cast<std::size_t>(p - d);
    });
    return;
  }
  out.reserve(out.size() + s.size() + 9);
  if (lead != 0) out.push_back(lead);
  out.push_back('"');
  const char* p = s.data();
  const char* end = p + s.size();
  for (;;) {
    append_bytes(out, std::string_view(p, plain));
    p += plain;
    if (p == end) break;
    const auto c = static_cast<unsigned char>(*p++);
    const char e = kEscape[c];
    if (e == 'u') {
      const char u[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
      append_bytes(out, std::string_view(u, sizeof u));
    } else {
      const char two[] = {'\\', e};
      append_bytes(out, std::string_view(two, sizeof two));
    }
    plain = plain_length(p, static_cast<std::size_t>(end - p));
  }
  out.push_back('"');
}
} // namespace

void append_quoted(std::string& out, std::string_view s) {
  append_quoted_after(out, 0, s);
}

std::string quoted(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  append_quoted(out, s);
  return out;
}

namespace {
// The longest text a finite double takes here ("-1.2345678901234567e-308"
// and "-0.0000" followed by 17 digits are 24 bytes).
constexpr std::size_t kDoubleRoom = 32;

// A number with at most eight decimals between 1e-4 and 1e15 (a cost, a
// share), written without the general shortest-digits search: the fewest
// decimals d whose nearest m / 10^d reads back as `v` are its shortest
// digits. Below 2^50 the scaled value is within 1/16 of a*10^d, so the
// nearest integer is found exactly whenever one reads back. Null when
// there is none.
char* write_few_decimals(char* p, double v) {
  const double a = std::fabs(v);
  if (!(a >= 1e-4 && a < 1e15)) return nullptr;
  static constexpr double kPow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  static constexpr std::uint64_t kIntPow10[] = {1,      10,      100,      1000,     10000,
                                                100000, 1000000, 10000000, 100000000};
  for (int d = 0; d <= 8; ++d) {
    const double scaled = a * kPow10[d];
    if (scaled >= 0x1p50) return nullptr;
    const auto m = static_cast<std::uint64_t>(scaled + 0.5);
    if (static_cast<double>(m) / kPow10[d] != a) continue;
    if (v < 0) *p++ = '-';
    p = write_unsigned(p, m / kIntPow10[d]);
    *p++ = '.';
    if (d == 0) {
      *p++ = '0';
    } else {
      // The d decimals with their leading zeros, two at a time from the end.
      auto fraction = static_cast<std::uint32_t>(m % kIntPow10[d]);
      char* q = p + d;
      for (; q - p >= 2; fraction /= 100) {
        q -= 2;
        std::memcpy(q, kDigitPairs.data() + fraction % 100 * 2, 2);
      }
      if (q > p) *p = static_cast<char>('0' + fraction);
      p += d;
    }
    return p;
  }
  return nullptr;
}

// The shortest round-trip text of a finite double at `p`; the end of it.
char* write_double(char* p, double v) {
  if (v == 0) {
    const std::string_view zero = std::signbit(v) ? "-0.0" : "0.0";
    std::memcpy(p, zero.data(), zero.size());
    return p + zero.size();
  }
  if (char* end = write_few_decimals(p, v)) return end;
  char buf[40];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  const char* q = buf;
  const char* end = res.ptr;
  if (*q == '-') {
    *p++ = '-';
    ++q;
  }
  // Digits without the point, and the decimal exponent of the first digit.
  char digits[24];
  int length = 0;
  for (; q != end && *q != 'e'; ++q)
    if (*q != '.') digits[length++] = *q;
  int exp = 0;
  std::from_chars(q + 1 + (q[1] == '+'), end, exp);
  const int kk = exp + 1; // 10^(kk-1) <= v < 10^kk
  auto put = [&p](const char* from, int n) {
    std::memcpy(p, from, static_cast<std::size_t>(n));
    p += n;
  };
  if (length <= kk && kk <= 16) {
    put(digits, length);
    std::memset(p, '0', static_cast<std::size_t>(kk - length));
    p += kk - length;
    put(".0", 2);
  } else if (0 < kk && kk <= 16) {
    put(digits, kk);
    *p++ = '.';
    put(digits + kk, length - kk);
  } else if (-5 < kk && kk <= 0) {
    put("0.", 2);
    std::memset(p, '0', static_cast<std::size_t>(-kk));
    p += -kk;
    put(digits, length);
  } else {
    *p++ = digits[0];
    if (length > 1) {
      *p++ = '.';
      put(digits + 1, length - 1);
    }
    *p++ = 'e';
    p = std::to_chars(p, p + 8, kk - 1).ptr;
  }
  return p;
}
} // namespace

void append_double(std::string& out, double v) {
  append_with(out, kDoubleRoom, [v](char* d) { return static_cast<std::size_t>(write_double(d, v) - d); });
}

void Writer::newline_indent() {
  out_.push_back('\n');
  out_.append(has_member_.size() * 2, ' ');
}

// Pretty output writes the separator and the indent before a value here;
// compact output is told whether a comma goes first, so that the caller
// writes it with the value in one step.
// Whether the next member or element of the open container needs a comma
// before it; the container holds one from now on.
inline bool Writer::take_comma() {
  if (has_member_.empty()) return false;
  const bool comma = has_member_.back() != 0;
  has_member_.back() = 1;
  return comma;
}

inline bool Writer::comma_before_value() {
  if (after_key_) {
    after_key_ = false;
    return false;
  }
  if (has_member_.empty()) return false;
  const bool comma = take_comma();
  if (!pretty_) return comma;
  if (comma) out_.push_back(',');
  newline_indent();
  return false;
}

// A value of fixed text (a bracket, a literal) after its comma, if any.
inline void Writer::value_text(std::string_view text) {
  const bool comma = comma_before_value();
  append_with(out_, text.size() + 1, [&](char* d) {
    char* p = d;
    if (comma) *p++ = ',';
    copy_bytes(p, text.data(), text.size());
    return static_cast<std::size_t>(p + text.size() - d);
  });
}

[[gnu::flatten]] void Writer::written_key(std::string_view comma_quoted_colon) {
  const bool comma = take_comma();
  after_key_ = true;
  if (!pretty_) {
    append_bytes(out_, comma ? comma_quoted_colon : comma_quoted_colon.substr(1));
    return;
  }
  if (comma) out_.push_back(',');
  newline_indent();
  append_bytes(out_, comma_quoted_colon.substr(1, comma_quoted_colon.size() - 2));
  append_bytes(out_, ": ");
}

// The key of a member written in one step with its value (compact output):
// with its comma when the object already holds a member.
inline std::string_view Writer::member_key(std::string_view comma_quoted_colon) {
  return take_comma() ? comma_quoted_colon : comma_quoted_colon.substr(1);
}

inline void Writer::member_text(std::string_view comma_quoted_colon, std::string_view text) {
  const std::string_view key = member_key(comma_quoted_colon);
  append_with(out_, key.size() + text.size(), [&](char* d) {
    copy_bytes(d, key.data(), key.size());
    copy_bytes(d + key.size(), text.data(), text.size());
    return key.size() + text.size();
  });
}

[[gnu::flatten]] void Writer::string_member(std::string_view comma_quoted_colon, std::string_view s) {
  if (pretty_ || plain_length(s.data(), s.size()) != s.size()) {
    written_key(comma_quoted_colon);
    string(s);
    return;
  }
  const std::string_view key = member_key(comma_quoted_colon);
  append_with(out_, key.size() + s.size() + 2, [&](char* d) {
    char* p = d;
    copy_bytes(p, key.data(), key.size());
    p += key.size();
    *p++ = '"';
    copy_bytes(p, s.data(), s.size());
    p += s.size();
    *p++ = '"';
    return static_cast<std::size_t>(p - d);
  });
}

[[gnu::flatten]] void Writer::unsigned_member(std::string_view comma_quoted_colon, std::uint64_t v) {
  if (pretty_) {
    written_key(comma_quoted_colon);
    unsigned_integer(v);
    return;
  }
  const std::string_view key = member_key(comma_quoted_colon);
  append_with(out_, key.size() + 20, [&](char* d) {
    copy_bytes(d, key.data(), key.size());
    return static_cast<std::size_t>(write_unsigned(d + key.size(), v) - d);
  });
}

[[gnu::flatten]] void Writer::boolean_member(std::string_view comma_quoted_colon, bool v) {
  if (pretty_) {
    written_key(comma_quoted_colon);
    boolean(v);
    return;
  }
  member_text(comma_quoted_colon, v ? "true" : "false");
}

[[gnu::flatten]] void Writer::null_member(std::string_view comma_quoted_colon) {
  if (pretty_) {
    written_key(comma_quoted_colon);
    null();
    return;
  }
  member_text(comma_quoted_colon, "null");
}

void Writer::key(std::string_view k) {
  char lead = take_comma() ? ',' : 0;
  if (pretty_) {
    if (lead != 0) out_.push_back(lead);
    lead = 0;
    newline_indent();
  }
  append_quoted_after(out_, lead, k);
  append_bytes(out_, pretty_ ? ": " : ":");
  after_key_ = true;
}

[[gnu::flatten]] void Writer::begin_object() {
  value_text("{");
  has_member_.push_back(0);
}

void Writer::end_object() {
  if (has_member_.empty()) return; // unbalanced call: nothing is open
  bool had = has_member_.back();
  has_member_.pop_back();
  if (pretty_ && had) newline_indent();
  out_.push_back('}');
}

[[gnu::flatten]] void Writer::begin_array() {
  value_text("[");
  has_member_.push_back(0);
}

void Writer::end_array() {
  if (has_member_.empty()) return; // unbalanced call: nothing is open
  bool had = has_member_.back();
  has_member_.pop_back();
  if (pretty_ && had) newline_indent();
  out_.push_back(']');
}

[[gnu::flatten]] void Writer::null() {
  value_text("null");
}

[[gnu::flatten]] void Writer::boolean(bool v) {
  value_text(v ? "true" : "false");
}

[[gnu::flatten]] void Writer::integer(std::int64_t v) {
  const bool comma = comma_before_value();
  append_with(out_, 21, [&](char* d) {
    char* p = d;
    if (comma) *p++ = ',';
    return static_cast<std::size_t>(write_signed(p, v) - d);
  });
}

[[gnu::flatten]] void Writer::unsigned_integer(std::uint64_t v) {
  const bool comma = comma_before_value();
  append_with(out_, 21, [&](char* d) {
    char* p = d;
    if (comma) *p++ = ',';
    return static_cast<std::size_t>(write_unsigned(p, v) - d);
  });
}

[[gnu::flatten]] void Writer::number(double v) {
  if (!std::isfinite(v)) {
    null();
    return;
  }
  const bool comma = comma_before_value();
  append_with(out_, kDoubleRoom + 1, [&](char* d) {
    char* p = d;
    if (comma) *p++ = ',';
    return static_cast<std::size_t>(write_double(p, v) - d);
  });
}

[[gnu::flatten]] void Writer::string(std::string_view s) {
  const bool comma = comma_before_value();
  append_quoted_after(out_, comma ? ',' : 0, s);
}

} // namespace zel::json
