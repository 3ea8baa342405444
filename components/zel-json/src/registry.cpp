#include "zel/json/registry.hpp"

namespace zel::json {

Registry& Registry::global() {
  static Registry r;
  return r;
}

void Registry::add(RegisteredType t) {
  types_.push_back(std::move(t));
}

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

} // namespace zel::json

namespace zel::json {
namespace {
struct Held {
  const ErasedCodec& codec;
  void* p;
  explicit Held(const ErasedCodec& c) : codec(c), p(c.make()) {}
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() { codec.destroy(p); }
};
} // namespace

std::expected<std::string, std::string> round_trip(std::string_view input, Form form,
                                                   const ErasedCodec& codec) {
  Held held(codec);
  switch (form) {
  case Form::Value: {
    Value v;
    Error e;
    if (!parse_value(input, v, e)) return std::unexpected(e.text());
    if (!codec.read_value(v, held.p, e)) return std::unexpected(e.text());
    break;
  }
  case Form::Content: {
    Content c;
    Error e;
    if (!parse_content(input, c, e)) return std::unexpected(e.text());
    if (!codec.read_content(c, held.p, e)) return std::unexpected(e.text());
    break;
  }
  case Form::Text: {
    TextReader r(input);
    if (!codec.read_text(r, held.p) || !r.end()) return std::unexpected(r.take_error().text());
    break;
  }
  }
  std::string out;
  Writer w(out);
  codec.write(w, held.p);
  return out;
}
} // namespace zel::json
