#pragma once
// A stand-in analytics ingestion service: accepts gzipped batches on
// "/batch/", checks the project key, records what it accepted (un-gzipped),
// and scripts failures (5xx answers) and stalls (never answering). Plain HTTP
// on 127.0.0.1, or HTTPS with the per-run test CA.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zel/json/tree.hpp"

namespace zel::test {

struct IngestBatch {
  std::string body;                // the JSON text, un-gzipped
  std::vector<json::Value> events; // the members of "batch"
};

class IngestStub {
public:
  enum class Transport { PlainHttp, Tls };
  explicit IngestStub(std::string api_key, Transport transport = Transport::PlainHttp);
  ~IngestStub();

  // "http://127.0.0.1:<port>" or "https://localhost:<port>"
  std::string endpoint() const;
  // The next `count` batches get this status (5xx: the client retries them).
  void fail_next(int count, std::uint16_t status = 503);
  // While on, requests are held open and never answered.
  void stall(bool on);

  std::vector<IngestBatch> batches() const;
  std::size_t events() const;
  std::size_t requests() const;
  // Requests refused for a wrong or missing api_key.
  std::size_t refused() const;
  bool wait_for_events(std::size_t count, std::chrono::milliseconds limit) const;

private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

} // namespace zel::test
