#include "zel/url.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace zel::url {

bool is_loopback_host(std::string_view host) {
  if (host.size() == 9 && std::ranges::equal(host, std::string_view("localhost"), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
      })) {
    return true;
  }
  if (host.size() > 9 && host.ends_with(".localhost")) return true;
  // Let the URL parser read the address forms, so 127.1 and [::1] count too.
  std::string_view bare = host;
  if (bare.size() >= 2 && bare.front() == '[' && bare.back() == ']') bare = bare.substr(1, bare.size() - 2);
  if (bare.find(':') != std::string_view::npos) {
    auto url = Url::parse("http://[" + std::string(bare) + "]/");
    return url && url->host_kind() == HostKind::Ipv6 && url->host() == "[::1]";
  }
  if (bare.empty() || !std::ranges::all_of(bare, [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'x' || c == 'X';
      })) {
    return false;
  }
  auto url = Url::parse("http://" + std::string(bare) + "/");
  return url && url->host_kind() == HostKind::Ipv4 && url->host().starts_with("127.");
}

} // namespace zel::url
