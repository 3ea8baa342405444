// Host parsing: IPv6, IPv4 in every form the Standard accepts, opaque hosts and
// domains through ICU's UTS #46 processing. ICU stays inside this file.
#include "host.hpp"

#include "encode.hpp"

#include <unicode/uidna.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace zel::url::detail {
namespace {

bool is_ascii_digit(char c) noexcept {
  return c >= '0' && c <= '9';
}
bool is_ascii_hex(char c) noexcept {
  return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool forbidden_host(unsigned char c) noexcept {
  switch (c) {
  case 0:
  case '\t':
  case '\n':
  case '\r':
  case ' ':
  case '#':
  case '/':
  case ':':
  case '<':
  case '>':
  case '?':
  case '@':
  case '[':
  case '\\':
  case ']':
  case '^':
  case '|':
    return true;
  default:
    return false;
  }
}
bool forbidden_domain(unsigned char c) noexcept {
  return forbidden_host(c) || c < 0x20 || c == '%' || c == 0x7f;
}

// Split on '.' keeping empty parts.
std::vector<std::string_view> split_dots(std::string_view s) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    auto dot = s.find('.', start);
    parts.push_back(s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

// An IPv4 number; values above 2^32 are capped since any such value fails anyway.
std::optional<std::uint64_t> ipv4_number(std::string_view part) {
  if (part.empty()) return std::nullopt;
  int radix = 10;
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    part.remove_prefix(2);
    radix = 16;
  } else if (part.size() >= 2 && part[0] == '0') {
    part.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (char c : part) {
    int digit;
    if (radix == 16 && is_ascii_hex(c))
      digit = hex_value(c);
    else if (radix == 10 && is_ascii_digit(c))
      digit = c - '0';
    else if (radix == 8 && c >= '0' && c <= '7')
      digit = c - '0';
    else
      return std::nullopt;
    value = std::min<std::uint64_t>(value * radix + digit, std::uint64_t{1} << 40);
  }
  return value;
}

bool ends_in_number(std::string_view domain) {
  auto parts = split_dots(domain);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  auto last = parts.back();
  if (!last.empty() && std::ranges::all_of(last, is_ascii_digit)) return true;
  return ipv4_number(last).has_value();
}

std::expected<ParsedHost, UrlError> parse_ipv4(std::string_view input) {
  auto parts = split_dots(input);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::unexpected(UrlError::InvalidIpv4Address);
  std::vector<std::uint64_t> numbers;
  for (auto part : parts) {
    auto n = ipv4_number(part);
    if (!n) return std::unexpected(UrlError::InvalidIpv4Address);
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
    if (numbers[i] > 255) return std::unexpected(UrlError::InvalidIpv4Address);
  if (numbers.back() >= (std::uint64_t{1} << (8 * (5 - numbers.size()))))
    return std::unexpected(UrlError::InvalidIpv4Address);
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
    address += numbers[i] << (8 * (3 - i));
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    text += std::to_string((address >> shift) & 0xff);
    if (shift) text += '.';
  }
  return ParsedHost{std::move(text), HostKind::Ipv4};
}

std::expected<ParsedHost, UrlError> parse_ipv6(std::string_view in) {
  const auto fail = std::unexpected(UrlError::InvalidIpv6Address);
  std::array<std::uint16_t, 8> address{};
  int piece = 0;
  int compress = -1;
  std::size_t p = 0;
  auto at = [&](std::size_t i) -> char { return i < in.size() ? in[i] : '\0'; };
  if (at(p) == ':') {
    if (at(p + 1) != ':') return fail;
    p += 2;
    compress = ++piece;
  }
  while (p < in.size()) {
    if (piece == 8) return fail;
    if (in[p] == ':') {
      if (compress != -1) return fail;
      ++p;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    int length = 0;
    while (length < 4 && p < in.size() && is_ascii_hex(in[p])) {
      value = value * 16 + hex_value(in[p]);
      ++p;
      ++length;
    }
    if (at(p) == '.') {
      if (length == 0) return fail;
      p -= length;
      if (piece > 6) return fail;
      int numbers_seen = 0;
      while (p < in.size()) {
        int ipv4_piece = -1;
        if (numbers_seen > 0) {
          if (in[p] == '.' && numbers_seen < 4)
            ++p;
          else
            return fail;
        }
        if (!is_ascii_digit(at(p))) return fail;
        while (is_ascii_digit(at(p))) {
          int number = at(p) - '0';
          if (ipv4_piece == -1)
            ipv4_piece = number;
          else if (ipv4_piece == 0)
            return fail;
          else
            ipv4_piece = ipv4_piece * 10 + number;
          if (ipv4_piece > 255) return fail;
          ++p;
        }
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return fail;
      break;
    }
    if (at(p) == ':') {
      ++p;
      if (p >= in.size()) return fail;
    } else if (p < in.size()) {
      return fail;
    }
    address[piece++] = static_cast<std::uint16_t>(value);
  }
  if (compress != -1) {
    int swaps = piece - compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return fail;
  }

  // Serialise: the first longest run of two or more zero pieces becomes "::".
  int best = -1, best_len = 1;
  for (int i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    int j = i;
    while (j < 8 && address[j] == 0)
      ++j;
    if (j - i > best_len) {
      best = i;
      best_len = j - i;
    }
    i = j;
  }
  std::string text = "[";
  static constexpr char hex[] = "0123456789abcdef";
  bool ignore0 = false;
  for (int i = 0; i < 8; ++i) {
    if (ignore0 && address[i] == 0) continue;
    ignore0 = false;
    if (i == best) {
      text += i == 0 ? "::" : ":";
      ignore0 = true;
      continue;
    }
    std::string digits;
    for (unsigned v = address[i]; v || digits.empty(); v >>= 4)
      digits.insert(digits.begin(), hex[v & 0xf]);
    text += digits;
    if (i != 7) text += ':';
  }
  text += ']';
  return ParsedHost{std::move(text), HostKind::Ipv6};
}

const UIDNA* uts46() {
  // Non-transitional, bidi and joiner checks on, STD3 rules and DNS length off.
  static const UIDNA* idna = [] {
    UErrorCode status = U_ZERO_ERROR;
    auto* handle = uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII |
                                       UIDNA_NONTRANSITIONAL_TO_UNICODE,
                                   &status);
    return U_SUCCESS(status) ? handle : nullptr;
  }();
  return idna;
}

bool needs_idna(std::string_view domain) {
  for (std::size_t i = 0; i < domain.size(); ++i) {
    auto c = static_cast<unsigned char>(domain[i]);
    if (c >= 0x80) return true;
    // A label that starts with the ACE prefix is decoded and checked.
    if ((i == 0 || domain[i - 1] == '.') && i + 4 <= domain.size() && (domain[i] | 0x20) == 'x' &&
        (domain[i + 1] | 0x20) == 'n' && domain[i + 2] == '-' && domain[i + 3] == '-')
      return true;
  }
  return false;
}

std::expected<std::string, UrlError> domain_to_ascii(const std::string& domain) {
  if (!needs_idna(domain)) {
    // ASCII maps to itself in lower case under these options.
    std::string out = domain;
    for (auto& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
  }
  const UIDNA* idna = uts46();
  if (!idna || domain.size() > INT32_MAX / 4) return std::unexpected(UrlError::IdnaError);
  std::string out(domain.size() * 4 + 64, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    int32_t length = uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()),
                                            out.data(), static_cast<int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
      out.resize(static_cast<std::size_t>(length) + 1);
      continue;
    }
    if (U_FAILURE(status)) return std::unexpected(UrlError::IdnaError);
    // Hyphen placement and DNS lengths are not checked by the Standard's options.
    constexpr uint32_t ignored = UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN |
                                 UIDNA_ERROR_HYPHEN_3_4 | UIDNA_ERROR_EMPTY_LABEL |
                                 UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG;
    if (info.errors & ~ignored) return std::unexpected(UrlError::IdnaError);
    out.resize(static_cast<std::size_t>(length));
    return out;
  }
  return std::unexpected(UrlError::IdnaError);
}

} // namespace

std::expected<ParsedHost, UrlError> parse_host(std::string_view input, bool opaque) {
  if (!input.empty() && input.front() == '[') {
    if (input.back() != ']' || input.size() < 2) return std::unexpected(UrlError::InvalidIpv6Address);
    return parse_ipv6(input.substr(1, input.size() - 2));
  }
  if (opaque) {
    if (std::ranges::any_of(input, [](char c) { return forbidden_host(static_cast<unsigned char>(c)); }))
      return std::unexpected(UrlError::InvalidDomainCharacter);
    std::string text;
    percent_encode(text, input, EncodeSet::C0Control);
    auto kind = text.empty() ? HostKind::Empty : HostKind::Opaque;
    return ParsedHost{std::move(text), kind};
  }
  auto domain = scrub_utf8(percent_decode(input));
  auto ascii = domain_to_ascii(domain);
  if (!ascii) return std::unexpected(ascii.error());
  if (ascii->empty()) return std::unexpected(UrlError::IdnaError);
  if (std::ranges::any_of(*ascii, [](char c) { return forbidden_domain(static_cast<unsigned char>(c)); }))
    return std::unexpected(UrlError::InvalidDomainCharacter);
  if (ends_in_number(*ascii)) return parse_ipv4(*ascii);
  return ParsedHost{std::move(*ascii), HostKind::Domain};
}

} // namespace zel::url::detail
