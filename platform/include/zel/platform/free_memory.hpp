#pragma once

namespace zel::platform {

// Hands the memory allocator's free pages back to the system. After a burst
// the C library keeps what its threads freed in their arenas for reuse, and
// returns only the top of the main heap on its own.
void release_free_memory();

} // namespace zel::platform
