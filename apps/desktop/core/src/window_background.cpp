#include "zel/desktop/core/window_background.hpp"

namespace zel::desktop {

std::expected<void, ipc::IpcError> apply_window_background(WindowHost& windows, const std::string& label,
                                                           bool dark) {
  const Rgba colour = dark ? kDarkBackground : kLightBackground;
  auto refused = [](std::string text) {
    return std::unexpected(ipc::IpcError::make(ipc::IpcErrorKind::Internal, std::move(text)));
  };
  if (auto done = windows.set_background(label, colour); !done) return refused(std::move(done).error());
  if (auto done = windows.set_webview_background(label, colour); !done)
    return refused(std::move(done).error());
  if (auto done = windows.set_theme(label, dark ? Theme::Dark : Theme::Light); !done)
    return refused(std::move(done).error());
  return {};
}

} // namespace zel::desktop
