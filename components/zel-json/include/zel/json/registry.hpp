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
  std::string path; // "zel_contract::Target"
  std::string name; // "Target"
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

// A record's codec behind plain function pointers, so that the round trip below
// is compiled once rather than once per record.
struct ErasedCodec {
  void* (*make)();
  void (*destroy)(void*);
  bool (*read_text)(TextReader&, void*);
  bool (*read_value)(const Value&, void*, Error&);
  bool (*read_content)(const Content&, void*, Error&);
  void (*write)(Writer&, const void*);
};
std::expected<std::string, std::string> round_trip(std::string_view input, Form form,
                                                   const ErasedCodec& codec);

template <class T> struct ErasedCodecOf {
  static void* make() { return new T(); }
  static void destroy(void* p) { delete static_cast<T*>(p); }
  static bool read_text(TextReader& r, void* p) { return Codec<T>::read(r, *static_cast<T*>(p)); }
  static bool read_value(const Value& v, void* p, Error& e) {
    return Codec<T>::read(v, *static_cast<T*>(p), e);
  }
  static bool read_content(const Content& v, void* p, Error& e) {
    return Codec<T>::read(v, *static_cast<T*>(p), e);
  }
  static void write(Writer& w, const void* p) { Codec<T>::write(w, *static_cast<const T*>(p)); }
  static constexpr ErasedCodec codec{&make, &destroy, &read_text, &read_value, &read_content, &write};
};

template <class T> std::expected<std::string, std::string> round_trip(std::string_view input, Form form) {
  return round_trip(input, form, ErasedCodecOf<T>::codec);
}

template <class T> bool register_type() {
  Registry::global().add(
      RegisteredType{Codec<T>::path(), Codec<T>::name(), &round_trip<T>, &Codec<T>::describe});
  return true;
}

} // namespace zel::json
