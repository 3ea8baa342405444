#pragma once
// Reading the JSON files of other programs: one document, nesting held to a
// depth the reader can walk without running out of stack.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "zel/json/tree.hpp"

namespace zel::setup::detail {

inline constexpr int kMaxJsonNesting = 127;

// The document in `text`, or the reason it is not one.
std::expected<json::Value, std::string> parse_document(std::string_view text);

// The whole file as bytes, or the error that stopped the read.
std::expected<std::string, std::error_code> read_whole_file(const std::filesystem::path& path);

bool is_utf8(std::string_view bytes);

// The entries of a PATH value in order, split at ':', empty ones kept (an
// empty entry is the working directory).
std::vector<std::string> split_path_list(std::string_view value);

// The path as text, invalid UTF-8 replaced.
std::string display(const std::filesystem::path& path);

} // namespace zel::setup::detail
