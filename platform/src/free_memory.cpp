#include "zel/platform/free_memory.hpp"

#include <malloc.h>

namespace zel::platform {

void release_free_memory() {
  malloc_trim(0);
}

} // namespace zel::platform
