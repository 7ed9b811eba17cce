// SPDX-License-Identifier: LGPL-2.1-or-later
// heap_in_use.h — the bytes the process's allocator has handed out and not taken back,
// for tests that look for leaks over repeated work (a leak shows there, not in RSS).
#pragma once

#include <cstddef>
#include <optional>

namespace tinkle::test_support {

// From the address sanitizer when the build has it, else from the C library's
// allocator statistics (glibc, FreeBSD's jemalloc); nothing where neither can tell.
std::optional<std::size_t> heapInUse();

}  // namespace tinkle::test_support
