// The C library pieces that emscripten's lacks and the machine layer calls.
#include <fcntl.h>

#include <cerrno>

extern "C" {

// Reserving room for a file ahead of writing it: the browser's in-memory
// file system cannot, and says so as a file system without the call does
// (the caller then simply writes).
int fallocate(int, int, off_t, off_t) {
    errno = EOPNOTSUPP;
    return -1;
}

}  // extern "C"
