#pragma once
// A map keyed by a declared unit enum, written as a JSON object whose keys are
// the enum's names: entries come out in the enum's order (the map's), a name
// the enum does not know fails with its unknown-variant error, and a repeated
// name's later value wins. Use it as a field's codec: `.via<EnumKeyedMap<K, V>>()`.

#include <map>
#include <string>

#include "zel/json/codec.hpp"

namespace zel::json {

template <class K, class V> struct EnumKeyedMap {
  using M = std::map<K, V>;
  using ByName = std::map<std::string, V>;

  static bool keyed(ByName&& by_name, M& out, Error& e) {
    out.clear();
    for (auto& [name, value] : by_name) {
      K key{};
      if (!Codec<K>::read(Value::string(name), key, e)) return false;
      out[key] = std::move(value);
    }
    return true;
  }
  static bool read(TextReader& r, M& out) {
    ByName by_name;
    if (!Codec<ByName>::read(r, by_name)) return false;
    Error e;
    if (!keyed(std::move(by_name), out, e)) {
      r.custom(std::move(e.message));
      return r.fix();
    }
    return true;
  }
  template <class Tag> static bool read(const Tree<Tag>& v, M& out, Error& e) {
    ByName by_name;
    return Codec<ByName>::read(v, by_name, e) && keyed(std::move(by_name), out, e);
  }
  static void write(Writer& w, const M& v) {
    w.begin_object();
    for (const auto& [key, value] : v) {
      const std::string name = to_compact_text(key); // a quoted name without escapes
      w.key(std::string_view(name).substr(1, name.size() - 2));
      Codec<V>::write(w, value);
    }
    w.end_object();
  }
  static DataType describe(TypeCollection& tc) {
    return DataType::map(Codec<K>::describe(tc), Codec<V>::describe(tc));
  }
};

} // namespace zel::json
