#include "extract.h"

#include <errno.h>
#include <fcntl.h>
#include <inttypes.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "squashfs.h"

// Deeper trees are refused: a hostile image could nest (or loop) without end.
enum { kMaxDepth = 256, kNameBuffer = (1 << 16) + 2 };

// The regular files met so far by their inode number, with the path (below
// the target folder) each was first written at: a number met again is a hard
// link to that file.
struct link_entry {
  uint32_t number;
  int used;
  char* path; // NULL until written
};
struct links {
  struct link_entry* slots;
  size_t capacity; // a power of two, or 0
  size_t count;
};

struct folder_mode {
  char* path; // below the target folder
  mode_t mode;
};

struct walk {
  sqfs fs;
  volatile sig_atomic_t* stop;
  int root_fd;
  int planning;   // the first pass: only measures what the second will make
  uint64_t unit;  // the target's allocation unit
  uint64_t bytes; // measured: the space the data takes, rounded to `unit`
  uint64_t entries;
  struct links links;
  struct links folders; // measured already: a folder is never met twice
  // The folders written, each once its entries are in (so inner ones come
  // first), with the mode each is given when the whole tree is in place: a
  // later hard link names its file by a path through them, which a folder
  // the owner cannot search would refuse.
  struct folder_mode* modes;
  size_t modes_count, modes_capacity;
  size_t root_len; // of the folder's shown name at the head of `path`
  char path[4096]; // the entry being written, for messages and hard links
};

static int fail(struct walk* w, const char* what) {
  fprintf(stderr, "appimage: could not extract %s: %s\n", w->path, what);
  return -1;
}

static int fail_errno(struct walk* w) {
  return fail(w, strerror(errno));
}

static int stopped(struct walk* w) {
  return *w->stop != 0;
}

static int safe_name(const char* name, size_t size) {
  return size > 0 && size <= NAME_MAX && strlen(name) == size && strchr(name, '/') == NULL &&
         strcmp(name, ".") != 0 && strcmp(name, "..") != 0;
}

// Clears the way for a new entry: whatever non-folder holds the name goes.
static int clear_name(int dir_fd, const char* name) {
  if (unlinkat(dir_fd, name, 0) == 0 || errno == ENOENT) return 0;
  return -1;
}

static struct link_entry* find_link(struct links* links, uint32_t number) {
  if (links->capacity == 0) return NULL;
  size_t i = (number * 2654435761u) & (links->capacity - 1);
  while (links->slots[i].used && links->slots[i].number != number)
    i = (i + 1) & (links->capacity - 1);
  return &links->slots[i];
}

// The slot of `number`, added (without a path) when new; NULL when out of memory.
static struct link_entry* add_link(struct links* links, uint32_t number) {
  if ((links->count + 1) * 2 > links->capacity) {
    struct links grown = {calloc(links->capacity ? links->capacity * 2 : 64, sizeof *grown.slots),
                          links->capacity ? links->capacity * 2 : 64, 0};
    if (!grown.slots) return NULL;
    for (size_t i = 0; i < links->capacity; ++i)
      if (links->slots[i].used) {
        *find_link(&grown, links->slots[i].number) = links->slots[i];
        ++grown.count;
      }
    free(links->slots);
    *links = grown;
  }
  struct link_entry* slot = find_link(links, number);
  if (!slot->used) {
    slot->used = 1;
    slot->number = number;
    ++links->count;
  }
  return slot;
}

static void free_links(struct links* links) {
  for (size_t i = 0; i < links->capacity; ++i)
    free(links->slots[i].path);
  free(links->slots);
}

static uint64_t rounded(const struct walk* w, uint64_t size) {
  return size / w->unit * w->unit + (size % w->unit ? w->unit : 0);
}

static int all_zero(const char* data, size_t size) {
  return size == 0 || (data[0] == 0 && memcmp(data, data + 1, size - 1) == 0);
}

// Writes one piece of a file at `at`; zeros are left to the hole the file
// already has there.
static int put(struct walk* w, int fd, const char* data, size_t size, uint64_t at) {
  if (all_zero(data, size)) return 0;
  for (size_t done = 0; done < size;) {
    ssize_t n = pwrite(fd, data + done, size - done, (off_t)(at + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail_errno(w);
    done += (size_t)n;
  }
  return 0;
}

// Each data block of the file in turn, then its tail from a fragment. A block
// the image stores as sparse is skipped: the file is sized at the end, so it
// stays a hole. While planning only the space is counted.
static int copy_data(struct walk* w, sqfs_inode* inode, int fd) {
  const uint64_t size = inode->xtra.reg.file_size;
  const uint64_t block_size = w->fs.sb.block_size;
  sqfs_blocklist list;
  sqfs_blocklist_init(&w->fs, inode, &list);
  uint64_t at = 0;
  while (list.remain > 0 && at < size) {
    if (stopped(w)) return -1;
    if (sqfs_blocklist_next(&list) != SQFS_OK) return fail(w, "the image's data is damaged");
    const uint64_t want = size - at < block_size ? size - at : block_size;
    if (list.input_size != 0) {
      if (w->planning) {
        w->bytes += rounded(w, want);
      } else {
        const char* data = NULL;
        size_t stored = 0;
        if (squashfs_data_block(&w->fs, list.block, list.header, &data, &stored) != 0 || stored < want)
          return fail(w, "the image's data is damaged");
        if (put(w, fd, data, (size_t)want, at) != 0) return -1;
      }
    }
    at += want;
  }
  if (at < size) {
    if (inode->xtra.reg.frag_idx == SQUASHFS_INVALID_FRAG) return fail(w, "the image's data is damaged");
    if (w->planning) {
      w->bytes += rounded(w, size - at);
    } else {
      const char* tail = NULL;
      size_t length = 0;
      if (squashfs_fragment(&w->fs, inode, &tail, &length) != 0 || length != size - at)
        return fail(w, "the image's data is damaged");
      if (put(w, fd, tail, length, at) != 0) return -1;
    }
  }
  if (!w->planning && ftruncate(fd, (off_t)size) != 0) return fail_errno(w);
  return 0;
}

// A later name of a file already written becomes a link to it.
static int write_hard_link(struct walk* w, const char* first, int dir_fd, const char* name) {
  if (clear_name(dir_fd, name) != 0 || linkat(w->root_fd, first, dir_fd, name, 0) != 0) return fail_errno(w);
  return 0;
}

static int write_file(struct walk* w, sqfs_inode* inode, int dir_fd, const char* name) {
  struct link_entry* known = find_link(&w->links, inode->base.inode_number);
  const int seen = known && known->used;
  if (!seen && !(known = add_link(&w->links, inode->base.inode_number))) return fail(w, "out of memory");
  ++w->entries;
  if (w->planning) return seen ? 0 : copy_data(w, inode, -1);
  if (known->path) return write_hard_link(w, known->path, dir_fd, name);

  if (clear_name(dir_fd, name) != 0) return fail_errno(w);
  int fd = openat(dir_fd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return fail_errno(w);
  if (copy_data(w, inode, fd) != 0) {
    close(fd);
    return -1;
  }
  if (fchmod(fd, inode->base.mode & 0777) != 0 || close(fd) != 0) return fail_errno(w);
  if (!(known->path = strdup(w->path + w->root_len + 1))) return fail(w, "out of memory");
  return 0;
}

static int write_link(struct walk* w, sqfs_inode* inode, int dir_fd, const char* name) {
  size_t size = 0;
  if (sqfs_readlink(&w->fs, inode, NULL, &size) != SQFS_OK || size == 0 || size > 4096)
    return fail(w, "the link target is damaged or too long");
  char target[4096];
  if (sqfs_readlink(&w->fs, inode, target, &size) != SQFS_OK || strlen(target) + 1 != size)
    return fail(w, "the link target is damaged");
  ++w->entries;
  if (w->planning) {
    w->bytes += w->unit;
    return 0;
  }
  if (clear_name(dir_fd, name) != 0 || symlinkat(target, dir_fd, name) != 0) return fail_errno(w);
  return 0;
}

static int write_dir(struct walk* w, sqfs_inode* inode, int dir_fd, int depth);

static int note_folder_mode(struct walk* w, mode_t mode) {
  if (w->modes_count == w->modes_capacity) {
    const size_t capacity = w->modes_capacity ? w->modes_capacity * 2 : 64;
    struct folder_mode* grown = realloc(w->modes, capacity * sizeof *grown);
    if (!grown) return fail(w, "out of memory");
    w->modes = grown;
    w->modes_capacity = capacity;
  }
  char* path = strdup(w->path + w->root_len + 1);
  if (!path) return fail(w, "out of memory");
  w->modes[w->modes_count++] = (struct folder_mode){path, mode};
  return 0;
}

// Gives each folder its image mode, inner folders before the ones that hold
// them, so every path is still searchable when it is opened.
static int set_folder_modes(struct walk* w) {
  for (size_t i = 0; i < w->modes_count; ++i) {
    const struct folder_mode* folder = &w->modes[i];
    snprintf(w->path + w->root_len, sizeof w->path - w->root_len, "/%s", folder->path);
    int fd = openat(w->root_fd, folder->path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return fail_errno(w);
    const int changed = fchmod(fd, folder->mode);
    close(fd);
    if (changed != 0) return fail_errno(w);
  }
  w->path[w->root_len] = '\0';
  return 0;
}

static void free_folder_modes(struct walk* w) {
  for (size_t i = 0; i < w->modes_count; ++i)
    free(w->modes[i].path);
  free(w->modes);
}

static int write_subdir(struct walk* w, sqfs_inode* inode, int dir_fd, const char* name, int depth) {
  if (w->planning) {
    // One folder under two names, or inside itself, would have the walk
    // visit it again and again.
    struct link_entry* known = find_link(&w->folders, inode->base.inode_number);
    if (known && known->used) return fail(w, "the folder appears twice in the image");
    if (!add_link(&w->folders, inode->base.inode_number)) return fail(w, "out of memory");
    ++w->entries;
    w->bytes += w->unit;
    return write_dir(w, inode, -1, depth + 1);
  }
  // Owner-writable while it fills; its own mode comes last.
  if (mkdirat(dir_fd, name, 0700) != 0 && errno != EEXIST) return fail_errno(w);
  int child = openat(dir_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (child < 0)
    return errno == ELOOP || errno == ENOTDIR ? fail(w, "a non-folder of that name is in the way")
                                              : fail_errno(w);
  struct stat info;
  if (fstat(child, &info) != 0 || ((info.st_mode & 0700) != 0700 && fchmod(child, 0700) != 0)) {
    close(child);
    return fail_errno(w);
  }
  int result = write_dir(w, inode, child, depth + 1);
  close(child);
  if (result == 0) result = note_folder_mode(w, inode->base.mode & 0777);
  return result;
}

static int write_entry(struct walk* w, sqfs_dir_entry* entry, int dir_fd, int depth, size_t base) {
  const char* name = sqfs_dentry_name(entry);
  // A hard link names its file by this path, so it must be whole.
  if ((size_t)snprintf(w->path + base, sizeof w->path - base, "/%s", name) >= sizeof w->path - base)
    return fail(w, "the path is too long");
  if (!safe_name(name, sqfs_dentry_name_size(entry)))
    return fail(w, "the name could reach outside the folder");
  sqfs_inode child;
  if (squashfs_inode(&w->fs, &child, sqfs_dentry_inode(entry)) != 0) return fail(w, "the entry is damaged");
  switch (child.base.mode & S_IFMT) {
  case S_IFDIR:
    return write_subdir(w, &child, dir_fd, name, depth);
  case S_IFREG:
    return write_file(w, &child, dir_fd, name);
  case S_IFLNK:
    return write_link(w, &child, dir_fd, name);
  default:
    return 0; // devices, pipes and sockets have no place in an application
  }
}

static int write_dir(struct walk* w, sqfs_inode* inode, int dir_fd, int depth) {
  if (depth > kMaxDepth) return fail(w, "folders are nested too deeply");
  sqfs_dir dir;
  if (squashfs_dir_open(&w->fs, inode, &dir) != 0) return fail(w, "the folder is damaged");
  // squashfuse copies a name of whatever length the image gives (up to 64 KiB)
  // into this buffer; one too long for a folder is refused after.
  char* name = malloc(kNameBuffer);
  if (!name) return fail(w, "out of memory");
  sqfs_dir_entry entry;
  sqfs_dentry_init(&entry, name);
  const size_t base = strlen(w->path);
  sqfs_err err = SQFS_OK;
  int result = 0;
  while (result == 0 && sqfs_dir_next(&w->fs, &dir, &entry, &err)) {
    result = stopped(w) ? -1 : write_entry(w, &entry, dir_fd, depth, base);
    if (result == 0) w->path[base] = '\0';
  }
  free(name);
  if (result == 0 && err != SQFS_OK) result = fail(w, "the folder is damaged");
  return result;
}

static uint64_t mebibytes_up(uint64_t bytes) {
  return bytes / (1u << 20) + (bytes % (1u << 20) ? 1 : 0);
}

// Measures the whole tree first and refuses it when it would not fit, so that
// an image cannot fill the disk.
static int check_room(struct walk* w, sqfs_inode* root, const char* shown, uint64_t max_bytes) {
  struct statvfs space;
  if (fstatvfs(w->root_fd, &space) != 0) {
    fprintf(stderr, "appimage: cannot tell the free space in %s: %s\n", shown, strerror(errno));
    return -1;
  }
  w->unit = space.f_frsize ? space.f_frsize : 4096;
  w->planning = 1;
  const int measured =
      add_link(&w->folders, root->base.inode_number) ? write_dir(w, root, -1, 0) : fail(w, "out of memory");
  w->planning = 0;
  w->path[w->root_len] = '\0';
  if (measured != 0) return -1;

  // A file system that reports no size (or no inode count) sets no bound of its own.
  uint64_t room = max_bytes;
  if (space.f_blocks != 0 && (uint64_t)space.f_bavail * space.f_frsize < room)
    room = (uint64_t)space.f_bavail * space.f_frsize;
  if (w->bytes > room) {
    fprintf(stderr,
            "appimage: cannot extract to %s: the image needs %" PRIu64 " MiB and only %" PRIu64
            " MiB are free there. Free some space or extract elsewhere.\n",
            shown, mebibytes_up(w->bytes), room >> 20);
    return -1;
  }
  if (space.f_files != 0 && w->entries > (uint64_t)space.f_favail) {
    fprintf(stderr,
            "appimage: cannot extract to %s: the image holds %" PRIu64 " entries and only %" PRIu64
            " more fit there. Free some space or extract elsewhere.\n",
            shown, w->entries, (uint64_t)space.f_favail);
    return -1;
  }
  return 0;
}

int extract_image(int image_fd, int64_t offset, int target_fd, const char* shown, uint64_t max_bytes,
                  volatile sig_atomic_t* stop) {
  struct walk* w = calloc(1, sizeof *w);
  if (!w) {
    fputs("appimage: out of memory\n", stderr);
    return -1;
  }
  w->stop = stop;
  w->root_fd = target_fd;
  snprintf(w->path, sizeof w->path, "%s", shown);
  w->root_len = strlen(w->path);
  int result = -1;
  if (squashfs_open(&w->fs, image_fd, offset) == 0) {
    sqfs_inode root;
    if (squashfs_inode(&w->fs, &root, sqfs_inode_root(&w->fs)) != 0 || !S_ISDIR(root.base.mode))
      fail(w, "the image's root is damaged");
    else if (check_room(w, &root, shown, max_bytes) == 0 && write_dir(w, &root, target_fd, 0) == 0)
      result = set_folder_modes(w);
    squashfs_close(&w->fs);
  }
  free_links(&w->links);
  free_links(&w->folders);
  free_folder_modes(w);
  free(w);
  return result;
}
