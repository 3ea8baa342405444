#pragma once
// The one JSON writer: compact (no blanks) or pretty (two-space indent, no
// trailing newline, empty containers as {} and []). Record writers and
// hand-built documents both go through it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zel::json {

class Writer {
public:
  enum class Style { Compact, Pretty };

  explicit Writer(std::string& out, Style style = Style::Compact)
      : out_(out), pretty_(style == Style::Pretty) {}

  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  // Inside an object: the member's key; the value follows with one of the calls below.
  void key(std::string_view k);
  // The same with the key already written out: a comma, the quoted key and
  // its colon (",\"name\":"), as record tables keep it. Compact output takes
  // it in one piece.
  void written_key(std::string_view comma_quoted_colon);
  // A record member in one step: the key as written_key takes it, then the
  // value, as the two calls would write them.
  void string_member(std::string_view comma_quoted_colon, std::string_view s);
  void unsigned_member(std::string_view comma_quoted_colon, std::uint64_t v);
  void boolean_member(std::string_view comma_quoted_colon, bool v);
  void null_member(std::string_view comma_quoted_colon);

  void null();
  void boolean(bool v);
  void integer(std::int64_t v);
  void unsigned_integer(std::uint64_t v);
  // Shortest round-trip form with ".0" for whole numbers; non-finite numbers as null.
  void number(double v);
  void string(std::string_view s);

  std::string& out() { return out_; }

private:
  bool take_comma();
  bool comma_before_value();
  std::string_view member_key(std::string_view comma_quoted_colon);
  void member_text(std::string_view comma_quoted_colon, std::string_view text);
  void value_text(std::string_view text);
  void newline_indent();

  std::string& out_;
  bool pretty_;
  // One entry per open container: whether it already holds a member.
  std::vector<std::uint8_t> has_member_;
  bool after_key_ = false;
};

// Appends the JSON string form of `s` (quotes included).
void append_quoted(std::string& out, std::string_view s);
// The JSON string form of `s` (quotes included).
std::string quoted(std::string_view s);
// Appends the shortest round-trip text of a finite double, "1.0", "0.001", "1e16", "1.5e-7".
void append_double(std::string& out, double v);

} // namespace zel::json
