#pragma once

#include <string_view>

namespace zel::desktop_update {

// The release stream the desktop follows.
enum class DesktopUpdateRing { Stable, Beta, Nightly };

// The product surface whose update stream a build follows.
enum class DesktopUpdateSurface { Public, Full };

constexpr std::string_view wire_name(DesktopUpdateRing ring) {
  switch (ring) {
  case DesktopUpdateRing::Stable:
    return "stable";
  case DesktopUpdateRing::Beta:
    return "beta";
  case DesktopUpdateRing::Nightly:
    return "nightly";
  }
  return "stable";
}

constexpr std::string_view wire_name(DesktopUpdateSurface surface) {
  return surface == DesktopUpdateSurface::Public ? "public" : "full";
}

} // namespace zel::desktop_update
