// String decoding against a plain reference: random string texts (plain runs,
// escapes, surrogates, raw UTF-8, faults, truncation, the end of the text
// near or far) read by both string entry points of the reader and by a
// byte-at-a-time decoder written here, which must agree on the bytes, the
// failure and the place.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "zel/json/text_reader.hpp"

namespace zel::json {
namespace {

using namespace syntax;

struct Decoded {
  bool ok = false;
  std::string bytes;
  std::string failure;
  std::size_t at = 0; // past the closing quote, or where reading stopped
};

bool operator==(const Decoded& a, const Decoded& b) {
  return a.ok == b.ok && a.bytes == b.bytes && a.failure == b.failure && a.at == b.at;
}

void PrintTo(const Decoded& d, std::ostream* os) {
  if (d.ok)
    *os << testing::PrintToString(d.bytes) << " up to " << d.at;
  else
    *os << "\"" << d.failure << "\" at " << d.at;
}

// ---- the reference ---------------------------------------------------------

bool reference_utf8_ok(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = 1;
    std::uint32_t cp = c, least = 0;
    if (c >= 0xf0 && c < 0xf8) {
      len = 4, cp = c & 0x07, least = 0x10000;
    } else if (c >= 0xe0 && c < 0xf0) {
      len = 3, cp = c & 0x0f, least = 0x800;
    } else if (c >= 0xc0 && c < 0xe0) {
      len = 2, cp = c & 0x1f, least = 0x80;
    } else if (c >= 0x80) {
      return false;
    }
    if (s.size() - i < len) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xc0) != 0x80) return false;
      cp = cp << 6 | (b & 0x3f);
    }
    if (cp < least || cp > 0x10ffff || (cp >= 0xd800 && cp < 0xe000)) return false;
    i += len;
  }
  return true;
}

void reference_put(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
    return;
  }
  const int extra = cp < 0x800 ? 1 : cp < 0x10000 ? 2 : 3;
  const unsigned lead[] = {0, 0xc0, 0xe0, 0xf0};
  out += static_cast<char>(lead[extra] | (cp >> (6 * extra)));
  for (int k = extra - 1; k >= 0; --k)
    out += static_cast<char>(0x80 | ((cp >> (6 * k)) & 0x3f));
}

// The string whose opening quote stands just before `i`, into `r`.
void reference_decode(std::string_view text, std::size_t i, Decoded& r) {
  r.ok = false;
  r.bytes.clear();
  r.failure.clear();
  auto fail = [&](const char* why) {
    r.bytes.clear();
    r.failure = why;
    r.at = i;
  };
  // Four hex digits; null, or why they are not.
  auto hex4 = [&](std::uint32_t& v) -> const char* {
    if (text.size() - i < 4) {
      i = text.size();
      return kEofString;
    }
    bool bad = false;
    v = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i++];
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      bad |= digit < 0;
      v = v * 16 + static_cast<std::uint32_t>(digit & 15);
    }
    return bad ? kInvalidEscape : nullptr;
  };
  for (;;) {
    if (i == text.size()) return fail(kEofString);
    const auto c = static_cast<unsigned char>(text[i++]);
    if (c == '"') break;
    if (c < 0x20) return fail(kControlChar);
    if (c != '\\') {
      r.bytes += static_cast<char>(c);
      continue;
    }
    if (i == text.size()) return fail(kEofString);
    const char e = text[i++];
    const std::string_view simple = "\"\\/bfnrt", meant = "\"\\/\b\f\n\r\t";
    if (const auto k = simple.find(e); k != std::string_view::npos) {
      r.bytes += meant[k];
      continue;
    }
    if (e != 'u') return fail(kInvalidEscape);
    std::uint32_t cp;
    if (const char* why = hex4(cp)) return fail(why);
    if (cp >= 0xdc00 && cp < 0xe000) return fail(kLoneSurrogate);
    if (cp >= 0xd800 && cp < 0xdc00) {
      for (const char want : {'\\', 'u'}) {
        if (i == text.size()) return fail(kEofString);
        if (text[i++] != want) return fail(kEndOfHexEscape);
      }
      std::uint32_t low;
      if (const char* why = hex4(low)) return fail(why);
      if (low < 0xdc00 || low >= 0xe000) return fail(kLoneSurrogate);
      cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
    }
    reference_put(r.bytes, cp);
  }
  if (!reference_utf8_ok(r.bytes)) return fail(kInvalidCodePoint);
  r.ok = true;
  r.at = i;
}

// ---- the reader --------------------------------------------------------------

// Where a failure at `at` is reported.
std::pair<std::uint32_t, std::uint32_t> line_and_column(std::string_view text, std::size_t at) {
  std::uint32_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t k = 0; k < at; ++k)
    if (text[k] == '\n') ++line, line_start = k + 1;
  return {line, static_cast<std::uint32_t>(at - line_start)};
}

// The reader gets the case in a heap block of exactly its size (no spare
// capacity, no terminating NUL), so AddressSanitizer reports any read past its end.
template <class Read> void read_with(std::string_view original, Decoded& r, Read&& read) {
  const auto block = std::make_unique_for_overwrite<char[]>(original.size());
  std::memcpy(block.get(), original.data(), original.size());
  const std::string_view text(block.get(), original.size());
  TextReader reader(text);
  EXPECT_EQ(reader.peek_ws(), '"');
  reader.eat();
  r.failure.clear();
  r.ok = read(reader, r.bytes);
  r.at = static_cast<std::size_t>(reader.mark().cur - reinterpret_cast<const unsigned char*>(text.data()));
  if (!r.ok) {
    r.bytes.clear();
    r.failure = reader.error().message;
    // A failure reported elsewhere than where reading stopped shows in the text compared.
    const auto [line, column] = line_and_column(text, r.at);
    if (reader.error().line != line || reader.error().column != column)
      r.failure += " (reported at line " + std::to_string(reader.error().line) + " column " +
                   std::to_string(reader.error().column) + ")";
  }
}

// ---- the cases -----------------------------------------------------------------

class Cases {
public:
  explicit Cases(std::uint64_t seed) : state_(seed) {}

  // Blanks, the quoted string (perhaps cut short or with one fault) and what follows it.
  void next(std::string& text) {
    text.assign(below(24), ' ');
    if (below(4) == 0 && !text.empty()) text[below(text.size())] = '\n';
    text += '"';
    const std::size_t pieces = below(14);
    const std::size_t fault = below(6) == 0 ? below(pieces + 1) : pieces + 1;
    for (std::size_t k = 0; k <= pieces; ++k) {
      if (k == fault) faulty_piece(text);
      if (k < pieces) piece(text);
    }
    if (below(8) == 0) {
      text.resize(text.size() - below(std::min<std::size_t>(text.size() - text.find('"'), 12)));
      return;
    }
    text += '"';
    const std::string_view after = ",\"k\":[1,2]}  \"tail\\n\"";
    text += after.substr(0, below(after.size() + 1));
  }

private:
  // splitmix64: cheap enough to leave the time to the decoders.
  std::size_t below(std::size_t n) {
    std::uint64_t z = state_ += 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return static_cast<std::size_t>((z ^ (z >> 31)) % n);
  }

  void hex(std::string& s, std::uint32_t v) {
    s += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
      char c = "0123456789abcdef"[(v >> shift) & 15];
      if (c >= 'a' && below(2)) c = static_cast<char>(c - 'a' + 'A');
      s += c;
    }
  }

  std::uint32_t scalar() {
    switch (below(4)) {
    case 0:
      return static_cast<std::uint32_t>(below(0x80));
    case 1:
      return static_cast<std::uint32_t>(0x80 + below(0x780));
    case 2: {
      const auto cp = static_cast<std::uint32_t>(0x800 + below(0xf800 - 0x800));
      return cp >= 0xd800 ? cp + 0x800 : cp;
    }
    default:
      return static_cast<std::uint32_t>(0x10000 + below(0x100000));
    }
  }

  void piece(std::string& s) {
    switch (below(10)) {
    case 0:
    case 1:
    case 2:
    case 3: { // a plain run, mostly short, now and then past the wide scan's sixteen
      const std::size_t n = below(4) == 0 ? below(70) : below(20);
      for (std::size_t k = 0; k < n; ++k) {
        char c = static_cast<char>(0x20 + below(0x5f));
        s += c == '"' || c == '\\' ? 'a' : c;
      }
      break;
    }
    case 4:
    case 5:
      s += '\\';
      s += "\"\\/bfnrt"[below(8)];
      break;
    case 6:
    case 7: {
      const std::uint32_t cp = scalar();
      if (cp < 0x10000) {
        hex(s, cp);
      } else {
        hex(s, 0xd800 + ((cp - 0x10000) >> 10));
        hex(s, 0xdc00 + ((cp - 0x10000) & 0x3ff));
      }
      break;
    }
    default: { // raw UTF-8
      std::uint32_t cp = scalar();
      if (cp < 0x80) cp += 0x80;
      reference_put(s, cp);
      break;
    }
    }
  }

  void faulty_piece(std::string& s) {
    switch (below(10)) {
    case 0: // lone trailing surrogate
      hex(s, static_cast<std::uint32_t>(0xdc00 + below(0x400)));
      break;
    case 1: // leading surrogate and no escape after it
      hex(s, static_cast<std::uint32_t>(0xd800 + below(0x400)));
      s += below(2) ? "x" : "\\n";
      break;
    case 2: // leading surrogate and no trailing one after it
      hex(s, static_cast<std::uint32_t>(0xd800 + below(0x400)));
      hex(s, static_cast<std::uint32_t>(below(2) ? 0x41 : 0xd800));
      break;
    case 3:
      s += "\\x";
      break;
    case 4:
      s += "\\u12g4";
      break;
    case 5: // a raw control byte
      s += static_cast<char>(below(0x20));
      break;
    case 6: // a stray continuation byte
      s += static_cast<char>(0x80 + below(0x40));
      break;
    case 7: { // a sequence cut short
      std::string whole;
      reference_put(whole, static_cast<std::uint32_t>(0x800 + below(0x1000)));
      s += whole.substr(0, 1 + below(2));
      break;
    }
    case 8: // overlong or out of range
      s += below(2) ? "\xc0\xaf" : "\xf4\x90\x80\x80";
      break;
    default: // a raw surrogate
      s += "\xed\xa0\x80";
      break;
    }
  }

  std::uint64_t state_;
};

TEST(StringDecoding, BothEntryPointsAgreeWithThePlainDecoder) {
  Cases cases(0x5eed'0001);
  std::string text;
  Decoded want, viewed, filled;
  std::string into; // kept from case to case, as a record's member is
  for (int n = 0; n < 1'000'000; ++n) {
    cases.next(text);
    reference_decode(text, text.find('"') + 1, want);
    read_with(text, viewed, [](TextReader& r, std::string& bytes) {
      std::string_view s;
      if (!r.parse_str(s)) return false;
      bytes = s;
      return true;
    });
    if (n % 64 == 0) into = std::string(n % 37, 'x'); // fresh, of an exact capacity
    read_with(text, filled, [&into](TextReader& r, std::string& bytes) {
      if (!r.parse_str_into(into)) return false;
      bytes = into;
      return true;
    });
    ASSERT_EQ(viewed, want) << "parse_str, case " << n << ": " << testing::PrintToString(text);
    ASSERT_EQ(filled, want) << "parse_str_into, case " << n << ": " << testing::PrintToString(text);
  }
}

// The text that first showed the escape decoder short of room: a \u escape right
// after a plain run the sixteen-byte scan stopped in.
TEST(StringDecoding, EscapeAfterAWideRunKeepsItsBytes) {
  const std::string body = "\\n" + std::string(15, 'a') + "\\n" + std::string(15, 'b') + "\\n" +
                           std::string(14, 'c') + "\\n" + std::string(15, 'd') + "\\u4e2d" +
                           std::string(40, 'e');
  const std::string text = "\"" + body + "\"";
  Decoded want, got;
  reference_decode(text, 1, want);
  ASSERT_TRUE(want.ok);
  ASSERT_NE(want.bytes.find("\xe4\xb8\xad"), std::string::npos);
  std::string into;
  read_with(text, got, [&into](TextReader& r, std::string& bytes) {
    if (!r.parse_str_into(into)) return false;
    bytes = into;
    return true;
  });
  EXPECT_EQ(got, want);
}

} // namespace
} // namespace zel::json
