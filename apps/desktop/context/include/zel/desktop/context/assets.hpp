#pragma once
// Embedded asset tables: the front-end and the isolation frame, compressed
// with Brotli at build time and served from the executable's read-only data.

#include "zel/desktop/context/content_security.hpp"

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zel::desktop {

struct AssetEntry {
  std::string_view key;   // "/" + path relative to the build output folder
  std::size_t offset;     // of the Brotli stream in the table's blob
  std::size_t size;       // compressed
  std::size_t plain_size; // decompressed
};

struct PageHashes {
  std::string_view key;            // an HTML page's key
  std::span<const CspHash> hashes; // of its inline scripts and styles
};

struct AssetTable {
  std::span<const AssetEntry> entries; // sorted by key
  std::string_view blob;               // every compressed value, back to back
  std::span<const CspHash> hashes;     // one per script asset, duplicates kept
  std::span<const PageHashes> pages;
  std::string_view digest; // hex SHA-256 over keys and contents: names this build
};

// The two tables of this build (generated from apps/desktop/dist and from
// apps/desktop/src-isolation with the allow-list the build writes in).
const AssetTable& frontend_assets();
const AssetTable& isolation_assets();

// The plain bytes of the asset with exactly this key, or an error text
// ("not found" or a decoding failure).
std::expected<std::string, std::string> lookup_asset(const AssetTable& table, std::string_view key);

// The table's script hashes followed by the page's own.
struct HashLists {
  std::span<const CspHash> table;
  std::span<const CspHash> page;
};
HashLists hashes_for_page(const AssetTable& table, std::string_view key);

// The content type of an asset: by extension, else by the content's signature.
std::string_view content_type_for(std::string_view key, std::string_view bytes);

struct ServedAsset {
  std::string key; // the key actually served (after fallbacks)
  std::string bytes;
  std::string_view content_type;
};

// A request path of the page's origin: one leading "/" dropped, empty means
// "index.html"; a missing path is tried with ".html", then "/index.html"
// appended, then as "index.html". Fails only when even the entry page is
// missing or a value does not decode.
std::expected<ServedAsset, std::string> serve_asset(const AssetTable& table, std::string_view request_path);

} // namespace zel::desktop
