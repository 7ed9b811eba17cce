// SPDX-License-Identifier: LGPL-2.1-or-later
// heap_in_use.cpp — the allocator's own count of bytes in use, per platform.
#include "tests/support/heap_in_use.h"

#if defined(__SANITIZE_ADDRESS__)
#define TINKLE_HEAP_FROM_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TINKLE_HEAP_FROM_SANITIZER 1
#endif
#endif

#if defined(TINKLE_HEAP_FROM_SANITIZER)
// From the sanitizer's allocator interface; declared here since GCC ships no header for it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#elif defined(__FreeBSD__)
#include <malloc_np.h>

#include <cstdint>
#endif

namespace tinkle::test_support {

std::optional<std::size_t> heapInUse() {
#if defined(TINKLE_HEAP_FROM_SANITIZER)
  return __sanitizer_get_current_allocated_bytes();  // freed blocks waiting in quarantine not included
#elif defined(__GLIBC__)
  return mallinfo2().uordblks;
#elif defined(__FreeBSD__)
  std::uint64_t epoch = 1;
  std::size_t length = sizeof epoch;
  if (mallctl("epoch", &epoch, &length, &epoch, length) != 0) return std::nullopt;  // refreshes the statistics
  std::size_t allocated = 0;
  length = sizeof allocated;
  if (mallctl("stats.allocated", &allocated, &length, nullptr, 0) != 0) return std::nullopt;
  return allocated;
#else
  return std::nullopt;
#endif
}

}  // namespace tinkle::test_support
