#include "zel/client/line_buffer.hpp"

namespace zel::client {

bool LineBuffer::push_chunk(std::string_view chunk, std::vector<std::string>& out) {
  // Consumed bytes are dropped once per chunk rather than once per line.
  pending_.erase(0, start_);
  start_ = 0;
  pending_.append(chunk);
  bool dropped = false;

  if (discarding_) {
    const auto lf = pending_.find('\n');
    if (lf == std::string::npos) {
      pending_.clear();
      return dropped;
    }
    start_ = lf + 1;
    discarding_ = false;
  }

  while (start_ < pending_.size()) {
    const auto lf = pending_.find('\n', start_);
    if (lf == std::string::npos) {
      if (pending_.size() - start_ > max_line_) {
        pending_.clear();
        start_ = 0;
        discarding_ = true;
        return true;
      }
      return dropped;
    }
    const std::size_t length = lf - start_;
    if (length > max_line_) {
      dropped = true;
    } else {
      out.emplace_back(pending_, start_, length);
    }
    start_ = lf + 1;
  }
  pending_.clear();
  start_ = 0;
  return dropped;
}

} // namespace zel::client
