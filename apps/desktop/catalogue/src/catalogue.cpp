#include "zel/desktop/catalogue/catalogue.hpp"

#include <algorithm>
#include <string>

#include "table.hpp"
#include "zel/json/define.hpp"

namespace zel::desktop {
namespace {

using json::DataType;
using json::Primitive;
using json::TypeCollection;

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ')
    s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ')
    s.remove_suffix(1);
  return s;
}

std::string_view path_of(std::string_view name) {
  for (const auto& row : catalogue::named_types())
    if (row.name == name) return row.path;
  return name; // already a path, or a name the table lacks (the catalogue test catches it)
}

// A record by identity path: registered with its definition when a declared
// record provides it, else a bare by-name reference the collection lacks.
DataType named(TypeCollection& tc, std::string_view name) {
  std::string path(path_of(name));
  if (const json::RegisteredType* t = json::Registry::global().find(path); t && t->path == path)
    return t->describe(tc);
  DataType r;
  r.form = DataType::Form::Reference;
  r.path = std::move(path);
  return r;
}

DataType describe_notation(TypeCollection& tc, std::string_view type) {
  type = trim(type);
  if (type == "text") return tc.text();
  if (type == "bool") return DataType::prim(Primitive::Bool);
  if (type == "u32") return DataType::prim(Primitive::U32);
  if (type == "f64") return DataType::prim(Primitive::F64);
  if (type == "()") return DataType::tuple();
  if (type.starts_with('?')) return DataType::nullable(describe_notation(tc, type.substr(1)));
  if (type.starts_with('[') && type.ends_with(']'))
    return tc.list_of(describe_notation(tc, type.substr(1, type.size() - 2)));
  return named(tc, type);
}

// One command's description: page arguments in declaration order (the shell's
// parameters use up their names and describe nothing), then the result.
FunctionDescription describe_signature(TypeCollection& tc, const catalogue::CommandRow& row) {
  FunctionDescription d;
  d.asynchronous = row.asynchronous;
  d.name = row.name;
  d.docs = json::doc_lines(row.doc);
  if (row.arguments) {
    d.arguments = row.arguments(tc);
  } else {
    std::string_view params = row.params;
    while (!trim(params).empty()) {
      std::size_t comma = params.find(',');
      std::string_view param = trim(params.substr(0, comma));
      params = comma == std::string_view::npos ? std::string_view{} : params.substr(comma + 1);
      std::size_t colon = param.find(':');
      if (colon == std::string_view::npos) continue; // app, state, window
      std::string_view name = trim(param.substr(0, colon));
      d.arguments.push_back({std::string(name), describe_notation(tc, param.substr(colon + 1))});
    }
  }
  if (row.result_type || !row.result.empty()) {
    DataType ok = row.result_type ? row.result_type(tc) : describe_notation(tc, row.result);
    switch (row.error) {
    case catalogue::ErrorPart::None:
      d.result = std::move(ok);
      break;
    case catalogue::ErrorPart::Ipc: {
      DataType err = named(tc, "IpcError");
      d.result = tc.result_of(std::move(ok), std::move(err));
      break;
    }
    case catalogue::ErrorPart::Text: {
      DataType err = tc.text();
      d.result = tc.result_of(std::move(ok), std::move(err));
      break;
    }
    }
  }
  return d;
}

void collect_unresolved(const DataType& t, const TypeCollection& tc, std::vector<std::string>& out) {
  if (t.form == DataType::Form::Reference && !tc.find(t.path) &&
      std::find(out.begin(), out.end(), t.path) == out.end())
    out.push_back(t.path);
  for (const auto& i : t.items)
    collect_unresolved(i, tc, out);
  for (const auto& f : t.fields)
    collect_unresolved(f.type, tc, out);
  for (const auto& v : t.variants)
    for (const auto& f : v.fields)
      collect_unresolved(f.type, tc, out);
  for (const auto& g : t.generics)
    collect_unresolved(g.second, tc, out);
}

} // namespace

std::vector<FunctionDescription> command_descriptions(TypeCollection& tc) {
  std::vector<FunctionDescription> out;
  out.reserve(catalogue::command_rows().size());
  for (const auto& row : catalogue::command_rows())
    out.push_back(describe_signature(tc, row));
  return out;
}

std::vector<std::string_view> command_names() {
  std::vector<std::string_view> out;
  for (const auto& row : catalogue::command_rows())
    out.push_back(row.name);
  return out;
}

std::vector<EventDescription> event_descriptions(TypeCollection& tc) {
  std::vector<EventDescription> out;
  for (const auto& row : catalogue::event_rows())
    out.push_back({std::string(row.name), describe_notation(tc, row.payload)});
  return out;
}

std::vector<std::string> unresolved_paths(const std::vector<FunctionDescription>& commands,
                                          const std::vector<EventDescription>& events,
                                          const TypeCollection& tc) {
  std::vector<std::string> out;
  for (const auto& c : commands) {
    for (const auto& a : c.arguments)
      collect_unresolved(a.type, tc, out);
    if (c.result) collect_unresolved(*c.result, tc, out);
  }
  for (const auto& e : events)
    collect_unresolved(e.payload, tc, out);
  // Records that are declared may still name records that are not.
  for (const auto& path : tc.order())
    if (const json::NamedType* n = tc.find(path)) collect_unresolved(n->inner, tc, out);
  return out;
}

std::string camel_case(std::string_view snake) {
  return json::rename_field(snake, json::Rename::CamelCase);
}

} // namespace zel::desktop
