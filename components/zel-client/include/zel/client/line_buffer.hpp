#pragma once
// Cuts a byte stream into lines of bounded length.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zel::client {

class LineBuffer {
public:
  static constexpr std::size_t kMaxLine = 1024 * 1024;

  explicit LineBuffer(std::size_t max_line = kMaxLine) : max_line_(max_line) {}

  // Appends every line that `chunk` completes to `out` (without its line
  // feed; a carriage return before it stays). Returns true when a line was
  // dropped for its length, or discarding began, during this call.
  bool push_chunk(std::string_view chunk, std::vector<std::string>& out);

  std::size_t pending_size() const { return pending_.size() - start_; }
  bool discarding() const { return discarding_; }

private:
  std::string pending_;
  std::size_t start_ = 0; // bytes before this index are consumed
  std::size_t max_line_;
  bool discarding_ = false;
};

} // namespace zel::client
