#pragma once
// The parameter notation of operations.def (and of the catalogue's relayed
// commands): each parameter is written `(type) name`. ZEL_OP_PARAMS gives a
// row's parameters as a declaration's parameter list, ZEL_OP_NAMES the names
// alone (to pass them on); ZEL_OP_TYPE_ and ZEL_OP_NAME_TEXT_ take one
// parameter's type and its name as a string literal.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#define ZEL_OP_PARAMS(params) ZEL_OP_MAP_(ZEL_OP_DECL_, ZEL_OP_REM_ params)
#define ZEL_OP_NAMES(params) ZEL_OP_MAP_(ZEL_OP_NAME_, ZEL_OP_REM_ params)

#define ZEL_OP_REM_(...) __VA_ARGS__
#define ZEL_OP_EAT_(...)
#define ZEL_OP_DECL_(param) ZEL_OP_REM_ param
#define ZEL_OP_NAME_(param) ZEL_OP_EAT_ param
#define ZEL_OP_TYPE_(param) ZEL_OP_TYPE_FIRST_(ZEL_OP_TYPE_SPLIT_ param)
#define ZEL_OP_TYPE_SPLIT_(...) (__VA_ARGS__),
#define ZEL_OP_TYPE_FIRST_(...) ZEL_OP_TYPE_FIRST2_(__VA_ARGS__)
#define ZEL_OP_TYPE_FIRST2_(type, ...) ZEL_OP_REM_ type
#define ZEL_OP_NAME_TEXT_(param) ZEL_OP_STR_(ZEL_OP_NAME_(param))
#define ZEL_OP_STR_(...) ZEL_OP_STR2_(__VA_ARGS__)
#define ZEL_OP_STR2_(...) #__VA_ARGS__

// f applied to each of up to seven arguments, the results separated by commas.
#define ZEL_OP_MAP_(f, ...) ZEL_OP_MAP_LIST_(f, __VA_ARGS__)
#define ZEL_OP_MAP_LIST_(f, ...)                                                                             \
  __VA_OPT__(ZEL_OP_MAP_PICK_(__VA_ARGS__, 7, 6, 5, 4, 3, 2, 1, )(f, __VA_ARGS__))
#define ZEL_OP_MAP_PICK_(a1, a2, a3, a4, a5, a6, a7, n, ...) ZEL_OP_MAP_##n##_
#define ZEL_OP_MAP_1_(f, a) f(a)
#define ZEL_OP_MAP_2_(f, a, ...) f(a), ZEL_OP_MAP_1_(f, __VA_ARGS__)
#define ZEL_OP_MAP_3_(f, a, ...) f(a), ZEL_OP_MAP_2_(f, __VA_ARGS__)
#define ZEL_OP_MAP_4_(f, a, ...) f(a), ZEL_OP_MAP_3_(f, __VA_ARGS__)
#define ZEL_OP_MAP_5_(f, a, ...) f(a), ZEL_OP_MAP_4_(f, __VA_ARGS__)
#define ZEL_OP_MAP_6_(f, a, ...) f(a), ZEL_OP_MAP_5_(f, __VA_ARGS__)
#define ZEL_OP_MAP_7_(f, a, ...) f(a), ZEL_OP_MAP_6_(f, __VA_ARGS__)

namespace zel::client {

namespace row_detail {

// A row's parameter list as written ("((type) name, ...)", stringized), read
// at compile time for its argument names: without the trailing underscore of
// a keyword, and without the streams' cancel signal (no argument of the wire).
struct Param {
  std::string_view type;
  std::string_view name;
};

constexpr std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  return text;
}

// The parameter at the start of `text`, "(type) name" up to the next comma;
// where the rest begins is left in `next`.
constexpr Param param_at(std::string_view text, std::size_t& next) {
  const std::size_t open = text.find('(');
  std::size_t close = open + 1; // one past the type's closing parenthesis
  for (int depth = 1; depth > 0; ++close)
    depth += text[close] == '(' ? 1 : text[close] == ')' ? -1 : 0;
  const std::size_t end = std::min(text.find(',', close), text.size());
  next = std::min(end + 1, text.size());
  Param p{text.substr(open + 1, close - open - 2), trimmed(text.substr(close, end - close))};
  if (p.name.ends_with('_')) p.name.remove_suffix(1);
  return p;
}

template <class Visit> constexpr void each_argument(std::string_view params, Visit visit) {
  params = trimmed(params);
  std::string_view rest = params.substr(1, params.size() - 2); // inside the list's parentheses
  while (!trimmed(rest).empty()) {
    std::size_t next = 0;
    const Param p = param_at(rest, next);
    if (p.type != "CancelSignal") visit(p.name);
    rest = rest.substr(next);
  }
}

} // namespace row_detail

constexpr std::size_t row_argument_count(std::string_view params) {
  std::size_t n = 0;
  row_detail::each_argument(params, [&](std::string_view) { ++n; });
  return n;
}

template <std::size_t N>
constexpr std::array<std::string_view, N> row_argument_names(std::string_view params) {
  std::array<std::string_view, N> names{};
  std::size_t i = 0;
  row_detail::each_argument(params, [&](std::string_view name) { names[i++] = name; });
  return names;
}

} // namespace zel::client
