#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "zel/json/codec.hpp"

namespace zel::json {
namespace {

std::string f64(double v) {
  std::string s;
  append_double(s, v);
  return s;
}

TEST(Writer, FloatsInShortestRoundTripFormWithPointZero) {
  EXPECT_EQ(f64(1.0), "1.0");
  EXPECT_EQ(f64(-0.0), "-0.0");
  EXPECT_EQ(f64(0.1), "0.1");
  EXPECT_EQ(f64(1234.5), "1234.5");
  EXPECT_EQ(f64(1e15), "1000000000000000.0");
  EXPECT_EQ(f64(1e16), "1e16");
  EXPECT_EQ(f64(1.5e300), "1.5e300");
  EXPECT_EQ(f64(0.0001), "0.0001");
  EXPECT_EQ(f64(0.00001), "0.00001");
  EXPECT_EQ(f64(1e-6), "1e-6");
  EXPECT_EQ(f64(1.25e-7), "1.25e-7");
  EXPECT_EQ(f64(18446744073709551616.0), "1.8446744073709552e19");
  EXPECT_EQ(to_compact_text(std::numeric_limits<double>::infinity()), "null");
}

// Integers are written two digits at a time after their length is worked out:
// every length boundary, as std::to_chars writes it.
TEST(Writer, IntegersAtEveryLengthBoundaryAsToCharsWritesThem) {
  auto expected = [](auto v) {
    char buf[24];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
  };
  std::vector<std::uint64_t> values = {0, 1, 9, std::numeric_limits<std::uint64_t>::max()};
  for (std::uint64_t p = 1; p <= 10000000000000000000ull / 10; p *= 10)
    for (const std::uint64_t v : {p * 10 - 1, p * 10, p * 10 + 1, p * 5})
      values.push_back(v);
  for (int bit = 0; bit < 64; ++bit)
    values.push_back(std::uint64_t{1} << bit);
  for (const std::uint64_t v : values) {
    std::string out;
    Writer(out).unsigned_integer(v);
    EXPECT_EQ(out, expected(v));
    const auto s = static_cast<std::int64_t>(v);
    out.clear();
    Writer(out).integer(s);
    EXPECT_EQ(out, expected(s));
  }
}

TEST(Writer, EscapesOnlyWhatJsonNeeds) {
  std::string s;
  append_quoted(s, std::string("q\" b\\ \b\f\n\r\t \x01\x1f / \x7f \xc3\xa9"));
  EXPECT_EQ(s, "\"q\\\" b\\\\ \\b\\f\\n\\r\\t \\u0001\\u001f / \x7f \xc3\xa9\"");
}

// Numbers with few decimals take a short path; it writes exactly what the
// general shortest-digits path writes, checked here against that path's
// steps (digits from std::to_chars, then the same layout rules).
TEST(Writer, FloatsWithFewDecimalsAreWrittenAsTheGeneralPathWritesThem) {
  auto general = [](double v) {
    std::string out;
    char buf[40];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    const char* p = buf;
    if (*p == '-') {
      out.push_back('-');
      ++p;
    }
    std::string digits;
    for (; p != res.ptr && *p != 'e'; ++p)
      if (*p != '.') digits.push_back(*p);
    const int kk = std::stoi(std::string(p + 1, static_cast<const char*>(res.ptr))) + 1;
    const int length = static_cast<int>(digits.size());
    if (length <= kk && kk <= 16) return out + digits + std::string(kk - length, '0') + ".0";
    if (0 < kk && kk <= 16) return out + digits.substr(0, kk) + "." + digits.substr(kk);
    if (-5 < kk && kk <= 0) return out + "0." + std::string(-kk, '0') + digits;
    out += digits.substr(0, 1);
    if (length > 1) out += "." + digits.substr(1);
    return out + "e" + std::to_string(kk - 1);
  };
  std::vector<double> values = {0.1,
                                0.2,
                                0.3,
                                1.1,
                                2.675,
                                42.5044,
                                34.1904,
                                0.0001,
                                0.00012,
                                9.99999999,
                                999999999999999.9,
                                123456789012345.0,
                                1125899906842623.0,
                                4503599627370497.0,
                                0.1 + 0.2,
                                1.0 / 3,
                                2.0 / 3,
                                1e-4,
                                9.9999e-5,
                                1e15,
                                5e-324};
  std::uint64_t state = 0x9e3779b97f4a7c15ull;
  auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int i = 0; i < 200000; ++i) {
    const auto r = next();
    // Decimals as a daemon writes them (m / 10^d), and arbitrary doubles.
    const double decimal =
        static_cast<double>(r % 100000000000ull) / std::pow(10.0, static_cast<int>(r >> 60) % 10);
    values.push_back(i % 2 ? decimal : -decimal);
    double any;
    const std::uint64_t bits = (next() & 0x800fffffffffffffull) | (std::uint64_t{1000 + next() % 60} << 52);
    std::memcpy(&any, &bits, sizeof any);
    values.push_back(any);
  }
  for (const double v : values) {
    if (v == 0) continue;
    ASSERT_EQ(f64(v), general(v)) << std::hexfloat << v;
  }
}

// The text is scanned many bytes at a time: every byte that needs an escape
// is found wherever it stands, next to plain ASCII and to bytes above 0x7f.
TEST(Writer, EscapesEveryByteThatNeedsItWhereverItStands) {
  auto one_by_one = [](std::string_view text) {
    std::string out = "\"";
    for (const unsigned char c : text) {
      if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c < 0x20) {
        const char* named = c == '\n'   ? "\\n"
                            : c == '\t' ? "\\t"
                            : c == '\r' ? "\\r"
                            : c == '\b' ? "\\b"
                            : c == '\f' ? "\\f"
                                        : nullptr;
        if (named != nullptr) {
          out += named;
        } else {
          out += "\\u00";
          out += "0123456789abcdef"[c >> 4];
          out += "0123456789abcdef"[c & 15];
        }
      } else {
        out += static_cast<char>(c);
      }
    }
    return out + "\"";
  };
  for (const char special : {'"', '\\', '\n', '\x01', '\x1f'}) {
    for (std::size_t length = 1; length <= 40; ++length) {
      for (std::size_t at = 0; at < length; ++at) {
        std::string text(length, 'a');
        for (std::size_t i = 0; i < length; i += 3)
          text[i] = static_cast<char>(0x7f + i % 0x80); // 0x7f..0xfe
        text[at] = special;
        if (at + 5 < length) text[at + 5] = special;
        std::string out = "x";
        append_quoted(out, text);
        ASSERT_EQ(out, "x" + one_by_one(text)) << "length " << length << ", escape at " << at;
      }
    }
  }
}

TEST(Writer, PrettyUsesTwoSpacesAndNoTrailingNewline) {
  std::string out;
  Writer w(out, Writer::Style::Pretty);
  w.begin_object();
  w.key("a");
  w.integer(1);
  w.key("b");
  w.begin_array();
  w.string("x");
  w.begin_object();
  w.end_object();
  w.begin_array();
  w.end_array();
  w.end_array();
  w.key("c");
  w.begin_object();
  w.key("d");
  w.null();
  w.end_object();
  w.end_object();
  EXPECT_EQ(
      out,
      "{\n  \"a\": 1,\n  \"b\": [\n    \"x\",\n    {},\n    []\n  ],\n  \"c\": {\n    \"d\": null\n  }\n}");
}

// A record member written in one step reads as its key and its value written
// apart: in both styles, first in its object or not, nested, and for a text
// that needs escapes.
TEST(Writer, MembersInOneStepAreWrittenAsKeyThenValue) {
  const std::string_view name = ",\"name\":", count = ",\"count\":", on = ",\"on\":", gone = ",\"gone\":",
                         inner = ",\"inner\":";
  for (const auto style : {Writer::Style::Compact, Writer::Style::Pretty}) {
    std::string apart, joined;
    Writer a(apart, style), j(joined, style);
    a.begin_object();
    j.begin_object();
    a.written_key(name);
    a.string("ada");
    j.string_member(name, "ada");
    a.written_key(count);
    a.unsigned_integer(18446744073709551615ull);
    j.unsigned_member(count, 18446744073709551615ull);
    a.written_key(inner);
    a.begin_object();
    j.written_key(inner);
    j.begin_object();
    a.written_key(on);
    a.boolean(false);
    j.boolean_member(on, false);
    a.written_key(gone);
    a.null();
    j.null_member(gone);
    a.written_key(name);
    a.string("say \"hi\"\n\x01");
    j.string_member(name, "say \"hi\"\n\x01");
    a.end_object();
    j.end_object();
    a.written_key(count);
    a.unsigned_integer(0);
    j.unsigned_member(count, 0);
    a.end_object();
    j.end_object();
    EXPECT_EQ(joined, apart);
  }
}

TEST(Writer, CompactHasNoBlanks) {
  std::string out;
  Writer w(out);
  w.begin_object();
  w.key("a");
  w.begin_array();
  w.unsigned_integer(18446744073709551615ull);
  w.integer(-9223372036854775807 - 1);
  w.boolean(false);
  w.end_array();
  w.key("e");
  w.begin_object();
  w.end_object();
  w.end_object();
  EXPECT_EQ(out, "{\"a\":[18446744073709551615,-9223372036854775808,false],\"e\":{}}");
}

} // namespace
} // namespace zel::json
