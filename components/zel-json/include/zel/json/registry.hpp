#pragma once
// Every declared record and enum, by name and by full path. ZEL_JSON_DEFINE
// registers its type when the program starts; a program that wants the whole
// registry (the zel-codec tool) links the record components whole, so that no
// record file is dropped by the linker.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "zel/json/codec.hpp"

namespace zel::json {

enum class Form { Text, Value, Content };

struct RegisteredType {
  std::string path;  // "zel_contract::Target"
  std::string name;  // "Target"
  // Reads `input` in `form` (for Value and Content the text is parsed first) and
  // returns the record written back compactly, or the error text.
  std::expected<std::string, std::string> (*round_trip)(std::string_view input, Form form);
  // The reference to the named definition (registering it and what it refers to).
  DataType (*describe)(TypeCollection&);
};

class Registry {
 public:
  static Registry& global();
  void add(RegisteredType t);
  // By full path, else by name when exactly one type carries it.
  const RegisteredType* find(std::string_view name_or_path) const;
  // Types sharing a name, for a clear message when a bare name is ambiguous.
  std::vector<const RegisteredType*> named(std::string_view name) const;
  const std::vector<RegisteredType>& all() const { return types_; }

 private:
  std::vector<RegisteredType> types_;
};

template <class T>
std::expected<std::string, std::string> round_trip(std::string_view input, Form form) {
  std::expected<T, Error> r = [&]() -> std::expected<T, Error> {
    switch (form) {
      case Form::Value: {
        Value v;
        Error e;
        if (!parse_value(input, v, e)) return std::unexpected(std::move(e));
        return from_value<T>(v);
      }
      case Form::Content: {
        Content c;
        Error e;
        if (!parse_content(input, c, e)) return std::unexpected(std::move(e));
        return from_content<T>(c);
      }
      case Form::Text: break;
    }
    return from_text<T>(input);
  }();
  if (!r) return std::unexpected(r.error().text());
  return to_compact_text(*r);
}

template <class T>
bool register_type() {
  Registry::global().add(
      RegisteredType{Codec<T>::path(), Codec<T>::name(), &round_trip<T>, &Codec<T>::describe});
  return true;
}

}  // namespace zel::json
