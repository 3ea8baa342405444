#pragma once
// The command catalogue: the description of every command the page may call
// (name, documentation, page arguments, result, asyncness) in registration
// order, and of the typed events the core pushes. The page's typed bindings are
// generated from it and from the type collection it fills.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zel/json/describe.hpp"

namespace zel::desktop {

struct ArgumentDescription {
  std::string name; // snake_case as declared; the page sends its camelCase form
  json::DataType type;
};

struct Deprecation {
  std::string note;
  std::string since;
};

struct FunctionDescription {
  bool asynchronous = true;
  std::string name;
  std::vector<ArgumentDescription> arguments;
  std::optional<json::DataType> result; // absent: the command returns nothing
  std::string docs;                     // every line with its leading blank, joined by "\n"
  std::optional<Deprecation> deprecation;
};

struct EventDescription {
  std::string name; // kebab-case event name
  json::DataType payload;
};

// Every command, in registration order. Named types are resolved
// through the codec's registry; a path no record declares yet is left as a
// by-name reference that the collection does not hold (see `unresolved_paths`).
std::vector<FunctionDescription> command_descriptions(json::TypeCollection& tc);

// Every command's name, in registration order: the names the page may call.
std::vector<std::string_view> command_names();

// The typed events, in alphabetical order of their binding keys.
std::vector<EventDescription> event_descriptions(json::TypeCollection& tc);

// Identity paths that the descriptions refer to but the collection does not
// hold (records not declared with the codec yet), in order of first mention.
std::vector<std::string> unresolved_paths(const std::vector<FunctionDescription>& commands,
                                          const std::vector<EventDescription>& events,
                                          const json::TypeCollection& tc);

// "host_session" -> "hostSession", "thumb_b64" -> "thumbB64".
std::string camel_case(std::string_view snake);

} // namespace zel::desktop
