#pragma once
// The one codec of the event payloads that carry a single record.

#include <string>
#include <type_traits>
#include <utility>

#include "zel/json/codec.hpp"

namespace zel::json {

// A wrapper event: reads and writes as its member `Member`, described as the
// named type `Name` of `zel_desktop::events` with the doc text `Doc`.
template <class T, auto Member, const char* Name, const char* Doc> struct WrapperEventCodec {
  using Inner = std::remove_cvref_t<decltype(std::declval<T&>().*Member)>;
  static bool read(TextReader& r, T& out) { return Codec<Inner>::read(r, out.*Member); }
  static bool read(const Value& v, T& out, Error& e) { return Codec<Inner>::read(v, out.*Member, e); }
  static bool read(const Content& v, T& out, Error& e) { return Codec<Inner>::read(v, out.*Member, e); }
  static void write(Writer& w, const T& v) { Codec<Inner>::write(w, v.*Member); }
  static DataType describe(TypeCollection& tc) {
    return tc.reference(path(), [](TypeCollection& types) {
      return NamedType{.name = name(),
                       .module_path = "zel_desktop::events",
                       .doc = doc_lines(Doc),
                       .generics = {},
                       .inner = Codec<Inner>::describe(types)};
    });
  }
  static const std::string& path() {
    static const std::string text = std::string("zel_desktop::events::") + Name;
    return text;
  }
  static const std::string& name() {
    static const std::string text = Name;
    return text;
  }
};

} // namespace zel::json
