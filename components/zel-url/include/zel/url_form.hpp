#pragma once
// application/x-www-form-urlencoded, as the URL Standard serialises and parses it.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zel/url.hpp"

namespace zel::url {

using FormPairs = std::vector<std::pair<std::string, std::string>>;

// "a=1&b=x+y": ASCII letters, digits and *-._ kept, space as "+", every other byte %XX.
std::string form_urlencode(const FormPairs& pairs);
// Pairs in order; "+" is a space, escapes decoded, ill-formed UTF-8 replaced by U+FFFD.
FormPairs form_urldecode(std::string_view text);
// Appends the pairs to the URL's query, keeping what is there ("?" or "&" as needed).
void append_query_pairs(Url& url, const FormPairs& pairs);

} // namespace zel::url
