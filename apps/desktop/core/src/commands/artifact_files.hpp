#pragma once
// The stored artifact files as the desktop reads them: a path from the page is
// confined to the store before anything is read or opened, and a preview is
// made of what it names. The store is only read; the daemon writes it. Each
// failure is a text callers rely on, word for word.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace zel::desktop {

// The largest stored file a preview inlines whole; thumbnails have no cap.
inline constexpr std::uintmax_t kMaxInlinePreviewBytes = 2097152;

// Component by component, so that a sibling "artifacts-old" is outside.
bool lies_within(const std::filesystem::path& path, const std::filesystem::path& root);

// The canonical path of a stored file (absolute, links followed) that `path`
// names inside `root`, or why not. Only that canonical path is used afterwards.
std::expected<std::filesystem::path, std::string> guard_artifact_path(const std::filesystem::path& root,
                                                                      std::string_view path);

// A `data:` URI of the thumbnail beside the guarded file when there is one,
// else of the file itself when it is at most kMaxInlinePreviewBytes.
std::expected<std::string, std::string> read_artifact_preview(const std::filesystem::path& root,
                                                              const std::filesystem::path& canonical);

// The MIME type a preview carries, from the file name's extension.
std::string mime_for_extension(const std::filesystem::path& file);

} // namespace zel::desktop
