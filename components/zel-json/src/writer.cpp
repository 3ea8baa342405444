#include "zel/json/writer.hpp"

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
  for (; i < n; ++i)
    if (kEscape[static_cast<unsigned char>(p[i])] != 0) return i;
  return n;
}
} // namespace

void append_quoted(std::string& out, std::string_view s) {
  const std::size_t at = out.size();
  std::size_t plain = plain_length(s.data(), s.size());
  if (plain == s.size()) {
    // The common case: the quotes and the text in one step. (The size the
    // callback is given can be the new capacity with g++ 12's library, so
    // the length is taken from here.)
    const std::size_t total = at + s.size() + 2;
    out.resize_and_overwrite(total, [&](char* d, std::size_t) {
      d[at] = '"';
      std::memcpy(d + at + 1, s.data(), s.size());
      d[total - 1] = '"';
      return total;
    });
    return;
  }
  out.reserve(at + s.size() + 8);
  out.push_back('"');
  const char* p = s.data();
  const char* end = p + s.size();
  for (;;) {
    out.append(p, plain);
    p += plain;
    if (p == end) break;
    const auto c = static_cast<unsigned char>(*p++);
    const char e = kEscape[c];
    if (e == 'u') {
      const char u[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
      out.append(u, sizeof u);
    } else {
      const char two[] = {'\\', e};
      out.append(two, sizeof two);
    }
    plain = plain_length(p, static_cast<std::size_t>(end - p));
  }
  out.push_back('"');
}

namespace {
// A number with at most eight decimals between 1e-4 and 1e15 (a cost, a
// share), written without the general shortest-digits search: the fewest
// decimals d whose nearest m / 10^d reads back as `v` are its shortest
// digits. Below 2^50 the scaled value is within 1/16 of a*10^d, so the
// nearest integer is found exactly whenever one reads back. False when
// there is none.
bool append_few_decimals(std::string& out, double v) {
  const double a = std::fabs(v);
  if (!(a >= 1e-4 && a < 1e15)) return false;
  static constexpr double kPow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  static constexpr std::uint64_t kIntPow10[] = {1,      10,      100,      1000,     10000,
                                                100000, 1000000, 10000000, 100000000};
  for (int d = 0; d <= 8; ++d) {
    const double scaled = a * kPow10[d];
    if (scaled >= 0x1p50) return false;
    const auto m = static_cast<std::uint64_t>(scaled + 0.5);
    if (static_cast<double>(m) / kPow10[d] != a) continue;
    char buf[40];
    char* p = buf;
    if (v < 0) *p++ = '-';
    p = std::to_chars(p, buf + sizeof buf, m / kIntPow10[d]).ptr;
    *p++ = '.';
    if (d == 0) {
      *p++ = '0';
    } else {
      std::uint64_t fraction = m % kIntPow10[d];
      for (int i = d - 1; i >= 0; --i) {
        p[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
      }
      p += d;
    }
    out.append(buf, p);
    return true;
  }
  return false;
}
} // namespace

void append_double(std::string& out, double v) {
  if (v == 0) {
    out.append(std::signbit(v) ? "-0.0" : "0.0");
    return;
  }
  if (append_few_decimals(out, v)) return;
  char buf[40];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  const char* p = buf;
  const char* end = res.ptr;
  if (*p == '-') {
    out.push_back('-');
    ++p;
  }
  // Digits without the point, and the decimal exponent of the first digit.
  char digits[24];
  int length = 0;
  for (; p != end && *p != 'e'; ++p)
    if (*p != '.') digits[length++] = *p;
  int exp = 0;
  std::from_chars(p + 1 + (p[1] == '+'), end, exp);
  int kk = exp + 1; // 10^(kk-1) <= v < 10^kk
  if (length <= kk && kk <= 16) {
    out.append(digits, length);
    out.append(kk - length, '0');
    out.append(".0");
  } else if (0 < kk && kk <= 16) {
    out.append(digits, kk);
    out.push_back('.');
    out.append(digits + kk, length - kk);
  } else if (-5 < kk && kk <= 0) {
    out.append("0.");
    out.append(-kk, '0');
    out.append(digits, length);
  } else {
    out.push_back(digits[0]);
    if (length > 1) {
      out.push_back('.');
      out.append(digits + 1, length - 1);
    }
    out.push_back('e');
    char eb[8];
    auto r = std::to_chars(eb, eb + 8, kk - 1);
    out.append(eb, r.ptr);
  }
}

void Writer::newline_indent() {
  out_.push_back('\n');
  out_.append(has_member_.size() * 2, ' ');
}

void Writer::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (has_member_.empty()) return;
  if (has_member_.back()) out_.push_back(',');
  has_member_.back() = 1;
  if (pretty_) newline_indent();
}

void Writer::written_key(std::string_view comma_quoted_colon) {
  bool comma = false;
  if (!has_member_.empty()) {
    comma = has_member_.back() != 0;
    has_member_.back() = 1;
  }
  after_key_ = true;
  if (!pretty_) {
    out_.append(comma ? comma_quoted_colon : comma_quoted_colon.substr(1));
    return;
  }
  if (comma) out_.push_back(',');
  newline_indent();
  out_.append(comma_quoted_colon.substr(1, comma_quoted_colon.size() - 2));
  out_.append(": ");
}

void Writer::key(std::string_view k) {
  if (!has_member_.empty()) {
    if (has_member_.back()) out_.push_back(',');
    has_member_.back() = 1;
  }
  if (pretty_) newline_indent();
  append_quoted(out_, k);
  out_.append(pretty_ ? ": " : ":");
  after_key_ = true;
}

void Writer::begin_object() {
  before_value();
  out_.push_back('{');
  has_member_.push_back(0);
}

void Writer::end_object() {
  if (has_member_.empty()) return; // unbalanced call: nothing is open
  bool had = has_member_.back();
  has_member_.pop_back();
  if (pretty_ && had) newline_indent();
  out_.push_back('}');
}

void Writer::begin_array() {
  before_value();
  out_.push_back('[');
  has_member_.push_back(0);
}

void Writer::end_array() {
  if (has_member_.empty()) return; // unbalanced call: nothing is open
  bool had = has_member_.back();
  has_member_.pop_back();
  if (pretty_ && had) newline_indent();
  out_.push_back(']');
}

void Writer::null() {
  before_value();
  out_.append("null");
}

void Writer::boolean(bool v) {
  before_value();
  out_.append(v ? "true" : "false");
}

void Writer::integer(std::int64_t v) {
  before_value();
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out_.append(buf, r.ptr);
}

void Writer::unsigned_integer(std::uint64_t v) {
  before_value();
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out_.append(buf, r.ptr);
}

void Writer::number(double v) {
  before_value();
  if (!std::isfinite(v)) {
    out_.append("null");
    return;
  }
  append_double(out_, v);
}

void Writer::string(std::string_view s) {
  before_value();
  append_quoted(out_, s);
}

} // namespace zel::json
