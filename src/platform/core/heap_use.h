#pragma once
// Bytes the process holds on the heap right now: the sanitizer allocator's own count in an
// AddressSanitizer build (its quarantine makes the resident size meaningless), glibc's otherwise.
// For soak runs and benchmarks that watch memory stay flat; not for game logic.
#include <cstddef>

namespace engine {

std::size_t heapBytesInUse();

}  // namespace engine
