#pragma once
// Type descriptions for the front-end bindings: a description of each type,
// named definitions keyed by full path (module path "::" name), and the type
// collection that registers each named definition once, on first reference.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zel::json {

enum class Primitive : std::uint8_t {
  I8,
  I16,
  I32,
  I64,
  I128,
  Isize,
  U8,
  U16,
  U32,
  U64,
  U128,
  Usize,
  F16,
  F32,
  F64,
  F128,
  Bool,
  Char,
  String,
};
std::string_view primitive_name(Primitive p);

// A key and value on a field, a variant, or a record or enum as a whole:
// "default" = "true", "type_override" = "true", "skip_serializing_if" = "<condition>",
// "rename_all_serialize" / "rename_all_deserialize" = "<rule>", "tag" = "<key>",
// "content" = "<key>", "untagged" = "true".
struct Attribute {
  std::string key;
  std::string value;
  bool operator==(const Attribute&) const = default;
};

struct DataType;
struct FieldDesc;
struct VariantDesc;

enum class RefMode : std::uint8_t { ByName, Inline, Recursive };

struct DataType {
  enum class Form : std::uint8_t { Primitive, List, Map, Struct, Enum, Tuple, Nullable, Generic, Reference };
  Form form = Form::Tuple; // the empty tuple: no value
  Primitive primitive = Primitive::String;
  // List: {element}; Map: {key, value}; Nullable: {inner}; Tuple: the elements;
  // Reference with RefMode::Inline: {the definition for these generic arguments}.
  std::vector<DataType> items;
  std::vector<FieldDesc> fields;     // Struct
  std::vector<VariantDesc> variants; // Enum
  std::vector<Attribute> attributes; // Struct / Enum container attributes
  std::string path;                  // Reference: identity path; Generic: the parameter name
  std::vector<std::pair<std::string, DataType>> generics; // Reference
  RefMode mode = RefMode::ByName;

  // Out of line: FieldDesc and VariantDesc are complete only further down.
  DataType();
  ~DataType();
  DataType(const DataType&);
  DataType(DataType&&) noexcept;
  DataType& operator=(const DataType&);
  DataType& operator=(DataType&&) noexcept;

  static DataType prim(Primitive p);
  static DataType list(DataType element);
  static DataType map(DataType key, DataType value);
  static DataType nullable(DataType inner);
  static DataType tuple(std::vector<DataType> items = {});
  static DataType generic(std::string name);
};

struct FieldDesc {
  std::string key;
  std::string doc; // every line with one leading blank, lines joined by "\n"
  DataType type;
  std::vector<Attribute> attributes;
};

struct VariantDesc {
  enum class Shape : std::uint8_t { Unit, Unnamed, Named };
  std::string name;
  std::string doc;
  Shape shape = Shape::Unit;
  std::vector<FieldDesc> fields; // Unnamed: keys empty
  std::vector<Attribute> attributes;
};

struct NamedType {
  std::string name;
  std::string module_path;
  std::string doc;
  std::vector<std::string> generics;
  DataType inner;
  std::string path() const { return module_path.empty() ? name : module_path + "::" + name; }
};

class TypeCollection;
using NamedBuilder = NamedType (*)(TypeCollection&);

class TypeCollection {
public:
  TypeCollection();
  // A reference to the named type at `path`; its definition is built and stored the
  // first time the path is asked for. With `inline_ref` the reference carries the
  // definition (or is marked recursive while that definition is being built).
  DataType reference(const std::string& path, NamedBuilder build,
                     std::vector<std::pair<std::string, DataType>> generics = {}, bool inline_ref = false);
  const NamedType* find(std::string_view path) const;
  // Definitions in the order in which they were registered.
  const std::vector<std::string>& order() const { return order_; }

  // The built-in named types: text (always inline), list with parameter T (inline), result <T, E>.
  DataType text();
  DataType list_of(DataType element);
  DataType result_of(DataType ok, DataType err);

private:
  std::map<std::string, NamedType, std::less<>> types_;
  std::vector<std::string> order_;
  std::vector<std::string> building_;
};

// Replacement descriptions for a field's `.describe_as(...)`: wide integers that
// the bindings show as plain numbers (the wire keeps the integer).
DataType as_f64(TypeCollection&);
DataType as_nullable_f64(TypeCollection&);
DataType as_i32(TypeCollection&);
DataType as_i32_list(TypeCollection& tc);

// Doc lines as given ("line one\n\nline two") in the stored form (" line one\n\n line two"):
// each line gets its leading blank, an empty line stays empty.
std::string doc_lines(std::string_view text);

class Writer;
void write_description(Writer& w, const DataType& t);
void write_named(Writer& w, const NamedType& t);
// The named definition at `root` and every definition the collection holds, as JSON.
std::string describe_text(const TypeCollection& tc, std::string_view root, bool pretty);

} // namespace zel::json
