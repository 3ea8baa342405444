#include "zel/desktop/entry.hpp"

namespace zel::desktop {

int desktop_main(int, char**) { return 0; }

} // namespace zel::desktop
