#include "extract.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "squashfs.h"

// Deeper trees are refused: a hostile image could nest (or loop) without end.
enum { kMaxDepth = 256, kChunk = 1 << 17 };

struct walk {
  sqfs fs;
  volatile sig_atomic_t* stop;
  char* buffer;
  char path[4096]; // the entry being written, for messages
};

static int fail(struct walk* w, const char* what) {
  fprintf(stderr, "appimage: could not extract %s: %s\n", w->path, what);
  return -1;
}

static int fail_errno(struct walk* w) {
  return fail(w, strerror(errno));
}

static int safe_name(const char* name, size_t size) {
  return size > 0 && strlen(name) == size && strchr(name, '/') == NULL && strcmp(name, ".") != 0 &&
         strcmp(name, "..") != 0;
}

// Clears the way for a new entry: whatever non-folder holds the name goes.
static int clear_name(int dir_fd, const char* name) {
  if (unlinkat(dir_fd, name, 0) == 0 || errno == ENOENT) return 0;
  return -1;
}

static int write_file(struct walk* w, sqfs_inode* inode, int dir_fd, const char* name) {
  if (clear_name(dir_fd, name) != 0) return fail_errno(w);
  int fd = openat(dir_fd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return fail_errno(w);
  const uint64_t size = inode->xtra.reg.file_size;
  for (uint64_t done = 0; done < size;) {
    sqfs_off_t want = (sqfs_off_t)(size - done < kChunk ? size - done : kChunk);
    if (sqfs_read_range(&w->fs, inode, (sqfs_off_t)done, &want, w->buffer) != SQFS_OK || want <= 0) {
      close(fd);
      return fail(w, "the image's data is damaged");
    }
    for (sqfs_off_t written = 0; written < want;) {
      ssize_t n = write(fd, w->buffer + written, (size_t)(want - written));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        int saved = errno;
        close(fd);
        errno = saved;
        return fail_errno(w);
      }
      written += n;
    }
    done += (uint64_t)want;
  }
  if (fchmod(fd, inode->base.mode & 0777) != 0 || close(fd) != 0) return fail_errno(w);
  return 0;
}

static int write_link(struct walk* w, sqfs_inode* inode, int dir_fd, const char* name) {
  size_t size = 0;
  if (sqfs_readlink(&w->fs, inode, NULL, &size) != SQFS_OK || size == 0 || size > 4096)
    return fail(w, "the link target is damaged or too long");
  char target[4096];
  if (sqfs_readlink(&w->fs, inode, target, &size) != SQFS_OK || strlen(target) + 1 != size)
    return fail(w, "the link target is damaged");
  if (clear_name(dir_fd, name) != 0 || symlinkat(target, dir_fd, name) != 0) return fail_errno(w);
  return 0;
}

static int write_dir(struct walk* w, sqfs_inode* inode, int dir_fd, int depth);

static int write_subdir(struct walk* w, sqfs_inode* inode, int dir_fd, const char* name, int depth) {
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
  if (result == 0 && fchmod(child, inode->base.mode & 0777) != 0) result = fail_errno(w);
  close(child);
  return result;
}

static int write_dir(struct walk* w, sqfs_inode* inode, int dir_fd, int depth) {
  if (depth > kMaxDepth) return fail(w, "folders are nested too deeply");
  sqfs_dir dir;
  if (sqfs_dir_open(&w->fs, inode, &dir, 0) != SQFS_OK) return fail(w, "the folder is damaged");
  const size_t base = strlen(w->path);
  sqfs_name name;
  sqfs_dir_entry entry;
  sqfs_dentry_init(&entry, name);
  sqfs_err err = SQFS_OK;
  while (sqfs_dir_next(&w->fs, &dir, &entry, &err)) {
    if (*w->stop) return -1;
    const char* entry_name = sqfs_dentry_name(&entry);
    snprintf(w->path + base, sizeof w->path - base, "/%s", entry_name);
    if (!safe_name(entry_name, sqfs_dentry_name_size(&entry)))
      return fail(w, "the name could reach outside the folder");
    sqfs_inode child;
    if (sqfs_inode_get(&w->fs, &child, sqfs_dentry_inode(&entry)) != SQFS_OK)
      return fail(w, "the entry is damaged");
    int result = 0;
    switch (child.base.mode & S_IFMT) {
    case S_IFDIR:
      result = write_subdir(w, &child, dir_fd, entry_name, depth);
      break;
    case S_IFREG:
      result = write_file(w, &child, dir_fd, entry_name);
      break;
    case S_IFLNK:
      result = write_link(w, &child, dir_fd, entry_name);
      break;
    default:
      break; // devices, pipes and sockets have no place in an application
    }
    if (result != 0) return result;
    w->path[base] = '\0';
  }
  if (err != SQFS_OK) return fail(w, "the folder is damaged");
  return 0;
}

int extract_image(int image_fd, int64_t offset, int target_fd, const char* shown,
                  volatile sig_atomic_t* stop) {
  struct walk* w = calloc(1, sizeof *w);
  if (!w || !(w->buffer = malloc(kChunk))) {
    free(w);
    fputs("appimage: out of memory\n", stderr);
    return -1;
  }
  w->stop = stop;
  snprintf(w->path, sizeof w->path, "%s", shown);
  int result = -1;
  if (squashfs_open(&w->fs, image_fd, offset) == 0) {
    sqfs_inode root;
    if (sqfs_inode_get(&w->fs, &root, sqfs_inode_root(&w->fs)) != SQFS_OK)
      fail(w, "the image's root is damaged");
    else
      result = write_dir(w, &root, target_fd, 0);
    sqfs_destroy(&w->fs);
  }
  free(w->buffer);
  free(w);
  return result;
}
