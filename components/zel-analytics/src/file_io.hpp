#pragma once
// Small file steps shared by the control record and the identity file.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "zel/platform/read_file.hpp"

namespace zel::analytics {

using platform::read_whole_file;

// "No such file or directory (os error 2)"-style text of an operating-system error.
std::string os_error_text(std::error_code ec);

struct TempWriteFailure {
  enum class Step { Create, Write };
  Step step = Step::Create;
  std::error_code code;
  std::filesystem::path path; // the temporary file, once created
};
// A new ".tmpXXXXXX" file in `dir` holding `bytes`, flushed to the disk and
// left open (the caller renames it, flushes again through `fd` and closes it).
// On failure nothing is left behind.
struct OpenTemp {
  int fd = -1;
  std::filesystem::path path;
};
std::expected<OpenTemp, TempWriteFailure> write_temp_file(const std::filesystem::path& dir,
                                                          std::string_view bytes);

} // namespace zel::analytics
