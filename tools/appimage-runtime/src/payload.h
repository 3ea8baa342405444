// Where the squashfs image of an AppImage starts: right after the ELF file
// that carries it, whose end is the end of its section header table.
#pragma once

#include <stdint.h>

// The offset of the image in the open file `fd`, or -1 with the reason in `why`.
int64_t payload_offset(int fd, const char** why);
