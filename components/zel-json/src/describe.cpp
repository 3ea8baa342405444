#include "zel/json/describe.hpp"

#include <algorithm>

#include "zel/json/writer.hpp"

namespace zel::json {

std::string_view primitive_name(Primitive p) {
  static constexpr std::string_view names[] = {"i8",  "i16",  "i32",  "i64",  "i128",  "isize", "u8",
                                               "u16", "u32",  "u64",  "u128", "usize", "f16",   "f32",
                                               "f64", "f128", "bool", "char", "String"};
  return names[static_cast<int>(p)];
}

DataType::DataType() = default;
DataType::~DataType() = default;
DataType::DataType(const DataType&) = default;
DataType::DataType(DataType&&) noexcept = default;
DataType& DataType::operator=(const DataType&) = default;
DataType& DataType::operator=(DataType&&) noexcept = default;

DataType DataType::prim(Primitive p) {
  DataType t;
  t.form = Form::Primitive;
  t.primitive = p;
  return t;
}
DataType DataType::list(DataType element) {
  DataType t;
  t.form = Form::List;
  t.items.push_back(std::move(element));
  return t;
}
DataType DataType::map(DataType key, DataType value) {
  DataType t;
  t.form = Form::Map;
  t.items.push_back(std::move(key));
  t.items.push_back(std::move(value));
  return t;
}
DataType DataType::nullable(DataType inner) {
  DataType t;
  t.form = Form::Nullable;
  t.items.push_back(std::move(inner));
  return t;
}
DataType DataType::tuple(std::vector<DataType> items) {
  DataType t;
  t.form = Form::Tuple;
  t.items = std::move(items);
  return t;
}
DataType DataType::generic(std::string name) {
  DataType t;
  t.form = Form::Generic;
  t.path = std::move(name);
  return t;
}

DataType as_f64(TypeCollection&) {
  return DataType::prim(Primitive::F64);
}
DataType as_nullable_f64(TypeCollection&) {
  return DataType::nullable(DataType::prim(Primitive::F64));
}
DataType as_i32(TypeCollection&) {
  return DataType::prim(Primitive::I32);
}
DataType as_i32_list(TypeCollection& tc) {
  return tc.list_of(DataType::prim(Primitive::I32));
}

std::string doc_lines(std::string_view text) {
  std::string out;
  if (text.empty()) return out;
  std::size_t start = 0;
  for (;;) {
    std::size_t nl = text.find('\n', start);
    if (start) out.push_back('\n');
    const std::string_view line =
        text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!line.empty()) out.push_back(' '); // an empty line stays empty, as in a doc comment
    out.append(line);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return out;
}

namespace {

DataType substitute(const DataType& t, const std::vector<std::pair<std::string, DataType>>& args) {
  if (t.form == DataType::Form::Generic) {
    for (const auto& [name, type] : args)
      if (name == t.path) return type;
    return t;
  }
  DataType out = t;
  for (auto& i : out.items)
    i = substitute(i, args);
  for (auto& f : out.fields)
    f.type = substitute(f.type, args);
  for (auto& v : out.variants)
    for (auto& f : v.fields)
      f.type = substitute(f.type, args);
  for (auto& g : out.generics)
    g.second = substitute(g.second, args);
  return out;
}

} // namespace

TypeCollection::TypeCollection() = default;

DataType TypeCollection::reference(const std::string& path, NamedBuilder build,
                                   std::vector<std::pair<std::string, DataType>> generics, bool inline_ref) {
  bool being_built = std::find(building_.begin(), building_.end(), path) != building_.end();
  auto it = types_.find(path);
  if (it == types_.end()) {
    // Registered before it is built, so that a type referring to itself finds its entry.
    types_.emplace(path, NamedType{});
    order_.push_back(path);
    building_.push_back(path);
    NamedType n = build(*this);
    building_.pop_back();
    types_[path] = std::move(n);
  }
  DataType r;
  r.form = DataType::Form::Reference;
  r.path = path;
  r.mode = RefMode::ByName;
  if (inline_ref) {
    if (being_built) {
      r.mode = RefMode::Recursive;
    } else {
      r.mode = RefMode::Inline;
      r.items.push_back(substitute(types_.find(path)->second.inner, generics));
    }
  }
  r.generics = std::move(generics);
  return r;
}

const NamedType* TypeCollection::find(std::string_view path) const {
  auto it = types_.find(path);
  return it == types_.end() ? nullptr : &it->second;
}

DataType TypeCollection::text() {
  return reference(
      "String",
      [](TypeCollection&) {
        NamedType n;
        n.name = "String";
        n.inner = DataType::prim(Primitive::String);
        return n;
      },
      {}, true);
}

DataType TypeCollection::list_of(DataType element) {
  return reference(
      "List",
      [](TypeCollection&) {
        NamedType n;
        n.name = "List";
        n.generics = {"T"};
        n.inner = DataType::list(DataType::generic("T"));
        return n;
      },
      {{"T", std::move(element)}}, true);
}

DataType TypeCollection::result_of(DataType ok, DataType err) {
  return reference(
      "Result",
      [](TypeCollection&) {
        // A record of the two generic fields; the arguments live only in references.
        NamedType n;
        n.name = "Result";
        n.generics = {"T", "E"};
        n.inner.form = DataType::Form::Struct;
        for (const char* key : {"ok", "err"}) {
          FieldDesc f;
          f.key = key;
          f.type = DataType::generic(key[0] == 'o' ? "T" : "E");
          n.inner.fields.push_back(std::move(f));
        }
        return n;
      },
      {{"T", std::move(ok)}, {"E", std::move(err)}}, false);
}

namespace {

void write_attributes(Writer& w, const std::vector<Attribute>& attrs) {
  w.begin_array();
  for (const auto& a : attrs) {
    w.begin_object();
    w.key("key");
    w.string(a.key);
    w.key("value");
    w.string(a.value);
    w.end_object();
  }
  w.end_array();
}

void write_fields(Writer& w, const std::vector<FieldDesc>& fields) {
  w.begin_array();
  for (const auto& f : fields) {
    w.begin_object();
    w.key("key");
    w.string(f.key);
    w.key("doc");
    w.string(f.doc);
    w.key("type");
    write_description(w, f.type);
    w.key("attributes");
    write_attributes(w, f.attributes);
    w.end_object();
  }
  w.end_array();
}

} // namespace

void write_description(Writer& w, const DataType& t) {
  using F = DataType::Form;
  w.begin_object();
  switch (t.form) {
  case F::Primitive:
    w.key("primitive");
    w.string(primitive_name(t.primitive));
    break;
  case F::List:
    w.key("list");
    write_description(w, t.items.at(0));
    break;
  case F::Nullable:
    w.key("nullable");
    write_description(w, t.items.at(0));
    break;
  case F::Map:
    w.key("map");
    w.begin_object();
    w.key("key");
    write_description(w, t.items.at(0));
    w.key("value");
    write_description(w, t.items.at(1));
    w.end_object();
    break;
  case F::Tuple:
    w.key("tuple");
    w.begin_array();
    for (const auto& i : t.items)
      write_description(w, i);
    w.end_array();
    break;
  case F::Generic:
    w.key("generic");
    w.string(t.path);
    break;
  case F::Struct:
    w.key("struct");
    w.begin_object();
    w.key("fields");
    write_fields(w, t.fields);
    w.key("attributes");
    write_attributes(w, t.attributes);
    w.end_object();
    break;
  case F::Enum:
    w.key("enum");
    w.begin_object();
    w.key("variants");
    w.begin_array();
    for (const auto& v : t.variants) {
      w.begin_object();
      w.key("name");
      w.string(v.name);
      w.key("doc");
      w.string(v.doc);
      w.key("shape");
      w.string(v.shape == VariantDesc::Shape::Unit    ? "unit"
               : v.shape == VariantDesc::Shape::Named ? "named"
                                                      : "unnamed");
      w.key("fields");
      write_fields(w, v.fields);
      w.key("attributes");
      write_attributes(w, v.attributes);
      w.end_object();
    }
    w.end_array();
    w.key("attributes");
    write_attributes(w, t.attributes);
    w.end_object();
    break;
  case F::Reference:
    w.key("reference");
    w.begin_object();
    w.key("path");
    w.string(t.path);
    w.key("generics");
    w.begin_array();
    for (const auto& [name, type] : t.generics) {
      w.begin_object();
      w.key("name");
      w.string(name);
      w.key("type");
      write_description(w, type);
      w.end_object();
    }
    w.end_array();
    w.key("mode");
    w.string(t.mode == RefMode::ByName ? "by_name" : t.mode == RefMode::Inline ? "inline" : "recursive");
    if (t.mode == RefMode::Inline && !t.items.empty()) {
      w.key("definition");
      write_description(w, t.items[0]);
    }
    w.end_object();
    break;
  }
  w.end_object();
}

void write_named(Writer& w, const NamedType& t) {
  w.begin_object();
  w.key("path");
  w.string(t.path());
  w.key("name");
  w.string(t.name);
  w.key("module_path");
  w.string(t.module_path);
  w.key("doc");
  w.string(t.doc);
  w.key("generics");
  w.begin_array();
  for (const auto& g : t.generics)
    w.string(g);
  w.end_array();
  w.key("inner");
  write_description(w, t.inner);
  w.end_object();
}

std::string describe_text(const TypeCollection& tc, std::string_view root, bool pretty) {
  std::string out;
  Writer w(out, pretty ? Writer::Style::Pretty : Writer::Style::Compact);
  w.begin_object();
  w.key("root");
  w.string(root);
  w.key("types");
  w.begin_array();
  for (const auto& path : tc.order())
    if (const NamedType* t = tc.find(path)) write_named(w, *t);
  w.end_array();
  w.end_object();
  return out;
}

} // namespace zel::json
