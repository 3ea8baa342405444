#include "zel/json/define.hpp"

#include <cctype>

namespace zel::json {

namespace {
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
bool is_upper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }

std::string pascal_to_separated(std::string_view s, char sep, bool caps) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (i && is_upper(s[i])) out.push_back(sep);
    out.push_back(caps ? upper(s[i]) : lower(s[i]));
  }
  return out;
}
}  // namespace

std::string rename_variant(std::string_view name, Rename rule) {
  std::string out(name);
  switch (rule) {
    case Rename::None:
    case Rename::PascalCase: return out;
    case Rename::Lowercase: for (auto& c : out) c = lower(c); return out;
    case Rename::Uppercase: for (auto& c : out) c = upper(c); return out;
    case Rename::CamelCase: if (!out.empty()) out[0] = lower(out[0]); return out;
    case Rename::SnakeCase: return pascal_to_separated(name, '_', false);
    case Rename::ScreamingSnakeCase: return pascal_to_separated(name, '_', true);
    case Rename::KebabCase: return pascal_to_separated(name, '-', false);
  }
  return out;
}

std::string rename_field(std::string_view name, Rename rule) {
  std::string out;
  switch (rule) {
    case Rename::None:
    case Rename::Lowercase:
    case Rename::SnakeCase: return std::string(name);
    case Rename::Uppercase:
    case Rename::ScreamingSnakeCase:
      for (char c : name) out.push_back(upper(c));
      return out;
    case Rename::KebabCase:
      for (char c : name) out.push_back(c == '_' ? '-' : c);
      return out;
    case Rename::PascalCase:
    case Rename::CamelCase: {
      bool cap = rule == Rename::PascalCase;
      for (char c : name) {
        if (c == '_') {
          cap = true;
          continue;
        }
        out.push_back(cap ? upper(c) : c);
        cap = false;
      }
      return out;
    }
  }
  return std::string(name);
}

std::string_view rename_rule_text(Rename rule) {
  switch (rule) {
    case Rename::None: return "";
    case Rename::Lowercase: return "lowercase";
    case Rename::Uppercase: return "UPPERCASE";
    case Rename::PascalCase: return "PascalCase";
    case Rename::CamelCase: return "camelCase";
    case Rename::SnakeCase: return "snake_case";
    case Rename::ScreamingSnakeCase: return "SCREAMING_SNAKE_CASE";
    case Rename::KebabCase: return "kebab-case";
  }
  return "";
}

namespace detail {

std::string struct_expecting(std::string_view name) { return "struct " + std::string(name); }

std::string seq_expecting(std::string_view prefix, std::size_t n) {
  return std::string(prefix) + " with " + std::to_string(n) + (n == 1 ? " element" : " elements");
}

std::string expected_in_seq(std::size_t n) {
  return n == 1 ? "1 element in sequence" : std::to_string(n) + " elements in sequence";
}

void add_container_attrs(std::vector<Attribute>& attrs, Rename ser, Rename de) {
  if (ser != Rename::None) attrs.push_back({"rename_all_serialize", std::string(rename_rule_text(ser))});
  if (de != Rename::None) attrs.push_back({"rename_all_deserialize", std::string(rename_rule_text(de))});
}

std::string join_path(std::string_view module_path, std::string_view name) {
  if (module_path.empty()) return std::string(name);
  return std::string(module_path) + "::" + std::string(name);
}

}  // namespace detail
}  // namespace zel::json
