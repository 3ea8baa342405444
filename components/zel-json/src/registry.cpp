#include "zel/json/registry.hpp"

namespace zel::json {

Registry& Registry::global() {
  static Registry r;
  return r;
}

void Registry::add(RegisteredType t) { types_.push_back(std::move(t)); }

const RegisteredType* Registry::find(std::string_view name_or_path) const {
  for (const auto& t : types_)
    if (t.path == name_or_path) return &t;
  auto same = named(name_or_path);
  return same.size() == 1 ? same.front() : nullptr;
}

std::vector<const RegisteredType*> Registry::named(std::string_view name) const {
  std::vector<const RegisteredType*> out;
  for (const auto& t : types_)
    if (t.name == name) out.push_back(&t);
  return out;
}

}  // namespace zel::json
