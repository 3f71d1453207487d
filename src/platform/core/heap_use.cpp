#include "platform/core/heap_use.h"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SD_HEAP_USE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SD_HEAP_USE_ASAN 1
#endif

#if defined(SD_HEAP_USE_ASAN)
// Part of the sanitizer runtime of GCC and Clang; GCC ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__) || defined(__EMSCRIPTEN__)
#include <malloc.h>
#endif

namespace engine {

std::size_t heapBytesInUse() {
#if defined(SD_HEAP_USE_ASAN)
  return __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;  // small blocks in use + mmapped blocks
#elif defined(__EMSCRIPTEN__)
  return static_cast<std::size_t>(mallinfo().uordblks);  // the web build's dlmalloc
#else
  return 0;  // unknown on this C library
#endif
}

}  // namespace engine
