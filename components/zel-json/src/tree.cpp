#include "zel/json/tree.hpp"

#include <algorithm>

#include "zel/json/text_reader.hpp"

namespace zel::json {

template <class Tag> Tree<Tag> Tree<Tag>::object(std::vector<Member> members) {
  if constexpr (std::is_same_v<Tag, ValueTag>) {
    // Key order; of a repeated key the last one stays.
    std::stable_sort(members.begin(), members.end(),
                     [](const Member& a, const Member& b) { return a.first < b.first; });
    std::size_t out = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (i + 1 < members.size() && members[i + 1].first == members[i].first) continue;
      if (out != i) members[out] = std::move(members[i]);
      ++out;
    }
    members.resize(out);
  }
  Tree t;
  t.kind_ = Kind::Object;
  t.members_ = std::move(members);
  return t;
}

template <class Tag> const Tree<Tag>* Tree<Tag>::find(std::string_view key) const {
  if (kind_ != Kind::Object) return nullptr;
  if constexpr (std::is_same_v<Tag, ValueTag>) {
    auto it =
        std::lower_bound(members_.begin(), members_.end(), key,
                         [](const Member& m, std::string_view k) { return std::string_view(m.first) < k; });
    if (it != members_.end() && it->first == key) return &it->second;
    return nullptr;
  } else {
    for (const auto& m : members_)
      if (m.first == key) return &m.second;
    return nullptr;
  }
}

template <class Tag> std::string Tree<Tag>::found_text() const {
  switch (kind_) {
  case Kind::Null:
    return "null";
  case Kind::Bool:
    return msg::found_bool(u_.b);
  case Kind::Unsigned:
    return msg::found_unsigned(u_.u);
  case Kind::Signed:
    return msg::found_signed(u_.i);
  case Kind::Float:
    return msg::found_float(u_.f);
  case Kind::String:
    return msg::found_string(str_);
  case Kind::Array:
    return "sequence";
  case Kind::Object:
    return "map";
  }
  return "";
}

template <class Tag> bool Tree<Tag>::operator==(const Tree& o) const {
  if (kind_ != o.kind_) return false;
  switch (kind_) {
  case Kind::Null:
    return true;
  case Kind::Bool:
    return u_.b == o.u_.b;
  case Kind::Unsigned:
    return u_.u == o.u_.u;
  case Kind::Signed:
    return u_.i == o.u_.i;
  case Kind::Float:
    return u_.f == o.u_.f;
  case Kind::String:
    return str_ == o.str_;
  case Kind::Array:
    return items_ == o.items_;
  case Kind::Object:
    return members_ == o.members_;
  }
  return false;
}

template class Tree<ValueTag>;
template class Tree<ContentTag>;

namespace {
template <class Tag> bool parse_whole(std::string_view text, Tree<Tag>& out, Error& err) {
  TextReader r(text);
  if (!r.parse_tree(out) || !r.end()) {
    err = r.take_error();
    return false;
  }
  return true;
}
} // namespace

bool parse_value(std::string_view text, Value& out, Error& err) {
  return parse_whole(text, out, err);
}
bool parse_content(std::string_view text, Content& out, Error& err) {
  return parse_whole(text, out, err);
}

} // namespace zel::json
