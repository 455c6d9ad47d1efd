#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace zizuvu {

// Reads up to `size` bytes from `fd`, going on after partial reads and
// interruptions: the count read (short only at the end of the file), or -1
// with errno set.
inline long ReadFully(int fd, char* buffer, long size) {
  long count = 0;
  while (count < size) {
    const ssize_t got = read(fd, buffer + count, static_cast<std::size_t>(size - count));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    count += got;
  }
  return count;
}

}  // namespace zizuvu
