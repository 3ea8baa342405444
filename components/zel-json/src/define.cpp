#include "zel/json/define.hpp"

#include <cctype>

namespace zel::json {

namespace {
char lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}
char upper(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}
bool is_upper(char c) {
  return std::isupper(static_cast<unsigned char>(c)) != 0;
}

std::string pascal_to_separated(std::string_view s, char sep, bool caps) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (i && is_upper(s[i])) out.push_back(sep);
    out.push_back(caps ? upper(s[i]) : lower(s[i]));
  }
  return out;
}
} // namespace

std::string rename_variant(std::string_view name, Rename rule) {
  std::string out(name);
  switch (rule) {
  case Rename::None:
  case Rename::PascalCase:
    return out;
  case Rename::Lowercase:
    for (auto& c : out)
      c = lower(c);
    return out;
  case Rename::Uppercase:
    for (auto& c : out)
      c = upper(c);
    return out;
  case Rename::CamelCase:
    if (!out.empty()) out[0] = lower(out[0]);
    return out;
  case Rename::SnakeCase:
    return pascal_to_separated(name, '_', false);
  case Rename::ScreamingSnakeCase:
    return pascal_to_separated(name, '_', true);
  case Rename::KebabCase:
    return pascal_to_separated(name, '-', false);
  }
  return out;
}

std::string rename_field(std::string_view name, Rename rule) {
  std::string out;
  switch (rule) {
  case Rename::None:
  case Rename::Lowercase:
  case Rename::SnakeCase:
    return std::string(name);
  case Rename::Uppercase:
  case Rename::ScreamingSnakeCase:
    for (char c : name)
      out.push_back(upper(c));
    return out;
  case Rename::KebabCase:
    for (char c : name)
      out.push_back(c == '_' ? '-' : c);
    return out;
  case Rename::PascalCase:
  case Rename::CamelCase: {
    bool cap = rule == Rename::PascalCase;
    for (char c : name) {
      if (c == '_') {
        cap = true;
        continue;
      }
      out.push_back(cap ? upper(c) : c);
      cap = false;
    }
    return out;
  }
  }
  return std::string(name);
}

std::string_view rename_rule_text(Rename rule) {
  switch (rule) {
  case Rename::None:
    return "";
  case Rename::Lowercase:
    return "lowercase";
  case Rename::Uppercase:
    return "UPPERCASE";
  case Rename::PascalCase:
    return "PascalCase";
  case Rename::CamelCase:
    return "camelCase";
  case Rename::SnakeCase:
    return "snake_case";
  case Rename::ScreamingSnakeCase:
    return "SCREAMING_SNAKE_CASE";
  case Rename::KebabCase:
    return "kebab-case";
  }
  return "";
}

namespace detail {

std::string struct_expecting(std::string_view name) {
  return "struct " + std::string(name);
}

std::string seq_expecting(std::string_view prefix, std::size_t n) {
  return std::string(prefix) + " with " + std::to_string(n) + (n == 1 ? " element" : " elements");
}

std::string expected_in_seq(std::size_t n) {
  return n == 1 ? "1 element in sequence" : std::to_string(n) + " elements in sequence";
}

void add_container_attrs(std::vector<Attribute>& attrs, Rename ser, Rename de) {
  if (ser != Rename::None) attrs.push_back({"rename_all_serialize", std::string(rename_rule_text(ser))});
  if (de != Rename::None) attrs.push_back({"rename_all_deserialize", std::string(rename_rule_text(de))});
}

std::string join_path(std::string_view module_path, std::string_view name) {
  if (module_path.empty()) return std::string(name);
  return std::string(module_path) + "::" + std::string(name);
}

} // namespace detail
} // namespace zel::json

// ---- record loops over the field table ---------------------------------------------
namespace zel::json::detail {
namespace {
// Fields seen while reading one object (records have at most kMaxFields fields).
struct Seen {
  std::uint64_t bits[kMaxFields / 64] = {};
  bool test(std::size_t i) const { return (bits[i / 64] >> (i % 64)) & 1U; }
  void set(std::size_t i) { bits[i / 64] |= std::uint64_t{1} << (i % 64); }
};

void* member_at(void* rec, const FieldSlot& f) {
  return static_cast<char*>(rec) + f.offset;
}
const void* member_at(const void* rec, const FieldSlot& f) {
  return static_cast<const char*>(rec) + f.offset;
}

// An absent field: its default, none, or false (required).
bool settle(const FieldSlot& f, void* rec) {
  if (!f.may_be_absent) return false;
  f.ops->assign_default(member_at(rec, f), f.has_default ? f.make_default : nullptr);
  return true;
}

template <class Fail> bool settle_missing(const RecordShape& s, const Seen& seen, void* out, Fail&& fail) {
  for (std::size_t i = 0; i < s.n; ++i)
    if (!seen.test(i) && !settle(s.slots[i], out) && !fail(msg::missing_field(s.slots[i].key))) return false;
  return true;
}

template <class Tag> bool read_tree_field(const FieldSlot& f, const Tree<Tag>& v, void* rec, Error& e) {
  if constexpr (std::is_same_v<Tag, ValueTag>)
    return f.ops->read_value(v, member_at(rec, f), e);
  else
    return f.ops->read_content(v, member_at(rec, f), e);
}
} // namespace

namespace {
bool slot_is(const FieldSlot& slot, std::uint64_t head, std::string_view key) {
  return slot.head == head && slot.key.size() == key.size() &&
         (key.size() <= 8 || std::memcmp(slot.key.data() + 8, key.data() + 8, key.size() - 8) == 0);
}

// Keys mostly arrive in declaration order: the slot after the last match is tried first.
int record_match_from(const RecordShape& s, std::string_view key, std::size_t expected) {
  const std::uint64_t head = key_head(key);
  if (expected < s.n && slot_is(s.slots[expected], head, key)) return static_cast<int>(expected);
  for (std::size_t i = 0; i < s.n; ++i)
    if (slot_is(s.slots[i], head, key)) return static_cast<int>(i);
  for (std::size_t a = 0; a < s.n_aliases; ++a)
    if (s.aliases[a].first == key) return static_cast<int>(s.aliases[a].second);
  return -1;
}
} // namespace

int record_match(const RecordShape& s, std::string_view key) {
  return record_match_from(s, key, s.n);
}

namespace {
ZEL_JSON_HOT bool read_members(const RecordShape& s, TextReader& r, void* out);
}

bool record_read(const RecordShape& s, TextReader& r, void* out) {
  int c = r.peek_ws();
  if (c == '{') {
    if (!r.enter()) return false;
    r.eat();
    bool ok = read_members(s, r, out);
    r.leave();
    bool closed = r.end_object(ok);
    if (!ok) return r.fix();
    return closed;
  }
  if (c == '[') {
    if (!r.enter()) return false;
    r.eat();
    bool ok = record_read_elements(s, r, out);
    r.leave();
    bool closed = r.end_array(ok);
    if (!ok) return r.fix();
    return closed;
  }
  if (c < 0) return r.peek_fail(syntax::kEofValue);
  return r.invalid_type(s.expecting);
}

// The key after its opening quote: the field it names, or -1 for an unknown key. Keys
// mostly arrive in declaration order, so the expected slot's key is first compared with
// the text as written.
ZEL_JSON_HOT bool next_field(const RecordShape& s, TextReader& r, std::size_t expected, int& idx) {
  if (expected < s.n && s.slots[expected].plain_key && r.take_plain_key(s.slots[expected].key)) {
    idx = static_cast<int>(expected);
    return true;
  }
  std::string_view k;
  if (!r.parse_str(k)) return false;
  idx = record_match_from(s, k, expected);
  return true;
}

// A member's value from the text. Text members, the most common, are read here
// without the two calls through their codec table (same steps as Codec<std::string>).
ZEL_JSON_HOT bool read_member(const FieldSlot& f, TextReader& r, void* out) {
  void* m = member_at(out, f);
  if (f.ops == &FieldOpsOf<std::string, Codec<std::string>>::ops && r.peek_ws() == '"') {
    r.eat();
    return r.parse_str_into(*static_cast<std::string*>(m));
  }
  return f.ops->read_text(r, m);
}

namespace {
ZEL_JSON_HOT bool read_members(const RecordShape& s, TextReader& r, void* out) {
  Seen seen;
  std::size_t n_seen = 0; // distinct fields read: all of them leaves nothing to settle
  bool first = true;
  std::size_t expected = 0;
  for (;;) {
    int idx;
    // Compact text, keys in declaration order: the separator, the next field's key
    // and the colon as written, in one comparison.
    if (expected < s.n && s.slots[expected].plain_key &&
        r.take_member_key(first, s.slots[expected].member_key)) {
      idx = static_cast<int>(expected);
      if (seen.test(idx)) {
        r.unread_colon(); // reported at the key's end, as on the general path
        return r.custom(msg::duplicate_field(s.slots[idx].key));
      }
    } else {
      int n = r.next_key(first);
      if (n < 0) return false;
      if (n == 0) break;
      if (!next_field(s, r, expected, idx)) return false;
      if (idx < 0) {
        if (!r.object_colon() || !r.ignore_value()) return false;
        continue;
      }
      if (seen.test(idx)) return r.custom(msg::duplicate_field(s.slots[idx].key));
      if (!r.object_colon()) return false;
    }
    seen.set(idx);
    ++n_seen;
    expected = static_cast<std::size_t>(idx) + 1;
    if (!read_member(s.slots[idx], r, out)) return false;
  }
  if (n_seen == s.n) return true;
  return settle_missing(s, seen, out, [&](std::string m) { return r.custom(std::move(m)); });
}
} // namespace

bool record_read_members(const RecordShape& s, TextReader& r, void* out) {
  return read_members(s, r, out);
}

bool record_read_members_after(const RecordShape& s, TextReader& r, void* out, bool& first,
                               std::string_view tag, bool skip_tag) {
  Seen seen;
  std::size_t n_seen = 0;
  std::size_t expected = 0;
  const std::uint64_t tag_head = key_head(tag);
  for (;;) {
    int idx;
    if (expected < s.n && s.slots[expected].plain_key &&
        r.take_member_key(first, s.slots[expected].member_key)) {
      // As read_members does; a field named as the tag is left to the buffered reading.
      idx = static_cast<int>(expected);
      const FieldSlot& f = s.slots[expected];
      if ((f.head == tag_head && f.key == tag) || seen.test(expected)) return false;
    } else {
      int n = r.next_key(first);
      if (n < 0) return false;
      if (n == 0) break;
      std::string_view k;
      if (expected < s.n && s.slots[expected].plain_key && r.take_plain_key(s.slots[expected].key)) {
        idx = static_cast<int>(expected);
        k = s.slots[expected].key;
      } else {
        if (!r.parse_str(k)) return false;
        if (skip_tag && k == tag) {
          // The tag the caller read: its value is a variant name, passed over once.
          skip_tag = false;
          if (!r.object_colon() || !r.ignore_value()) return false;
          continue;
        }
        idx = record_match_from(s, k, expected);
      }
      if (idx < 0 || k == tag || seen.test(idx) || !r.object_colon()) return false;
    }
    seen.set(idx);
    ++n_seen;
    expected = static_cast<std::size_t>(idx) + 1;
    if (!read_member(s.slots[idx], r, out)) return false;
  }
  if (n_seen == s.n) return true;
  return settle_missing(s, seen, out, [](std::string) { return false; });
}

bool record_read_elements(const RecordShape& s, TextReader& r, void* out) {
  bool first = true;
  for (std::size_t i = 0; i < s.n; ++i) {
    const FieldSlot& f = s.slots[i];
    int n = r.next_element(first);
    if (n < 0) return false;
    if (n == 0) {
      if (f.has_default) {
        settle(f, out);
        continue;
      }
      return r.custom(msg::invalid_length(i, s.expecting_seq));
    }
    if (!read_member(f, r, out)) return false;
  }
  return true;
}

template <class Tag> bool record_read(const RecordShape& s, const Tree<Tag>& v, void* out, Error& e) {
  if (v.is_object()) return record_read_members<Tag>(s, v.members(), out, e);
  if (v.is_array()) return record_read_elements<Tag>(s, v.items(), out, e);
  return fail_with(e, msg::invalid_type(v.found_text(), s.expecting));
}

template <class Tag>
bool record_read_members(const RecordShape& s, const std::vector<typename Tree<Tag>::Member>& members,
                         void* out, Error& e) {
  Seen seen;
  for (const auto& [k, val] : members) {
    int idx = record_match(s, k);
    if (idx < 0) continue;
    if (seen.test(idx)) return fail_with(e, msg::duplicate_field(s.slots[idx].key));
    seen.set(idx);
    if (!read_tree_field<Tag>(s.slots[idx], val, out, e)) return false;
  }
  return settle_missing(s, seen, out, [&](std::string m) { return fail_with(e, std::move(m)); });
}

template <class Tag>
bool record_read_elements(const RecordShape& s, const std::vector<Tree<Tag>>& items, void* out, Error& e) {
  std::size_t pos = 0;
  for (std::size_t i = 0; i < s.n; ++i) {
    const FieldSlot& f = s.slots[i];
    if (pos == items.size()) {
      if (f.has_default) {
        settle(f, out);
        continue;
      }
      return fail_with(e, msg::invalid_length(i, s.expecting_seq));
    }
    if (!read_tree_field<Tag>(f, items[pos++], out, e)) return false;
  }
  if (pos < items.size()) {
    if constexpr (std::is_same_v<Tag, ValueTag>)
      return fail_with(e, msg::invalid_length(items.size(), "fewer elements in array"));
    else
      return fail_with(e, msg::invalid_length(items.size(), expected_in_seq(pos)));
  }
  return true;
}

template bool record_read<ValueTag>(const RecordShape&, const Value&, void*, Error&);
template bool record_read<ContentTag>(const RecordShape&, const Content&, void*, Error&);
template bool record_read_members<ValueTag>(const RecordShape&, const std::vector<Value::Member>&, void*,
                                            Error&);
template bool record_read_members<ContentTag>(const RecordShape&, const std::vector<Content::Member>&, void*,
                                              Error&);
template bool record_read_elements<ValueTag>(const RecordShape&, const std::vector<Value>&, void*, Error&);
template bool record_read_elements<ContentTag>(const RecordShape&, const std::vector<Content>&, void*,
                                               Error&);

// A member of the commonest kinds (text, counts, flags, absent text) is
// written with its key in one step, without the call through its codec table
// (same text as Codec<T>::write).
void record_write_members(const RecordShape& s, Writer& w, const void* v) {
  for (std::size_t i = 0; i < s.n; ++i) {
    const FieldSlot& f = s.slots[i];
    const void* m = member_at(v, f);
    if (f.skip && f.ops->skip(f.skip, m)) continue;
    if (f.ops == &FieldOpsOf<std::string, Codec<std::string>>::ops) {
      w.string_member(f.written_key, *static_cast<const std::string*>(m));
    } else if (f.ops == &FieldOpsOf<std::uint64_t, Codec<std::uint64_t>>::ops) {
      w.unsigned_member(f.written_key, *static_cast<const std::uint64_t*>(m));
    } else if (f.ops == &FieldOpsOf<std::uint32_t, Codec<std::uint32_t>>::ops) {
      w.unsigned_member(f.written_key, *static_cast<const std::uint32_t*>(m));
    } else if (f.ops == &FieldOpsOf<bool, Codec<bool>>::ops) {
      w.boolean_member(f.written_key, *static_cast<const bool*>(m));
    } else if (f.ops == &FieldOpsOf<std::optional<std::string>, Codec<std::optional<std::string>>>::ops) {
      const auto& text = *static_cast<const std::optional<std::string>*>(m);
      if (text)
        w.string_member(f.written_key, *text);
      else
        w.null_member(f.written_key);
    } else {
      w.written_key(f.written_key);
      f.ops->write(w, m);
    }
  }
}

std::vector<FieldDesc> record_describe_fields(const RecordShape& s, TypeCollection& tc) {
  std::vector<FieldDesc> out;
  out.reserve(s.n);
  for (std::size_t i = 0; i < s.n; ++i) {
    const FieldSlot& f = s.slots[i];
    FieldDesc d;
    d.key = std::string(f.name);
    d.doc = std::string(f.doc);
    d.type = f.override_type ? f.override_type(tc) : f.ops->describe(tc);
    if (f.renamed) d.attributes.push_back({"rename", std::string(f.key)});
    if (f.has_default) d.attributes.push_back({"default", "true"});
    if (f.custom_reader) d.attributes.push_back({"deserialize_with", "true"});
    if (f.override_type) d.attributes.push_back({"type_override", "true"});
    if (f.skip) d.attributes.push_back({"skip_serializing_if", std::string(f.skip_text)});
    out.push_back(std::move(d));
  }
  return out;
}
} // namespace zel::json::detail

namespace zel::json::detail {
FieldInfo::FieldInfo() = default;
FieldInfo::FieldInfo(const FieldInfo&) = default;
FieldInfo::FieldInfo(FieldInfo&&) noexcept = default;
FieldInfo& FieldInfo::operator=(const FieldInfo&) = default;
FieldInfo& FieldInfo::operator=(FieldInfo&&) noexcept = default;
FieldInfo::~FieldInfo() = default;
void FieldInfo::set_doc(std::string_view text) {
  doc_text = doc_lines(text);
}
void FieldInfo::set_rename(std::string_view wire) {
  key = wire;
  renamed = true;
}
void FieldInfo::add_alias(std::string_view key_alias) {
  aliases.emplace_back(key_alias);
}
void FieldInfo::set_skip_text(std::string_view condition) {
  skip_text = condition;
}
} // namespace zel::json::detail
void zel::json::detail::FieldInfo::set_name(std::string_view declared) {
  name = declared;
  key = declared;
}
namespace zel::json::detail {
RecordCore::RecordCore(std::string n, std::string module, std::string d, Rename ser, Rename de,
                       std::size_t fields)
    : name(std::move(n)), module_path(std::move(module)), doc(std::move(d)), rename_ser(ser), rename_de(de) {
  infos_.reserve(fields);
  slots_.reserve(fields);
}
RecordCore::RecordCore(RecordCore&& o) noexcept
    : name(std::move(o.name)), module_path(std::move(o.module_path)), doc(std::move(o.doc)),
      rename_ser(o.rename_ser), rename_de(o.rename_de), expecting(std::move(o.expecting)),
      expecting_seq(std::move(o.expecting_seq)), N(o.N), infos_(std::move(o.infos_)),
      slots_(std::move(o.slots_)), aliases_(std::move(o.aliases_)) {
  // The texts the shape views may have moved (short ones live inside the string).
  build_shape();
}

void RecordCore::set_expecting(std::string text) {
  expecting = std::move(text);
  expecting_seq = seq_expecting(expecting, N);
  build_shape();
}

void RecordCore::build_shape() {
  shape_ = {slots_.data(), N,          aliases_.data(), aliases_.size(), expecting,
            expecting_seq, rename_ser, rename_de};
}
RecordCore::~RecordCore() = default;

void RecordCore::add_field(FieldInfo&& info, std::size_t offset, void (*make_default)(), void (*skip)(),
                           bool may_be_absent, const FieldOps* ops) {
  FieldSlot s;
  s.offset = offset;
  s.make_default = make_default;
  s.skip = skip;
  s.may_be_absent = may_be_absent;
  s.ops = ops;
  infos_.push_back(std::move(info));
  slots_.push_back(s);
}

void RecordCore::finish(std::string exp) {
  N = slots_.size();
  expecting = exp.empty() ? struct_expecting(name) : std::move(exp);
  expecting_seq = seq_expecting(expecting, N);
  aliases_.clear();
  for (std::size_t i = 0; i < N; ++i) {
    FieldInfo& f = infos_[i];
    if (!f.renamed) f.key = rename_field(f.name, rename_de);
    f.written_key = ",";
    append_quoted(f.written_key,
                  rename_ser == rename_de || f.renamed ? f.key : rename_field(f.name, rename_ser));
    f.written_key += ':';
    FieldSlot& s = slots_[i];
    s.key = f.key;
    s.written_key = f.written_key;
    s.plain_key = is_plain_key(f.key);
    f.member_key = '"' + f.key + "\":";
    s.member_key = f.member_key;
    s.head = key_head(f.key);
    s.name = f.name;
    s.renamed = f.renamed;
    s.has_default = f.has_default;
    s.custom_reader = f.custom_reader;
    s.doc = f.doc_text;
    s.skip_text = f.skip_text;
    s.override_type = f.override_type;
    for (const auto& a : f.aliases)
      aliases_.emplace_back(a, i);
  }
  build_shape();
}

DataType RecordCore::describe_inline(TypeCollection& tc) const {
  DataType t;
  t.form = DataType::Form::Struct;
  t.fields = describe_fields(tc);
  add_container_attrs(t.attributes, rename_ser, rename_de);
  return t;
}

NamedType RecordCore::named(TypeCollection& tc) const {
  NamedType n;
  n.name = name;
  n.module_path = module_path;
  n.doc = doc;
  n.inner = describe_inline(tc);
  return n;
}
} // namespace zel::json::detail

namespace zel::json::detail {
#define ZEL_JSON_DEFINE_BUILTIN_OPS_(M)                                                                      \
  const FieldOps* builtin_ops(std::type_identity<M>) {                                                       \
    return &FieldOpsOf<M, Codec<M>>::ops;                                                                    \
  }
ZEL_JSON_BUILTIN_FIELD_TYPES_(ZEL_JSON_DEFINE_BUILTIN_OPS_)
#undef ZEL_JSON_DEFINE_BUILTIN_OPS_
} // namespace zel::json::detail
