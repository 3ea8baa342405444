#include "zel/desktop/context/assets.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>

namespace zel::desktop {
namespace {

const AssetEntry* find_entry(const AssetTable& table, std::string_view key) {
  auto it = std::ranges::lower_bound(table.entries, key, {}, &AssetEntry::key);
  if (it == table.entries.end() || it->key != key) return nullptr;
  return &*it;
}

std::expected<std::string, std::string> decompress(const AssetTable& table, const AssetEntry& entry) {
  if (entry.offset > table.blob.size() || entry.size > table.blob.size() - entry.offset)
    return std::unexpected("asset " + std::string(entry.key) + " lies outside its table");
  std::string plain(entry.plain_size, '\0');
  std::size_t plain_size = plain.size();
  auto result =
      BrotliDecoderDecompress(entry.size, reinterpret_cast<const uint8_t*>(table.blob.data() + entry.offset),
                              &plain_size, reinterpret_cast<uint8_t*>(plain.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || plain_size != entry.plain_size)
    return std::unexpected("asset " + std::string(entry.key) + " does not decompress");
  return plain;
}

} // namespace

std::expected<std::string, std::string> lookup_asset(const AssetTable& table, std::string_view key) {
  const auto* entry = find_entry(table, key);
  if (!entry) return std::unexpected("asset " + std::string(key) + " not found");
  return decompress(table, *entry);
}

HashLists hashes_for_page(const AssetTable& table, std::string_view key) {
  HashLists lists{table.hashes, {}};
  auto page = std::ranges::find(table.pages, key, &PageHashes::key);
  if (page != table.pages.end()) lists.page = page->hashes;
  return lists;
}

std::string_view content_type_for(std::string_view key, std::string_view bytes) {
  struct ByExtension {
    std::string_view extension, type;
  };
  static constexpr std::array<ByExtension, 6> by_extension{{{".html", "text/html"},
                                                            {".js", "text/javascript"},
                                                            {".css", "text/css"},
                                                            {".svg", "image/svg+xml"},
                                                            {".json", "application/json"},
                                                            {".ico", "image/vnd.microsoft.icon"}}};
  auto last_slash = key.rfind('/');
  auto name = last_slash == std::string_view::npos ? key : key.substr(last_slash + 1);
  if (auto dot = name.rfind('.'); dot != std::string_view::npos) {
    auto extension = name.substr(dot);
    for (const auto& known : by_extension)
      if (extension == known.extension) return known.type;
  }
  if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") return "image/webp";
  if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return "image/png";
  if (bytes.starts_with("\xff\xd8\xff")) return "image/jpeg";
  if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return "image/gif";
  if (bytes.starts_with("wOF2")) return "font/woff2";
  if (bytes.starts_with("wOFF")) return "font/woff";
  return "application/octet-stream";
}

std::expected<ServedAsset, std::string> serve_asset(const AssetTable& table, std::string_view request_path) {
  std::string path(request_path.starts_with('/') ? request_path.substr(1) : request_path);
  if (path.empty()) path = "index.html";
  const std::string candidates[] = {"/" + path, "/" + path + ".html", "/" + path + "/index.html",
                                    "/index.html"};
  for (const auto& key : candidates) {
    const auto* entry = find_entry(table, key);
    if (!entry) continue;
    auto bytes = decompress(table, *entry);
    if (!bytes) return std::unexpected(bytes.error());
    auto type = content_type_for(key, *bytes);
    return ServedAsset{key, std::move(*bytes), type};
  }
  return std::unexpected(std::string("the entry page /index.html is missing from the asset table"));
}

} // namespace zel::desktop
