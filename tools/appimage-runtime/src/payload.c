#include "payload.h"

#include <elf.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int read_at(int fd, void* buf, size_t size, off_t at) {
  return pread(fd, buf, size, at) == (ssize_t)size ? 0 : -1;
}

int64_t payload_offset(int fd, const char** why) {
  unsigned char ident[EI_NIDENT];
  if (read_at(fd, ident, sizeof ident, 0) != 0 || memcmp(ident, ELFMAG, SELFMAG) != 0) {
    *why = "not an ELF file";
    return -1;
  }
  if (ident[EI_DATA] != ELFDATA2LSB) {
    *why = "not a little-endian ELF file";
    return -1;
  }
  uint64_t end = 0;
  if (ident[EI_CLASS] == ELFCLASS64) {
    Elf64_Ehdr header;
    if (read_at(fd, &header, sizeof header, 0) != 0) goto truncated;
    end = header.e_shoff + (uint64_t)header.e_shentsize * header.e_shnum;
  } else if (ident[EI_CLASS] == ELFCLASS32) {
    Elf32_Ehdr header;
    if (read_at(fd, &header, sizeof header, 0) != 0) goto truncated;
    end = header.e_shoff + (uint64_t)header.e_shentsize * header.e_shnum;
  } else {
    *why = "an ELF file of unknown class";
    return -1;
  }

  struct stat info;
  if (fstat(fd, &info) != 0 || end > (uint64_t)info.st_size) goto truncated;
  // Every squashfs image opens with this magic; without it nothing was appended.
  char magic[4];
  if (read_at(fd, magic, sizeof magic, (off_t)end) != 0 || memcmp(magic, "hsqs", 4) != 0) {
    *why = "no squashfs image follows the ELF file";
    return -1;
  }
  return (int64_t)end;

truncated:
  *why = "the ELF header does not fit the file";
  return -1;
}
