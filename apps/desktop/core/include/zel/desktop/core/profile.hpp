// The account name a profile argument stands for.
#pragma once

#include <string>
#include <string_view>

namespace zel::desktop {

// `profile` without leading and trailing Unicode white space, or "default"
// when nothing remains.
std::string profile_or_default(std::string_view profile);

} // namespace zel::desktop
