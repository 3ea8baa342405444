#include "zel/desktop/context/content_security.hpp"

#include "zel/platform/base64.hpp"
#include "zel/platform/hex.hpp"
#include "zel/platform/sha256.hpp"

#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace zel::desktop {
namespace {

struct Directive {
  std::string name;
  std::vector<std::string> sources;
};

std::vector<Directive> split_policy(std::string_view policy) {
  std::vector<Directive> directives;
  while (!policy.empty()) {
    auto end = policy.find(';');
    auto part = policy.substr(0, end);
    policy = end == std::string_view::npos ? std::string_view{} : policy.substr(end + 1);
    Directive directive;
    while (!part.empty()) {
      auto start = part.find_first_not_of(' ');
      if (start == std::string_view::npos) break;
      part.remove_prefix(start);
      auto word = part.substr(0, part.find(' '));
      part.remove_prefix(word.size());
      if (directive.name.empty())
        directive.name = word;
      else
        directive.sources.emplace_back(word);
    }
    if (!directive.name.empty()) directives.push_back(std::move(directive));
  }
  return directives;
}

Directive& directive_named(std::vector<Directive>& directives, std::string_view name) {
  auto it = std::ranges::find(directives, name, &Directive::name);
  if (it != directives.end()) return *it;
  return directives.emplace_back(Directive{std::string(name), {}});
}

void add_sources(std::vector<Directive>& directives, std::string_view name, HashKind kind,
                 const std::vector<std::string>& nonces, const PolicyAdditions& additions) {
  std::vector<std::string> sources;
  for (const auto& nonce : nonces)
    sources.push_back("'nonce-" + nonce + "'");
  for (auto list : {additions.table_hashes, additions.page_hashes})
    for (const auto& hash : list)
      if (hash.kind == kind) sources.emplace_back(hash.text);
  if (sources.empty()) return;
  auto& directive = directive_named(directives, name);
  directive.sources.insert(directive.sources.end(), sources.begin(), sources.end());
}

} // namespace

std::string random_nonce() {
  unsigned char bytes[16];
  // A nonce the page cannot predict is the whole point: no fallback source.
  if (RAND_bytes(bytes, sizeof bytes) != 1) {
    std::fputs("fatal: the secure random source gave no bytes for a page nonce\n", stderr);
    std::abort();
  }
  return platform::hex(bytes);
}

std::string csp_hash_text(std::string_view bytes) {
  auto digest = platform::sha256(bytes);
  return "'sha256-" +
         platform::base64_encode(
             std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size())) +
         "'";
}

std::vector<std::string> fill_nonces(std::string& page, std::string_view placeholder) {
  std::vector<std::string> nonces;
  for (auto at = page.find(placeholder); at != std::string::npos; at = page.find(placeholder, at)) {
    nonces.push_back(random_nonce());
    page.replace(at, placeholder.size(), nonces.back());
    at += nonces.back().size();
  }
  return nonces;
}

std::string complete_policy(std::string_view policy, const PolicyAdditions& additions) {
  auto directives = split_policy(policy);
  add_sources(directives, "script-src", HashKind::script, additions.script_nonces, additions);
  add_sources(directives, "style-src", HashKind::style, additions.style_nonces, additions);
  if (!additions.frame_origin.empty())
    directive_named(directives, "default-src").sources.emplace_back(additions.frame_origin);
  std::string out;
  for (const auto& directive : directives) {
    if (!out.empty()) out += "; ";
    out += directive.name;
    for (const auto& source : directive.sources)
      out.append(" ").append(source);
  }
  return out;
}

std::string frame_page_policy(std::string_view frame_origin) {
  return std::string("default-src 'none'; frame-src ").append(frame_origin);
}

std::vector<InlineBlock> inline_blocks(std::string_view html) {
  auto lower = [](std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
  };
  const std::string folded = lower(html);
  std::vector<InlineBlock> blocks;
  std::size_t at = 0;
  while (true) {
    auto script = folded.find("<script", at);
    auto style = folded.find("<style", at);
    auto open = std::min(script, style);
    if (open == std::string::npos) break;
    bool is_script = open == script;
    std::string_view tag_name = is_script ? "script" : "style";
    auto name_end = open + 1 + tag_name.size();
    // "<scripts>" or "<stylesheet>" are other elements.
    if (name_end < folded.size() && std::isalnum(static_cast<unsigned char>(folded[name_end]))) {
      at = name_end;
      continue;
    }
    auto tag_end = folded.find('>', name_end);
    if (tag_end == std::string::npos) break;
    auto close = folded.find("</" + std::string(tag_name), tag_end + 1);
    if (close == std::string::npos) break;
    auto attributes = std::string_view(folded).substr(name_end, tag_end - name_end);
    bool external = false;
    if (is_script) {
      for (auto pos = attributes.find("src"); pos != std::string_view::npos;
           pos = attributes.find("src", pos + 3)) {
        bool starts_word = pos == 0 || std::isspace(static_cast<unsigned char>(attributes[pos - 1]));
        auto after = attributes.find_first_not_of(' ', pos + 3);
        if (starts_word && after != std::string_view::npos && attributes[after] == '=') external = true;
      }
    }
    if (!external)
      blocks.push_back(
          {is_script ? HashKind::script : HashKind::style, html.substr(tag_end + 1, close - tag_end - 1)});
    at = close + 2 + tag_name.size();
  }
  return blocks;
}

} // namespace zel::desktop
