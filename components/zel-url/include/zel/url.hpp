#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zel::url {

// Why a text is not a URL. The texts of `describe` reach users inside other
// messages, so they are fixed.
enum class UrlError {
  EmptyHost,                        // "empty host"
  IdnaError,                        // "invalid international domain name"
  InvalidPort,                      // "invalid port number"
  InvalidIpv4Address,               // "invalid IPv4 address"
  InvalidIpv6Address,               // "invalid IPv6 address"
  InvalidDomainCharacter,           // "invalid domain character"
  RelativeUrlWithoutBase,           // "relative URL without a base"
  RelativeUrlWithCannotBeABaseBase, // "relative URL with a cannot-be-a-base base"
  Overflow,                         // "URLs more than 4 GB are not supported"
};

std::string_view describe(UrlError error) noexcept;

// `text` without Unicode white space (the White_Space property) at both ends;
// the trim that URL checks apply before parsing.
std::string_view trim_whitespace(std::string_view text) noexcept;

enum class HostKind { Domain, Ipv4, Ipv6, Opaque, Empty };

// A URL parsed by the WHATWG URL Standard's basic URL parser (UTF-8 input,
// invalid UTF-8 read as U+FFFD). Components are kept as the parser leaves them:
// percent-encoded, scheme and domain hosts lower-cased, IDNA applied, default
// port dropped. Validation errors that the Standard does not treat as failures
// are not reported.
class Url {
public:
  // Parses an absolute URL; leading and trailing C0 controls and spaces are
  // ignored, tabs and newlines anywhere removed.
  static std::expected<Url, UrlError> parse(std::string_view input);
  // Parses `input` relative to `base` (e.g. "/path" against an origin).
  static std::expected<Url, UrlError> parse(std::string_view input, const Url& base);

  // The serialisation ("href").
  std::string serialize() const;

  const std::string& scheme() const noexcept { return scheme_; }
  bool is_special() const noexcept;
  const std::string& username() const noexcept { return username_; }
  // The Standard keeps no difference between an empty and a missing password.
  const std::string& password() const noexcept { return password_; }
  bool has_credentials() const noexcept { return !username_.empty() || !password_.empty(); }

  bool has_host() const noexcept { return host_.has_value(); }
  HostKind host_kind() const noexcept { return host_kind_; }
  // Serialised host: IPv4 dotted decimal, IPv6 in brackets, "" when there is none.
  std::string host() const;
  std::optional<std::uint16_t> port() const noexcept { return port_; }
  // The explicit port or the scheme's default one (nothing for schemes without one).
  std::optional<std::uint16_t> port_or_default() const noexcept;

  bool has_opaque_path() const noexcept { return opaque_path_; }
  // Serialised path ("/" for "https://h", "" for "foo://h").
  std::string path() const;
  // Sets the path to the empty path: "/" for special schemes, "" for others;
  // a URL with an opaque path is left as it is.
  void clear_path();

  const std::optional<std::string>& query() const noexcept { return query_; }
  // Sets the query (without "?"), percent-encoding what the query set requires;
  // nothing removes it.
  void set_query(std::optional<std::string_view> query);
  const std::optional<std::string>& fragment() const noexcept { return fragment_; }
  void clear_fragment() noexcept { fragment_.reset(); }

  // "scheme://host[:port]" for http, https, ws, wss and ftp; nothing otherwise.
  std::optional<std::string> origin() const;

  friend bool operator==(const Url&, const Url&) = default;

private:
  friend class Parser;

  std::string scheme_;
  std::string username_;
  std::string password_;
  // Domain, opaque or empty host text; IPv4 as dotted decimal and IPv6 as its
  // bracketed form are kept serialised too.
  std::optional<std::string> host_;
  HostKind host_kind_ = HostKind::Empty;
  std::optional<std::uint16_t> port_;
  bool opaque_path_ = false;
  std::vector<std::string> path_; // one element when the path is opaque
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
};

// Whether a host names this machine: "localhost" in any ASCII case, a name
// ending in ".localhost", an IPv4 address whose first number is 127, or ::1
// (bracketed or not). Nothing else, names that are no address included.
bool is_loopback_host(std::string_view host);

} // namespace zel::url
