#include "zel/url.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using zel::url::Url;

// Table lines: input, TAB, expected serialisation or "!" and the fault text,
// optionally TAB and a base URL. Escapes in inputs: \t \n \r \\ and \xHH for U+00HH.
std::string unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    char e = s[++i];
    if (e == 't')
      out += '\t';
    else if (e == 'n')
      out += '\n';
    else if (e == 'r')
      out += '\r';
    else if (e == 'x' && i + 2 < s.size()) {
      // The code point U+00HH, in UTF-8 (as Node reads the same table).
      auto cp = static_cast<unsigned>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
      if (cp < 0x80) {
        out += static_cast<char>(cp);
      } else {
        out += static_cast<char>(0xc0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3f));
      }
      i += 2;
    } else
      out += e;
  }
  return out;
}

std::vector<std::vector<std::string>> read_table(const std::string& name) {
  std::ifstream file(std::string(ZEL_SOURCE_DIR) + "/components/zel-url/tests/" + name);
  EXPECT_TRUE(file) << name;
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line.starts_with("# ")) continue;
    std::vector<std::string> columns;
    std::stringstream fields(line);
    std::string field;
    while (std::getline(fields, field, '\t'))
      columns.push_back(field);
    rows.push_back(columns);
  }
  return rows;
}

std::string outcome(std::string_view input, const std::string* base_text = nullptr) {
  std::expected<Url, zel::url::UrlError> url = std::unexpected(zel::url::UrlError::RelativeUrlWithoutBase);
  if (base_text) {
    auto base = Url::parse(*base_text);
    if (!base) return "!bad base";
    url = Url::parse(input, *base);
  } else {
    url = Url::parse(input);
  }
  if (!url) return "!" + std::string(zel::url::describe(url.error()));
  // A serialisation parses again to itself.
  auto again = Url::parse(url->serialize());
  if (!again || again->serialize() != url->serialize()) return "?not idempotent: " + url->serialize();
  return url->serialize();
}

TEST(Url, Table) {
  auto rows = read_table("urls.tbl");
  ASSERT_GT(rows.size(), 50u);
  for (const auto& row : rows) {
    ASSERT_GE(row.size(), 2u) << row[0];
    std::string base = row.size() > 2 ? row[2] : std::string{};
    EXPECT_EQ(outcome(unescape(row[0]), row.size() > 2 ? &base : nullptr), row[1]) << "input: " << row[0];
  }
}

TEST(Url, ComponentsAndEdits) {
  auto url = Url::parse("https://u:p@Example.COM:8443/a/b?q#f");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->scheme(), "https");
  EXPECT_EQ(url->username(), "u");
  EXPECT_EQ(url->password(), "p");
  EXPECT_EQ(url->host(), "example.com");
  EXPECT_EQ(url->host_kind(), zel::url::HostKind::Domain);
  EXPECT_EQ(url->port(), 8443);
  EXPECT_EQ(url->path(), "/a/b");
  EXPECT_EQ(url->query(), "q");
  EXPECT_EQ(url->fragment(), "f");
  EXPECT_EQ(url->origin(), "https://example.com:8443");
  url->clear_path();
  url->set_query(std::nullopt);
  EXPECT_EQ(url->serialize(), "https://u:p@example.com:8443/#f");
  url->set_query("a b&c=%41");
  EXPECT_EQ(url->query(), "a%20b&c=%41");

  auto plain = Url::parse("https://h");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->port(), std::nullopt);
  EXPECT_EQ(plain->port_or_default(), 443);
  EXPECT_EQ(plain->origin(), "https://h");
  EXPECT_FALSE(plain->query());

  auto ip = Url::parse("http://[::1]:1420/");
  ASSERT_TRUE(ip);
  EXPECT_EQ(ip->host(), "[::1]");
  EXPECT_EQ(ip->host_kind(), zel::url::HostKind::Ipv6);

  auto opaque = Url::parse("mailto:x@y");
  ASSERT_TRUE(opaque);
  EXPECT_TRUE(opaque->has_opaque_path());
  EXPECT_FALSE(opaque->has_host());
  EXPECT_EQ(opaque->origin(), std::nullopt);
  opaque->clear_path();
  EXPECT_EQ(opaque->serialize(), "mailto:x@y");
  auto other = Url::parse("foo://h/x");
  ASSERT_TRUE(other);
  other->clear_path();
  EXPECT_EQ(other->serialize(), "foo://h");
}

TEST(Url, TrimsUnicodeWhiteSpace) {
  EXPECT_EQ(zel::url::trim_whitespace("\u3000\t https://h \u00A0\u2029"), "https://h");
  EXPECT_EQ(zel::url::trim_whitespace(" \u200B "), "\u200B"); // zero width space is not white space
  EXPECT_EQ(zel::url::trim_whitespace("  "), "");
}

TEST(Url, HugeAndHostileInputsDoNotCrash) {
  std::string deep(200000, '/');
  EXPECT_TRUE(Url::parse("https://h" + deep));
  std::string dots = "https://h/" + std::string(100000, '.') + "/";
  EXPECT_TRUE(Url::parse(dots));
  std::string many_dots = "https://h";
  for (int i = 0; i < 20000; ++i)
    many_dots += "/..";
  EXPECT_EQ(Url::parse(many_dots)->serialize(), "https://h/");
  EXPECT_EQ(outcome("https://" + std::string(70000, 'a') + ".com/").size(), 70013u);
  EXPECT_EQ(outcome("https://" + std::string(5000, '\xc3') + "/"), "!invalid international domain name");
}

#ifdef ZEL_NODE
// The corpus and every table input through Node's built-in URL: both parsers
// must accept the same texts and serialise them alike.
TEST(Url, AgreesWithNode) {
  std::vector<std::string> inputs;
  for (const auto& row : read_table("urls.tbl"))
    if (row.size() == 2) inputs.push_back(row[0]);
  for (const auto& row : read_table("corpus.txt"))
    inputs.push_back(row[0]);
  // Where Node departs from the Standard, our outcome is pinned instead.
  std::map<std::string, std::string> differences;
  for (const auto& row : read_table("node_differences.txt"))
    differences[row[0]] = row[1];
  auto dir = std::filesystem::temp_directory_path() / ("zel-url-node-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto list = dir / "inputs.txt";
  {
    std::ofstream out(list);
    for (const auto& input : inputs)
      out << input << '\n';
  }
  std::string command =
      std::string(ZEL_NODE) + " " + ZEL_SOURCE_DIR + "/components/zel-url/tests/node_url.js " + list.string();
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_TRUE(pipe);
  std::string text;
  char chunk[4096];
  while (auto n = std::fread(chunk, 1, sizeof chunk, pipe))
    text.append(chunk, n);
  ASSERT_EQ(::pclose(pipe), 0);
  std::filesystem::remove_all(dir);

  std::stringstream lines(text);
  std::string node;
  std::size_t i = 0, agreed = 0;
  for (; std::getline(lines, node) && i < inputs.size(); ++i) {
    if (auto known = differences.find(inputs[i]); known != differences.end()) {
      EXPECT_EQ(outcome(unescape(inputs[i])), known->second) << "input: " << inputs[i];
      continue;
    }
    auto ours = Url::parse(unescape(inputs[i]));
    std::string mine = ours ? "ok " + ours->serialize() : "err";
    EXPECT_EQ(mine, node) << "input: " << inputs[i];
    agreed += mine == node;
  }
  EXPECT_EQ(i, inputs.size());
  RecordProperty("agreed", static_cast<int>(agreed));
}
#endif

} // namespace
