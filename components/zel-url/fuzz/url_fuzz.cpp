// Any bytes: parsing never crashes, a serialisation parses again to itself, and
// resolving against a base behaves the same way; the loopback test takes any
// host text, and a parsed URL's host is loopback exactly when its bare form is.
#include "zel/url.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto check = [](const std::expected<zel::url::Url, zel::url::UrlError>& url) {
    if (!url) {
      (void)zel::url::describe(url.error());
      return;
    }
    auto text = url->serialize();
    auto again = zel::url::Url::parse(text);
    if (!again || again->serialize() != text) std::abort();
    const std::string host = url->host();
    const bool bracketed = host.size() >= 2 && host.front() == '[' && host.back() == ']';
    if (bracketed && zel::url::is_loopback_host(host) !=
                         zel::url::is_loopback_host(std::string_view(host).substr(1, host.size() - 2)))
      std::abort();
  };
  (void)zel::url::is_loopback_host(input);
  check(zel::url::Url::parse(input));
  static const auto base = zel::url::Url::parse("https://user@example.com:8443/a/b?q#f");
  check(zel::url::Url::parse(input, *base));
  static const auto file_base = zel::url::Url::parse("file:///C:/dir/file");
  check(zel::url::Url::parse(input, *file_base));
  return 0;
}
