#include "zel/desktop_update/update_policy.hpp"

#include <fstream>
#include <sstream>

#include "zel/json/tree.hpp"

namespace zel::desktop_update {

UpdatePolicy read_update_policy(const std::filesystem::path& config_dir) {
  UpdatePolicy policy;
  std::ifstream in(config_dir / "managed-config.json", std::ios::binary);
  if (!in) return policy;
  std::ostringstream text;
  text << in.rdbuf();
  json::Value layer;
  json::Error error;
  if (!json::parse_value(text.str(), layer, error) || !layer.is_object()) return policy;
  if (const auto* enabled = layer.find("updates.enabled"); enabled && enabled->is_bool())
    policy.enabled = enabled->as_bool();
  if (const auto* ring = layer.find("updates.ring"); ring && ring->is_string()) {
    const std::string& name = ring->as_string();
    for (auto candidate : {DesktopUpdateRing::Stable, DesktopUpdateRing::Beta, DesktopUpdateRing::Nightly})
      if (name == wire_name(candidate)) policy.ring = candidate;
  }
  return policy;
}

}  // namespace zel::desktop_update
