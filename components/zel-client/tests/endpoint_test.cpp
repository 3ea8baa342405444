#include "zel/client/endpoint.hpp"

#include <gtest/gtest.h>

#include <type_traits>

#include "zel/client/control.hpp"

using namespace zel::client;

namespace {

// A Windows machine on which only the given directory exists.
PathEnvironment windows_env(std::string existing = {}, std::string canonical = {}) {
  return {
      [existing, canonical](std::string_view dir) -> std::optional<std::string> {
        if (!existing.empty() && dir == existing) return canonical;
        return std::nullopt;
      },
      []() -> std::optional<std::string> { return std::string("C:\\Work\\Here"); },
  };
}

std::string digits(const std::string& pipe) {
  return pipe.substr(std::string("\\\\.\\pipe\\zel-").size());
}

} // namespace

TEST(Endpoint, WorkedExamplesGiveTheDocumentedPipeNames) {
  const std::string endpoint = "C:\\Users\\someone\\AppData\\Local\\zel\\zel.sock";
  const auto absent = windows_env();
  EXPECT_EQ(normalize_socket_path(endpoint, true, absent), "c:\\users\\someone\\appdata\\local\\zel");
  EXPECT_EQ(digits(daemon_pipe_name(endpoint, absent)), "371cdbb2f2b0c96d06a4eb5292f22d6e");

  const auto present = windows_env("C:\\Users\\someone\\AppData\\Local\\zel",
                                   "\\\\?\\C:\\Users\\someone\\AppData\\Local\\zel");
  EXPECT_EQ(normalize_socket_path(endpoint, true, present), "\\\\?\\c:\\users\\someone\\appdata\\local\\zel");
  const auto pipe = daemon_pipe_name(endpoint, present);
  EXPECT_EQ(digits(pipe), "3cccd1fd2d14acff924ea4c6d5cd1259");
  EXPECT_EQ(pipe.size(), 45u);
}

TEST(Endpoint, SpellingsOfOneDirectoryGiveOneName) {
  const auto env = windows_env();
  const auto name = daemon_pipe_name("C:\\Users\\X\\zel\\zel.sock", env);
  EXPECT_EQ(daemon_pipe_name("c:\\users\\x\\zel\\zel.sock", env), name);
  EXPECT_EQ(daemon_pipe_name("C:/Users/X/zel/./sub/../zel.sock", env), name);
  EXPECT_EQ(daemon_pipe_name("C:\\Users\\X\\zel\\other.sock", env), name);
  EXPECT_EQ(normalize_socket_path("zel.sock", true, env), "c:\\work\\here")
      << "a bare name hashes the current dir";
  EXPECT_EQ(normalize_socket_path("C:\\Ünï\\zel.sock", true, env), "c:\\Ünï")
      << "only ASCII letters are lowered";
  EXPECT_EQ(normalize_socket_path("C:\\A\\B\\zel.sock", false, env), "C:\\A\\B");
}

TEST(Endpoint, UriPrefixesTheRoute) {
  EXPECT_EQ(daemon_uri("/v1/ping"), "http://zeld/v1/ping");
}

static_assert(std::is_abstract_v<Control>);
