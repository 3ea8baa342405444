#include "zel/json/error.hpp"

#include <charconv>
#include <cmath>

#include "zel/json/writer.hpp"

namespace zel::json {

std::string Error::text() const {
  if (line == 0) return message;
  std::string s = message;
  s += " at line ";
  s += std::to_string(line);
  s += " column ";
  s += std::to_string(column);
  return s;
}

namespace msg {

std::string invalid_type(std::string_view found, std::string_view expected) {
  std::string s = "invalid type: ";
  s += found;
  s += ", expected ";
  s += expected;
  return s;
}

std::string invalid_value(std::string_view found, std::string_view expected) {
  std::string s = "invalid value: ";
  s += found;
  s += ", expected ";
  s += expected;
  return s;
}

std::string invalid_length(std::size_t n, std::string_view expected) {
  std::string s = "invalid length ";
  s += std::to_string(n);
  s += ", expected ";
  s += expected;
  return s;
}

std::string missing_field(std::string_view key) {
  std::string s = "missing field `";
  s += key;
  s += '`';
  return s;
}

std::string duplicate_field(std::string_view key) {
  std::string s = "duplicate field `";
  s += key;
  s += '`';
  return s;
}

std::string unknown_variant(std::string_view text, const std::string& expected_names) {
  std::string s = "unknown variant `";
  s += text;
  if (expected_names.empty()) {
    s += "`, there are no variants";
    return s;
  }
  s += "`, expected ";
  s += expected_names;
  return s;
}

std::string one_of(const std::string_view* names, std::size_t count) {
  std::string s;
  auto quoted = [&](std::string_view n) {
    s += '`';
    s += n;
    s += '`';
  };
  if (count == 0) return s;
  if (count == 1) {
    quoted(names[0]);
  } else if (count == 2) {
    quoted(names[0]);
    s += " or ";
    quoted(names[1]);
  } else {
    s += "one of ";
    for (std::size_t i = 0; i < count; ++i) {
      if (i) s += ", ";
      quoted(names[i]);
    }
  }
  return s;
}

namespace {

// Code points that a debugging form shows escaped: controls, format characters and
// combining marks, which would otherwise be invisible or merge with the quote.
bool shown_escaped(char32_t c) {
  if (c < 0x20 || (c >= 0x7f && c <= 0x9f)) return true;
  if (c == 0xad || (c >= 0x300 && c <= 0x36f)) return true;
  if ((c >= 0x200b && c <= 0x200f) || (c >= 0x2028 && c <= 0x202e) || (c >= 0x2060 && c <= 0x2064))
    return true;
  if (c == 0xfeff || (c >= 0xfff9 && c <= 0xfffb)) return true;
  return false;
}

// Decodes one UTF-8 sequence; invalid bytes come back one at a time as U+FFFD.
char32_t decode(const unsigned char*& p, const unsigned char* end) {
  unsigned c = *p++;
  if (c < 0x80) return c;
  int n = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : -1;
  if (n < 0 || end - p < n) return 0xfffd;
  char32_t cp = c & (0x3f >> n);
  for (int i = 0; i < n; ++i) {
    if ((p[i] & 0xc0) != 0x80) return 0xfffd;
    cp = (cp << 6) | (p[i] & 0x3f);
  }
  p += n;
  return cp;
}

} // namespace

std::string found_string(std::string_view s) {
  return "string " + debug_quoted(s);
}

std::string debug_quoted(std::string_view s) {
  std::string out = "\"";
  auto* p = reinterpret_cast<const unsigned char*>(s.data());
  auto* end = p + s.size();
  while (p != end) {
    const unsigned char* start = p;
    char32_t c = decode(p, end);
    switch (c) {
    case 0:
      out += "\\0";
      continue;
    case '\t':
      out += "\\t";
      continue;
    case '\r':
      out += "\\r";
      continue;
    case '\n':
      out += "\\n";
      continue;
    case '"':
      out += "\\\"";
      continue;
    case '\\':
      out += "\\\\";
      continue;
    default:
      break;
    }
    if (shown_escaped(c)) {
      char buf[12];
      auto r = std::to_chars(buf, buf + sizeof buf, static_cast<std::uint32_t>(c), 16);
      out += "\\u{";
      out.append(buf, r.ptr);
      out += '}';
    } else {
      out.append(reinterpret_cast<const char*>(start), p - start);
    }
  }
  out += '"';
  return out;
}

std::string found_unsigned(std::uint64_t v) {
  return "integer `" + std::to_string(v) + "`";
}
std::string found_signed(std::int64_t v) {
  return "integer `" + std::to_string(v) + "`";
}

std::string found_float(double v) {
  std::string s = "floating point `";
  if (std::isnan(v))
    s += "NaN";
  else if (std::isinf(v))
    s += v < 0 ? "-inf" : "inf";
  else
    append_double(s, v);
  s += '`';
  return s;
}

std::string found_bool(bool v) {
  return v ? "boolean `true`" : "boolean `false`";
}

} // namespace msg
} // namespace zel::json
