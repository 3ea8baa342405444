// The install transaction: check, download and verify, record the marker,
// hand the daemon over, replace the AppImage; every failure after the
// marker exists puts the daemon back before answering.
#pragma once

#include <boost/asio/awaitable.hpp>

#include "zel/desktop/core/async_lock.hpp"
#include "zel/desktop/core/runtime.hpp"
#include "zel/desktop/desktop_update/contracts.hpp"
#include "zel/desktop/desktop_update/engine.hpp"
#include "zel/desktop/desktop_update/update_host.hpp"

namespace zel::desktop_update {

// One install at a time: `lock` is tried, never awaited.
boost::asio::awaitable<DesktopUpdateInstallResult>
desktop_update_install(desktop::Runtime& runtime, desktop::AsyncLock& lock,
                       const std::filesystem::path& config_dir, UpdateHost host, ProgressSink progress);

} // namespace zel::desktop_update
