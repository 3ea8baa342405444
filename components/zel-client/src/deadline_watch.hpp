#pragma once
// Request deadlines kept by one thread for the whole process. A request adds
// its deadline when it starts and drops it when it ends; the thread fires the
// request's abort only when a deadline passes. Unlike a timer per request,
// adding and dropping a deadline costs no system call while the thread
// already sleeps until an earlier one, and nothing is left pending on the
// caller's I/O loop once the request is over.

#include <chrono>
#include <cstdint>
#include <memory>

#include "abort.hpp"

namespace zel::client::detail {

class DeadlineWatch {
public:
  using Clock = std::chrono::steady_clock;

  // Dropping the ticket takes the deadline back (a fire under way may still
  // complete: the abort is thread-safe and a finished exchange disarms it).
  class Ticket {
  public:
    Ticket(Clock::time_point when, std::uint64_t id) : when_(when), id_(id) {}
    Ticket(Ticket&& other) noexcept : when_(other.when_), id_(other.id_) { other.id_ = 0; }
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;
    Ticket& operator=(Ticket&&) = delete;
    ~Ticket();

  private:
    Clock::time_point when_;
    std::uint64_t id_;
  };

  // Fires `abort` at `when` unless the ticket is dropped first.
  static Ticket watch(Clock::time_point when, std::shared_ptr<Abort> abort);
};

} // namespace zel::client::detail
