#include "zel/test/ingest_stub.hpp"

#include <condition_variable>
#include <mutex>
#include <optional>

#include <zlib.h>

#include "zel/test/tls_server.hpp"

namespace zel::test {

namespace {

std::optional<std::string> gunzip(const std::string& bytes) {
  z_stream z{};
  if (inflateInit2(&z, 15 + 16) != Z_OK) return std::nullopt;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  std::string out;
  char buffer[16384];
  int status = Z_OK;
  while (status == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    status = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
  }
  inflateEnd(&z);
  if (status != Z_STREAM_END) return std::nullopt;
  return out;
}

} // namespace

struct IngestStub::Impl {
  std::string api_key;
  std::optional<TlsServer> server;
  mutable std::mutex m;
  mutable std::condition_variable changed;
  std::vector<IngestBatch> accepted;
  std::size_t event_count = 0;
  std::size_t request_count = 0;
  std::size_t refused_count = 0;
  int failures_left = 0;
  std::uint16_t failure_status = 503;
  bool stalled = false;

  TlsReply answer(const TlsRequest& request) {
    std::unique_lock lock(m);
    ++request_count;
    if (stalled) return TlsReply{.silent = true};
    if (request.method != "POST" || request.path() != "/batch/") return TlsReply{404, "no such route"};
    if (failures_left > 0) {
      --failures_left;
      return TlsReply{failure_status, "scripted failure"};
    }
    std::optional<std::string> body = request.body;
    if (request.header("Content-Encoding") == "gzip") body = gunzip(request.body);
    json::Value doc;
    json::Error error;
    if (!body || !json::parse_value(*body, doc, error) || !doc.is_object()) return TlsReply{400, "bad batch"};
    const json::Value* key = doc.find("api_key");
    if (!key || !key->is_string() || key->as_string() != api_key) {
      ++refused_count;
      return TlsReply{401, "invalid api key"};
    }
    const json::Value* batch = doc.find("batch");
    if (!batch || !batch->is_array()) return TlsReply{400, "no batch"};
    accepted.push_back(IngestBatch{*body, batch->items()});
    event_count += batch->items().size();
    changed.notify_all();
    return TlsReply{200, R"({"status":1})"};
  }
};

IngestStub::IngestStub(std::string api_key, Transport transport) : impl_(std::make_shared<Impl>()) {
  impl_->api_key = std::move(api_key);
  if (transport == Transport::PlainHttp)
    impl_->server.emplace(PlainHttp{});
  else
    impl_->server.emplace();
  impl_->server->handle_with(
      [impl = impl_.get()](const TlsRequest& request) { return impl->answer(request); });
}

IngestStub::~IngestStub() {
  impl_->server->stop();
}

std::string IngestStub::endpoint() const {
  return impl_->server->origin();
}

void IngestStub::fail_next(int count, std::uint16_t status) {
  std::lock_guard lock(impl_->m);
  impl_->failures_left = count;
  impl_->failure_status = status;
}

void IngestStub::stall(bool on) {
  std::lock_guard lock(impl_->m);
  impl_->stalled = on;
}

std::vector<IngestBatch> IngestStub::batches() const {
  std::lock_guard lock(impl_->m);
  return impl_->accepted;
}

std::size_t IngestStub::events() const {
  std::lock_guard lock(impl_->m);
  return impl_->event_count;
}

std::size_t IngestStub::requests() const {
  std::lock_guard lock(impl_->m);
  return impl_->request_count;
}

std::size_t IngestStub::refused() const {
  std::lock_guard lock(impl_->m);
  return impl_->refused_count;
}

bool IngestStub::wait_for_events(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(impl_->m);
  return impl_->changed.wait_for(lock, limit, [&] { return impl_->event_count >= count; });
}

} // namespace zel::test
