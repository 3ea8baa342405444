// The basic URL parser of the WHATWG URL Standard as a state machine over UTF-8
// bytes. Every non-ASCII byte is percent-encoded wherever a code point would be,
// so working on bytes gives the same result as working on code points.
#include "zel/url.hpp"

#include "encode.hpp"
#include "host.hpp"

#include <cstdint>
#include <limits>

namespace zel::url {

using detail::EncodeSet;
using detail::percent_encode;

std::string_view describe(UrlError error) noexcept {
  switch (error) {
  case UrlError::EmptyHost:
    return "empty host";
  case UrlError::IdnaError:
    return "invalid international domain name";
  case UrlError::InvalidPort:
    return "invalid port number";
  case UrlError::InvalidIpv4Address:
    return "invalid IPv4 address";
  case UrlError::InvalidIpv6Address:
    return "invalid IPv6 address";
  case UrlError::InvalidDomainCharacter:
    return "invalid domain character";
  case UrlError::RelativeUrlWithoutBase:
    return "relative URL without a base";
  case UrlError::RelativeUrlWithCannotBeABaseBase:
    return "relative URL with a cannot-be-a-base base";
  case UrlError::Overflow:
    return "URLs more than 4 GB are not supported";
  }
  return "invalid URL";
}

namespace {

// Length of the White_Space code point that starts (or, with `back`, ends) `s`; 0 if none.
std::size_t white_space_at(std::string_view s, bool back) noexcept {
  static constexpr std::string_view multi[] = {
      "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006",
      "\u2007", "\u2008", "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000"};
  if (s.empty()) return 0;
  char c = back ? s.back() : s.front();
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  for (auto w : multi)
    if (back ? s.ends_with(w) : s.starts_with(w)) return w.size();
  return 0;
}

} // namespace

std::string_view trim_whitespace(std::string_view text) noexcept {
  while (auto n = white_space_at(text, false))
    text.remove_prefix(n);
  while (auto n = white_space_at(text, true))
    text.remove_suffix(n);
  return text;
}

namespace {

std::optional<std::uint16_t> default_port(std::string_view scheme) noexcept {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

bool special_scheme(std::string_view scheme) noexcept {
  return scheme == "file" || default_port(scheme).has_value();
}

bool is_alpha(char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(char c) noexcept {
  return c >= '0' && c <= '9';
}
char lower(char c) noexcept {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool is_windows_drive_letter(std::string_view s) noexcept {
  return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}
bool is_normalized_windows_drive_letter(std::string_view s) noexcept {
  return s.size() == 2 && is_alpha(s[0]) && s[1] == ':';
}
bool starts_with_windows_drive_letter(std::string_view s) noexcept {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  if (s.size() == 2) return true;
  char c = s[2];
  return c == '/' || c == '\\' || c == '?' || c == '#';
}

bool equals_ci(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}
bool is_single_dot(std::string_view s) noexcept {
  return s == "." || equals_ci(s, "%2e");
}
bool is_double_dot(std::string_view s) noexcept {
  return s == ".." || equals_ci(s, ".%2e") || equals_ci(s, "%2e.") || equals_ci(s, "%2e%2e");
}

enum class State {
  SchemeStart,
  Scheme,
  NoScheme,
  SpecialRelativeOrAuthority,
  PathOrAuthority,
  Relative,
  RelativeSlash,
  SpecialAuthoritySlashes,
  SpecialAuthorityIgnoreSlashes,
  Authority,
  Host,
  Port,
  File,
  FileSlash,
  FileHost,
  PathStart,
  Path,
  OpaquePath,
  Query,
  Fragment,
};

// Leading and trailing C0 controls and spaces go; tabs and newlines go everywhere.
std::string preprocess(std::string_view input) {
  std::size_t begin = 0, end = input.size();
  while (begin < end && static_cast<unsigned char>(input[begin]) <= 0x20)
    ++begin;
  while (end > begin && static_cast<unsigned char>(input[end - 1]) <= 0x20)
    --end;
  std::string out;
  out.reserve(end - begin);
  for (std::size_t i = begin; i < end; ++i)
    if (input[i] != '\t' && input[i] != '\n' && input[i] != '\r') out += input[i];
  return detail::scrub_utf8(out);
}

} // namespace

class Parser {
public:
  Parser(std::string input, const Url* base) : in_(std::move(input)), base_(base) {}

  std::expected<Url, UrlError> run();

private:
  // The byte at p_, or '\0' past the end (`eof()` tells the two apart).
  char c() const noexcept { return p_ < in_.size() ? in_[p_] : '\0'; }
  bool eof() const noexcept { return p_ >= in_.size(); }
  std::string_view remaining() const noexcept {
    return p_ + 1 < in_.size() ? std::string_view(in_).substr(p_ + 1) : std::string_view{};
  }
  bool special() const noexcept { return special_scheme(url_.scheme_); }
  void shorten_path() {
    auto& path = url_.path_;
    if (url_.scheme_ == "file" && path.size() == 1 && is_normalized_windows_drive_letter(path[0])) return;
    if (!path.empty()) path.pop_back();
  }
  std::optional<UrlError> set_host(std::string_view text) {
    auto host = detail::parse_host(text, !special());
    if (!host) return host.error();
    url_.host_ = std::move(host->text);
    url_.host_kind_ = host->kind;
    return std::nullopt;
  }
  void copy_authority_from_base() {
    url_.username_ = base_->username_;
    url_.password_ = base_->password_;
    url_.host_ = base_->host_;
    url_.host_kind_ = base_->host_kind_;
    url_.port_ = base_->port_;
  }

  std::string in_;
  const Url* base_;
  Url url_;
  std::size_t p_ = 0;
  std::string buffer_;
};

std::expected<Url, UrlError> Parser::run() {
  using enum State;
  State state = SchemeStart;
  bool at_sign_seen = false, inside_brackets = false, password_token_seen = false;
  const auto fail = [](UrlError e) { return std::unexpected(e); };

  // The pointer runs one past the end so that every state sees the end once.
  for (;; ++p_) {
    const char ch = c();
    const bool end = eof();
    switch (state) {
    case SchemeStart:
      if (!end && is_alpha(ch)) {
        buffer_ += lower(ch);
        state = Scheme;
      } else {
        state = NoScheme;
        --p_;
      }
      break;

    case Scheme:
      if (!end && (is_alpha(ch) || is_digit(ch) || ch == '+' || ch == '-' || ch == '.')) {
        buffer_ += lower(ch);
      } else if (!end && ch == ':') {
        url_.scheme_ = std::move(buffer_);
        buffer_.clear();
        if (url_.scheme_ == "file") {
          state = File;
        } else if (special() && base_ && base_->scheme_ == url_.scheme_) {
          state = SpecialRelativeOrAuthority;
        } else if (special()) {
          state = SpecialAuthoritySlashes;
        } else if (remaining().starts_with('/')) {
          state = PathOrAuthority;
          ++p_;
        } else {
          url_.opaque_path_ = true;
          url_.path_.assign(1, std::string{});
          state = OpaquePath;
        }
      } else {
        buffer_.clear();
        state = NoScheme;
        p_ = static_cast<std::size_t>(-1); // start over from the first byte
      }
      break;

    case NoScheme:
      if (!base_) return fail(UrlError::RelativeUrlWithoutBase);
      if (base_->opaque_path_ && (end || ch != '#')) return fail(UrlError::RelativeUrlWithCannotBeABaseBase);
      if (base_->opaque_path_) {
        url_.scheme_ = base_->scheme_;
        url_.opaque_path_ = true;
        url_.path_ = base_->path_;
        url_.query_ = base_->query_;
        url_.fragment_ = "";
        state = Fragment;
      } else if (base_->scheme_ != "file") {
        state = Relative;
        --p_;
      } else {
        state = File;
        --p_;
      }
      break;

    case SpecialRelativeOrAuthority:
      if (!end && ch == '/' && remaining().starts_with('/')) {
        state = SpecialAuthorityIgnoreSlashes;
        ++p_;
      } else {
        state = Relative;
        --p_;
      }
      break;

    case PathOrAuthority:
      if (!end && ch == '/') {
        state = Authority;
      } else {
        state = Path;
        --p_;
      }
      break;

    case Relative:
      url_.scheme_ = base_->scheme_;
      if (!end && (ch == '/' || (special() && ch == '\\'))) {
        state = RelativeSlash;
      } else {
        copy_authority_from_base();
        url_.path_ = base_->path_;
        url_.query_ = base_->query_;
        if (!end && ch == '?') {
          url_.query_ = "";
          state = Query;
        } else if (!end && ch == '#') {
          url_.fragment_ = "";
          state = Fragment;
        } else if (!end) {
          url_.query_.reset();
          shorten_path();
          state = Path;
          --p_;
        }
      }
      break;

    case RelativeSlash:
      if (special() && !end && (ch == '/' || ch == '\\')) {
        state = SpecialAuthorityIgnoreSlashes;
      } else if (!end && ch == '/') {
        state = Authority;
      } else {
        copy_authority_from_base();
        state = Path;
        --p_;
      }
      break;

    case SpecialAuthoritySlashes:
      if (!end && ch == '/' && remaining().starts_with('/')) {
        state = SpecialAuthorityIgnoreSlashes;
        ++p_;
      } else {
        state = SpecialAuthorityIgnoreSlashes;
        --p_;
      }
      break;

    case SpecialAuthorityIgnoreSlashes:
      if (end || (ch != '/' && ch != '\\')) {
        state = Authority;
        --p_;
      }
      break;

    case Authority:
      if (!end && ch == '@') {
        if (at_sign_seen) buffer_.insert(0, "%40");
        at_sign_seen = true;
        for (char b : buffer_) {
          if (b == ':' && !password_token_seen) {
            password_token_seen = true;
            continue;
          }
          percent_encode(password_token_seen ? url_.password_ : url_.username_, std::string_view(&b, 1),
                         EncodeSet::Userinfo);
        }
        buffer_.clear();
      } else if (end || ch == '/' || ch == '?' || ch == '#' || (special() && ch == '\\')) {
        if (at_sign_seen && buffer_.empty()) return fail(UrlError::EmptyHost);
        p_ -= buffer_.size() + 1;
        buffer_.clear();
        state = Host;
      } else {
        buffer_ += ch;
      }
      break;

    case Host:
      if (!end && ch == ':' && !inside_brackets) {
        if (buffer_.empty()) return fail(UrlError::EmptyHost);
        if (auto error = set_host(buffer_)) return fail(*error);
        buffer_.clear();
        state = Port;
      } else if (end || ch == '/' || ch == '?' || ch == '#' || (special() && ch == '\\')) {
        --p_;
        if (special() && buffer_.empty()) return fail(UrlError::EmptyHost);
        if (auto error = set_host(buffer_)) return fail(*error);
        buffer_.clear();
        state = PathStart;
      } else {
        if (ch == '[') inside_brackets = true;
        if (ch == ']') inside_brackets = false;
        buffer_ += ch;
      }
      break;

    case Port:
      if (!end && is_digit(ch)) {
        buffer_ += ch;
      } else if (end || ch == '/' || ch == '?' || ch == '#' || (special() && ch == '\\')) {
        if (!buffer_.empty()) {
          std::uint32_t port = 0;
          for (char d : buffer_) {
            port = port * 10 + static_cast<std::uint32_t>(d - '0');
            if (port > 65535) return fail(UrlError::InvalidPort);
          }
          auto value = static_cast<std::uint16_t>(port);
          if (default_port(url_.scheme_) == value)
            url_.port_.reset();
          else
            url_.port_ = value;
          buffer_.clear();
        }
        state = PathStart;
        --p_;
      } else {
        return fail(UrlError::InvalidPort);
      }
      break;

    case File:
      url_.scheme_ = "file";
      url_.host_ = "";
      url_.host_kind_ = HostKind::Empty;
      if (!end && (ch == '/' || ch == '\\')) {
        state = FileSlash;
      } else if (base_ && base_->scheme_ == "file") {
        url_.host_ = base_->host_;
        url_.host_kind_ = base_->host_kind_;
        url_.path_ = base_->path_;
        url_.query_ = base_->query_;
        if (!end && ch == '?') {
          url_.query_ = "";
          state = Query;
        } else if (!end && ch == '#') {
          url_.fragment_ = "";
          state = Fragment;
        } else if (!end) {
          url_.query_.reset();
          if (!starts_with_windows_drive_letter(std::string_view(in_).substr(p_)))
            shorten_path();
          else
            url_.path_.clear();
          state = Path;
          --p_;
        }
      } else {
        state = Path;
        --p_;
      }
      break;

    case FileSlash:
      if (!end && (ch == '/' || ch == '\\')) {
        state = FileHost;
      } else {
        if (base_ && base_->scheme_ == "file") {
          url_.host_ = base_->host_;
          url_.host_kind_ = base_->host_kind_;
          if (!starts_with_windows_drive_letter(std::string_view(in_).substr(std::min(p_, in_.size()))) &&
              !base_->path_.empty() && is_normalized_windows_drive_letter(base_->path_[0]))
            url_.path_.push_back(base_->path_[0]);
        }
        state = Path;
        --p_;
      }
      break;

    case FileHost:
      if (end || ch == '/' || ch == '\\' || ch == '?' || ch == '#') {
        --p_;
        if (is_windows_drive_letter(buffer_)) {
          state = Path; // the buffer is the path's first segment
        } else if (buffer_.empty()) {
          url_.host_ = "";
          url_.host_kind_ = HostKind::Empty;
          state = PathStart;
        } else {
          if (auto error = set_host(buffer_)) return fail(*error);
          if (url_.host_ == "localhost") {
            url_.host_ = "";
            url_.host_kind_ = HostKind::Empty;
          }
          buffer_.clear();
          state = PathStart;
        }
      } else {
        buffer_ += ch;
      }
      break;

    case PathStart:
      if (special()) {
        state = Path;
        if (end || (ch != '/' && ch != '\\')) --p_;
      } else if (!end && ch == '?') {
        url_.query_ = "";
        state = Query;
      } else if (!end && ch == '#') {
        url_.fragment_ = "";
        state = Fragment;
      } else if (!end) {
        state = Path;
        if (ch != '/') --p_;
      }
      break;

    case Path: {
      const bool slash = !end && (ch == '/' || (special() && ch == '\\'));
      if (end || slash || ch == '?' || ch == '#') {
        if (is_double_dot(buffer_)) {
          shorten_path();
          if (!slash) url_.path_.emplace_back();
        } else if (is_single_dot(buffer_) && !slash) {
          url_.path_.emplace_back();
        } else if (!is_single_dot(buffer_)) {
          if (url_.scheme_ == "file" && url_.path_.empty() && is_windows_drive_letter(buffer_))
            buffer_[1] = ':';
          url_.path_.push_back(buffer_);
        }
        buffer_.clear();
        if (!end && ch == '?') {
          url_.query_ = "";
          state = Query;
        } else if (!end && ch == '#') {
          url_.fragment_ = "";
          state = Fragment;
        }
      } else {
        percent_encode(buffer_, std::string_view(&in_[p_], 1), EncodeSet::Path);
      }
      break;
    }

    case OpaquePath:
      if (!end && ch == '?') {
        url_.query_ = "";
        state = Query;
      } else if (!end && ch == '#') {
        url_.fragment_ = "";
        state = Fragment;
      } else if (!end) {
        percent_encode(url_.path_[0], std::string_view(&in_[p_], 1), EncodeSet::C0Control);
      }
      break;

    case Query:
      if (end || ch == '#') {
        percent_encode(*url_.query_, buffer_, special() ? EncodeSet::SpecialQuery : EncodeSet::Query);
        buffer_.clear();
        if (!end) {
          url_.fragment_ = "";
          state = Fragment;
        }
      } else {
        buffer_ += ch;
      }
      break;

    case Fragment:
      if (!end) percent_encode(*url_.fragment_, std::string_view(&in_[p_], 1), EncodeSet::Fragment);
      break;
    }
    if (p_ != static_cast<std::size_t>(-1) && p_ >= in_.size()) break;
  }
  return std::move(url_);
}

std::expected<Url, UrlError> Url::parse(std::string_view input) {
  if (input.size() > std::numeric_limits<std::uint32_t>::max()) return std::unexpected(UrlError::Overflow);
  return Parser(preprocess(input), nullptr).run();
}

std::expected<Url, UrlError> Url::parse(std::string_view input, const Url& base) {
  if (input.size() > std::numeric_limits<std::uint32_t>::max()) return std::unexpected(UrlError::Overflow);
  return Parser(preprocess(input), &base).run();
}

bool Url::is_special() const noexcept {
  return special_scheme(scheme_);
}

std::string Url::host() const {
  return host_.value_or(std::string{});
}

std::optional<std::uint16_t> Url::port_or_default() const noexcept {
  return port_ ? port_ : default_port(scheme_);
}

std::string Url::path() const {
  if (opaque_path_) return path_.empty() ? std::string{} : path_[0];
  std::string out;
  for (const auto& segment : path_) {
    out += '/';
    out += segment;
  }
  return out;
}

void Url::clear_path() {
  if (opaque_path_) return;
  path_.clear();
  if (is_special()) path_.emplace_back();
}

void Url::set_query(std::optional<std::string_view> query) {
  if (!query) {
    query_.reset();
    return;
  }
  std::string encoded;
  percent_encode(encoded, detail::scrub_utf8(*query),
                 is_special() ? EncodeSet::SpecialQuery : EncodeSet::Query);
  query_ = std::move(encoded);
}

std::optional<std::string> Url::origin() const {
  if (scheme_ == "file" || !default_port(scheme_)) return std::nullopt;
  std::string out = scheme_ + "://" + host();
  if (port_) out += ":" + std::to_string(*port_);
  return out;
}

std::string Url::serialize() const {
  std::string out = scheme_;
  out += ':';
  if (host_) {
    out += "//";
    if (has_credentials()) {
      out += username_;
      if (!password_.empty()) out += ':' + password_;
      out += '@';
    }
    out += *host_;
    if (port_) out += ':' + std::to_string(*port_);
  } else if (!opaque_path_ && path_.size() > 1 && path_[0].empty()) {
    out += "/."; // keeps "//" at the start of the path from reading as an authority
  }
  out += path();
  if (query_) out += '?' + *query_;
  if (fragment_) out += '#' + *fragment_;
  return out;
}

} // namespace zel::url
