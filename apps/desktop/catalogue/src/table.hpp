#pragma once
// The catalogue as data: one row per command in registration order (the rows
// of commands.def), one per typed event, and the identity path of every named
// type the rows mention.

#include <span>
#include <string_view>
#include <vector>

#include "zel/desktop/catalogue/catalogue.hpp"

namespace zel::desktop::catalogue {

enum class ErrorPart { Ipc, Text, None };

// Types are written in a small notation: text, bool, u32, f64, () for nothing,
// ?X for X or null, [X] for a list of X, and a record's name (see named_types).
// Parameters are "name: type" in declaration order; a bare name is supplied by
// the shell (app, state, window) and is not a page argument.
struct CommandRow {
  std::string_view name;
  bool asynchronous;
  std::string_view params;
  std::string_view result; // empty: the command returns nothing
  ErrorPart error;
  std::string_view doc; // lines joined by "\n", without their leading blank
  // A relayed command's arguments and result, described from the C++ types
  // that dispatch reads and the operation returns (in place of the notation).
  std::vector<ArgumentDescription> (*arguments)(json::TypeCollection&) = nullptr;
  json::DataType (*result_type)(json::TypeCollection&) = nullptr;
};

struct EventRow {
  std::string_view name;
  std::string_view payload;
};

struct NamedTypeRow {
  std::string_view name;
  std::string_view path;
};

std::span<const CommandRow> command_rows();
std::span<const EventRow> event_rows();
std::span<const NamedTypeRow> named_types();

} // namespace zel::desktop::catalogue
