#include "zel/desktop/core/runtime.hpp"

#include <algorithm>
#include <stdexcept>

namespace zel::desktop {

Runtime::Runtime(std::size_t workers, std::size_t blocking)
    : guard_(std::in_place, io_.get_executor()), blocking_(std::max<std::size_t>(blocking, 1)) {
  workers = std::max<std::size_t>(workers, 1);
  threads_.reserve(workers);
  for (std::size_t i = 0; i < workers; ++i)
    threads_.emplace_back([this] { io_.run(); });
}

Runtime::~Runtime() {
  shutdown();
}

void Runtime::shutdown() {
  blocking_.stop();
  guard_.reset();
  io_.stop();
  for (auto& t : threads_)
    if (t.joinable()) t.join();
  blocking_.join();
}

std::size_t Runtime::default_workers() {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 8);
}

std::string join_error_text(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return std::string("task panicked: ") + e.what();
  } catch (...) {
    return "task panicked";
  }
}

} // namespace zel::desktop
