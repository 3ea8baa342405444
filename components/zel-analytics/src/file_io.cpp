#include "file_io.hpp"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "zel/platform/replace_file.hpp"

namespace zel::analytics {

namespace {
std::error_code last_error() {
  return {errno, std::system_category()};
}
} // namespace

std::string os_error_text(std::error_code ec) {
  if (ec.category() == std::system_category() || ec.category() == std::generic_category())
    return ec.message() + " (os error " + std::to_string(ec.value()) + ")";
  return ec.message();
}

std::expected<OpenTemp, TempWriteFailure> write_temp_file(const std::filesystem::path& dir,
                                                          std::string_view bytes) {
  auto temp = platform::create_temp_file(dir, ".tmp", "");
  if (!temp) return std::unexpected(TempWriteFailure{TempWriteFailure::Step::Create, temp.error(), {}});
  const auto fail = [&](std::error_code ec) {
    ::close(temp->fd);
    ::unlink(temp->path.c_str());
    return std::unexpected(TempWriteFailure{TempWriteFailure::Step::Write, ec, temp->path});
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(temp->fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(last_error());
    if (n == 0) return fail(make_error_code(platform::ReplaceErrc::WriteZero));
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(temp->fd) != 0) return fail(last_error());
  return OpenTemp{temp->fd, temp->path};
}

} // namespace zel::analytics
