#include "zel/json/args.hpp"

namespace zel::json {

std::string invalid_args(std::string_view key, std::string_view command, std::string_view cause) {
  std::string s = "invalid args `";
  s += key;
  s += "` for command `";
  s += command;
  s += "`: ";
  s += cause;
  return s;
}

namespace detail {

std::expected<const Value*, std::string> find_arg(const Value* payload, std::string_view command,
                                                  std::string_view key, bool optional) {
  std::string cmd(command);
  if (key.empty() && !optional)
    return std::unexpected(invalid_args(
        key, command, "command " + cmd + " has an argument with no name with a non-optional value"));
  if (!payload)
    return std::unexpected(invalid_args(key, command,
                                        "command " + cmd + " expected a value for key " + std::string(key) +
                                            " but the IPC call used a bytes payload"));
  const Value* v = payload->find(key);
  if (!v && !optional)
    return std::unexpected(
        invalid_args(key, command, "command " + cmd + " missing required key " + std::string(key)));
  return v;
}

} // namespace detail
} // namespace zel::json
