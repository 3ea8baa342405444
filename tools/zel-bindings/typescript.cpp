#include "typescript.hpp"

#include "zel/json/define.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace zel::bindings {
namespace {

using json::DataType;
using json::FieldDesc;
using json::NamedType;
using json::Primitive;
using json::TypeCollection;
using json::VariantDesc;

std::string_view attribute(const std::vector<json::Attribute>& attrs, std::string_view key) {
  for (const auto& a : attrs)
    if (a.key == key) return a.value;
  return {};
}

// The codec's renaming rules, by the text its descriptions carry.
json::Rename rule_of(std::string_view text) {
  using json::Rename;
  for (Rename r : {Rename::Lowercase, Rename::Uppercase, Rename::PascalCase, Rename::CamelCase,
                   Rename::SnakeCase, Rename::ScreamingSnakeCase, Rename::KebabCase})
    if (json::rename_rule_text(r) == text) return r;
  return Rename::None;
}

std::string variant_wire(const VariantDesc& v, std::string_view rule) {
  if (auto r = attribute(v.attributes, "rename"); !r.empty()) return std::string(r);
  return json::rename_variant(v.name, rule_of(rule));
}

std::string field_wire(const FieldDesc& f, std::string_view rule) {
  if (auto r = attribute(f.attributes, "rename"); !r.empty()) return std::string(r);
  return json::rename_field(f.key, rule_of(rule));
}

// A TypeScript string literal of `s` (named apart from std::quoted, which
// argument-dependent lookup finds for a std::string wherever <iomanip> is in).
std::string string_literal(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

std::string property_key(std::string_view key) {
  bool ident = !key.empty() && !std::isdigit(static_cast<unsigned char>(key[0]));
  for (char c : key)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '$') ident = false;
  return ident ? std::string(key) : string_literal(key);
}

// A JSDoc block from stored doc lines (each with its leading blank).
std::string jsdoc(std::string_view doc, std::string_view indent) {
  if (doc.empty()) return {};
  std::string out = std::string(indent) + "/**\n";
  std::size_t start = 0;
  for (;;) {
    std::size_t nl = doc.find('\n', start);
    std::string line(doc.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
    for (std::size_t p; (p = line.find("*/")) != std::string::npos;)
      line.replace(p, 2, "*\\/");
    out += std::string(indent) + " *" + line + "\n";
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return out + std::string(indent) + " */\n";
}

class Writer {
public:
  explicit Writer(const TypeCollection& tc) : tc_(tc) {
    // Type names: the record's own, qualified by its module where two share one.
    std::map<std::string, int> uses;
    for (const auto& path : tc.order())
      if (const NamedType* n = tc.find(path)) ++uses[n->name];
    for (const auto& path : tc.order()) {
      const NamedType* n = tc.find(path);
      if (!n) continue;
      std::string name = n->name;
      if (uses[name] > 1) {
        std::string module = n->module_path.substr(
            n->module_path.rfind(':') == std::string::npos ? 0 : n->module_path.rfind(':') + 1);
        name = json::rename_field(module, json::Rename::PascalCase) + name;
      }
      names_[path] = name;
    }
  }

  std::string type_name(const std::string& path) const {
    if (auto it = names_.find(path); it != names_.end()) return it->second;
    return path.substr(path.rfind(':') == std::string::npos ? 0 : path.rfind(':') + 1);
  }

  std::string type(const DataType& t) const {
    using F = DataType::Form;
    switch (t.form) {
    case F::Primitive:
      switch (t.primitive) {
      case Primitive::Bool:
        return "boolean";
      case Primitive::String:
      case Primitive::Char:
        return "string";
      default:
        return "number";
      }
    case F::List:
      return "(" + type(t.items.at(0)) + ")[]";
    case F::Map:
      return "{ [key in " + type(t.items.at(0)) + "]?: " + type(t.items.at(1)) + " }";
    case F::Nullable:
      return type(t.items.at(0)) + " | null";
    case F::Tuple: {
      if (t.items.empty()) return "null";
      std::string out = "[";
      for (std::size_t i = 0; i < t.items.size(); ++i)
        out += (i ? ", " : "") + type(t.items[i]);
      return out + "]";
    }
    case F::Generic:
      return t.path;
    case F::Struct: {
      // Unnamed fields: a newtype is its one field, more make a tuple.
      bool unnamed = !t.fields.empty() && std::all_of(t.fields.begin(), t.fields.end(),
                                                      [](const FieldDesc& f) { return f.key.empty(); });
      if (unnamed && t.fields.size() == 1) return type(t.fields[0].type);
      if (unnamed) {
        DataType tuple = DataType::tuple();
        for (const auto& f : t.fields)
          tuple.items.push_back(f.type);
        return type(tuple);
      }
      return object(t.fields, attribute(t.attributes, "rename_all_serialize"), "");
    }
    case F::Enum:
      return enumeration(t);
    case F::Reference: {
      if (t.mode == json::RefMode::Inline && !t.items.empty()) return type(t.items[0]);
      std::string out = type_name(t.path);
      if (!t.generics.empty()) {
        out += "<";
        for (std::size_t i = 0; i < t.generics.size(); ++i)
          out += (i ? ", " : "") + type(t.generics[i].second);
        out += ">";
      }
      return out;
    }
    }
    return "unknown";
  }

private:
  std::string object(const std::vector<FieldDesc>& fields, std::string_view rule,
                     std::string_view leading) const {
    if (fields.empty() && leading.empty()) return "Record<string, never>";
    std::string out = "{ ";
    out += leading;
    for (const auto& f : fields) {
      bool optional = !attribute(f.attributes, "skip_serializing_if").empty();
      out += property_key(field_wire(f, rule)) + (optional ? "?: " : ": ") + type(f.type) + "; ";
    }
    return out + "}";
  }

  std::string enumeration(const DataType& t) const {
    std::string_view rule = attribute(t.attributes, "rename_all_serialize");
    std::string_view tag = attribute(t.attributes, "tag");
    std::string_view content = attribute(t.attributes, "content");
    bool untagged = attribute(t.attributes, "untagged") == "true";
    std::vector<std::string> alts;
    for (const auto& v : t.variants) {
      std::string wire = string_literal(variant_wire(v, rule));
      std::string payload; // the variant's data as a type, empty for a unit variant
      if (v.shape == VariantDesc::Shape::Named)
        payload = object(v.fields, "", "");
      else if (v.shape == VariantDesc::Shape::Unnamed) {
        if (v.fields.size() == 1)
          payload = type(v.fields[0].type);
        else {
          DataType tuple = DataType::tuple();
          for (const auto& f : v.fields)
            tuple.items.push_back(f.type);
          payload = type(tuple);
        }
      }
      if (untagged)
        alts.push_back(payload.empty() ? "null" : payload);
      else if (!tag.empty() && !content.empty())
        alts.push_back("{ " + property_key(tag) + ": " + wire +
                       (payload.empty() ? "" : "; " + property_key(content) + ": " + payload) + " }");
      else if (!tag.empty()) {
        std::string head = property_key(tag) + ": " + wire + "; ";
        if (v.shape == VariantDesc::Shape::Named)
          alts.push_back(object(v.fields, "", head));
        else if (payload.empty())
          alts.push_back("{ " + head + "}");
        else
          alts.push_back("({ " + head + "} & " + payload + ")");
      } else
        alts.push_back(payload.empty() ? wire
                                       : "{ " + property_key(variant_wire(v, rule)) + ": " + payload + " }");
    }
    if (alts.empty()) return "never";
    std::string out;
    for (std::size_t i = 0; i < alts.size(); ++i)
      out += (i ? " | " : "") + alts[i];
    return out;
  }

  const TypeCollection& tc_;
  std::map<std::string, std::string> names_;
};

bool is_result(const DataType& t) {
  return t.form == DataType::Form::Reference && t.path == "Result" && t.generics.size() == 2;
}

} // namespace

std::string typescript_module(const std::vector<desktop::FunctionDescription>& commands,
                              const std::vector<desktop::EventDescription>& events,
                              const TypeCollection& tc) {
  Writer w(tc);
  std::string out;
  out += "// Generated by tools/zel-bindings from the command catalogue and the record\n"
         "// descriptions. Do not edit: regenerate with\n"
         "//   build/ci/bin/zel-bindings apps/desktop/frontend/src/bindings.ts\n"
         "/* eslint-disable */\n\n"
         "import * as shell from \"./bridge\";\n\n"
         "/** What a command with an error part resolves to. */\n"
         "export type Outcome<T, E> = { status: \"ok\"; data: T } | { status: \"error\"; error: E };\n\n"
         "// A rejection that is a script error object is a fault of the call, not the\n"
         "// command's error: it is thrown again.\n"
         "async function settle<T, E>(call: Promise<unknown>): Promise<Outcome<T, E>> {\n"
         "  try {\n"
         "    return { status: \"ok\", data: (await call) as T };\n"
         "  } catch (e) {\n"
         "    if (e instanceof Error) throw e;\n"
         "    return { status: \"error\", error: e as E };\n"
         "  }\n"
         "}\n\n"
         "export const commands = {\n";
  for (const auto& c : commands) {
    out += jsdoc(c.docs, "  ");
    std::string params, keys;
    for (const auto& a : c.arguments) {
      std::string key = desktop::camel_case(a.name);
      params += (params.empty() ? "" : ", ") + key + ": " + w.type(a.type);
      keys += (keys.empty() ? "" : ", ") + key;
    }
    std::string call =
        "shell.invoke(" + string_literal(c.name) + (keys.empty() ? "" : ", { " + keys + " }") + ")";
    out += "  async " + desktop::camel_case(c.name) + "(" + params + "): Promise<";
    if (!c.result) {
      out += "void> {\n    await " + call + ";\n  },\n";
    } else if (is_result(*c.result)) {
      std::string ok = w.type(c.result->generics[0].second), err = w.type(c.result->generics[1].second);
      out += "Outcome<" + ok + ", " + err + ">> {\n    return settle<" + ok + ", " + err + ">(" + call +
             ");\n  },\n";
    } else {
      std::string t = w.type(*c.result);
      out += t + "> {\n    return (await " + call + ") as " + t + ";\n  },\n";
    }
  }
  out += "};\n\n";

  // The facade needs to know how each command fails without reading types.
  out += "/** How each command reports failure: an `IpcError`, a text, or inside its value. */\n";
  out += "export const errorParts = {\n";
  for (const auto& c : commands) {
    std::string part = "none";
    if (c.result && is_result(*c.result))
      part = c.result->generics[1].second.path == "String" ? "text" : "ipc";
    out += "  " + desktop::camel_case(c.name) + ": \"" + part + "\",\n";
  }
  out += "} as const satisfies Record<keyof typeof commands, \"ipc\" | \"text\" | \"none\">;\n\n";

  out += "function channel<T>(name: string) {\n"
         "  return {\n"
         "    name,\n"
         "    listen: (handler: shell.EventCallback<T>): Promise<shell.UnlistenFn> => shell.listen<T>(name, "
         "handler),\n"
         "    once: (handler: shell.EventCallback<T>): Promise<shell.UnlistenFn> => shell.once<T>(name, "
         "handler),\n"
         "    emit: (payload: T): Promise<void> => shell.emit(name, payload),\n"
         "  };\n"
         "}\n\n"
         "export const events = {\n";
  for (const auto& e : events)
    out += "  " + desktop::camel_case([&] {
             std::string s = e.name;
             std::replace(s.begin(), s.end(), '-', '_');
             return s;
           }()) +
           ": channel<" + w.type(e.payload) + ">(" + string_literal(e.name) + "),\n";
  out += "};\n\n";

  out += "// Records and enums, in the order the catalogue first mentions them.\n\n";
  for (const auto& path : tc.order()) {
    const NamedType* n = tc.find(path);
    if (!n || path == "String" || path == "List") continue; // always written inline
    out += jsdoc(n->doc, "");
    out += "export type " + w.type_name(path);
    if (!n->generics.empty()) {
      out += "<";
      for (std::size_t i = 0; i < n->generics.size(); ++i)
        out += (i ? ", " : "") + n->generics[i];
      out += ">";
    }
    out += " = " + (path == "JsonValue" ? "unknown" : w.type(n->inner)) + ";\n\n";
  }
  for (const auto& path : desktop::unresolved_paths(commands, events, tc))
    out += "/** Not described yet: `" + path + "` has no record declaration. */\nexport type " +
           w.type_name(path) + " = unknown;\n\n";
  out.pop_back();
  return out;
}

} // namespace zel::bindings
